#pragma once
// How a wallpaper covers the screen: what the desktop key's values mean to every desktop.

#include <string_view>

namespace valtura {

enum class TWallpaperMode { Centred, Tiled, Stretched };

// "WallpaperStyle" "2" stretches to the screen; otherwise "TileWallpaper" "1" tiles; otherwise the
// picture is centred on black.
TWallpaperMode WallpaperModeOf(std::string_view tileWallpaper, std::string_view wallpaperStyle);

} // namespace valtura
