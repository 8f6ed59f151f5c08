#include "desktop/Commands.h"

namespace valtura {

std::vector<std::string> LxqtCommand(std::string_view path, TWallpaperMode mode) {
  const char* name = WordOf({"center", "tile", "stretch"}, mode);
  return {"pcmanfm-qt", "--set-wallpaper", std::string(path), "--wallpaper-mode", name};
}

} // namespace valtura
