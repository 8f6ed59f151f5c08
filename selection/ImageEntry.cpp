#include "selection/ImageEntry.h"

namespace valtura {

std::string ModeString(std::optional<bool> tile, std::optional<bool> zoom) {
  std::string mode = "   ";
  if (tile)
    mode.replace(0, 2, *tile ? "+-" : "-+");
  if (zoom)
    mode[2] = *zoom ? '+' : '-';
  return mode;
}

} // namespace valtura
