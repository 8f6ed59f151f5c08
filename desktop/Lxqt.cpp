#include "desktop/Commands.h"

namespace valtura {

// pcmanfm-qt's "zoom" covers the screen and crops, as fill does.
std::vector<std::string> LxqtCommand(std::string_view path, TWallpaperMode mode) {
  const char* name = WordOf({"center", "tile", "stretch", "fit", "zoom"}, mode);
  return {"pcmanfm-qt", "--set-wallpaper", std::string(path), "--wallpaper-mode", name};
}

} // namespace valtura
