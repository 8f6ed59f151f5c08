/*
 * Turns the desktop key's two values into a mode; a style of "2" wins over tiling, so ("1", "2")
 * stretches.
 */
#include "desktop/WallpaperMode.h"

namespace valtura {

TWallpaperMode WallpaperModeOf(std::string_view tileWallpaper, std::string_view wallpaperStyle) {
  if (wallpaperStyle == "2")
    return TWallpaperMode::Stretched;
  if (tileWallpaper == "1")
    return TWallpaperMode::Tiled;
  return TWallpaperMode::Centred;
}

} // namespace valtura
