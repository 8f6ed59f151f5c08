#pragma once
// Where everything lives in the settings store: every key path and value name the programs use.
// Paths are relative to the current user's root.

#include <string>

namespace valtura::layout {

// The program's own keys, and their parents (which hold no values; clearing removes them).
inline constexpr const char* CompanyKey = "Software\\Orvik";
inline constexpr const char* ProgramKey = "Software\\Orvik\\Valtura";

// The stored sequence: the picture paths as values "1", "2", ..., each with an optional boolean
// "<n>Tile" and "<n>Zoom" (its display mode). Readers stop at the first absent, empty or
// unreadable number and never look past MaxSequenceLength.
inline constexpr const char* SequenceKey = "Software\\Orvik\\Valtura\\SlideBmps";
inline constexpr int MaxSequenceLength = 9999;
inline std::string PictureValue(std::size_t number) { return std::to_string(number); }
inline std::string TileValue(std::size_t number) { return std::to_string(number) + "Tile"; }
inline std::string ZoomValue(std::size_t number) { return std::to_string(number) + "Zoom"; }

// The settings and the switch's state.
inline constexpr const char* SettingsKey = "Software\\Orvik\\Valtura\\Settings";
inline constexpr const char* RandomSequenceValue = "RandomSequence";
inline constexpr const char* CurrentBitmapValue = "CurrentBitmap";
inline constexpr const char* IconSizeXValue = "IconSizeX";
inline constexpr const char* IconSizeYValue = "IconSizeY";
inline constexpr const char* WinDirValue = "WinDir";
inline constexpr const char* DirectoriesValue = "Directories";
// Minutes between two switches while the user stays logged on; 0 or absent: only at log-on.
inline constexpr const char* ChangeEveryValue = "ChangeEvery";
// 1 or absent: the search also finds PNG, JPEG, WebP, JPEG XL and SVG pictures; 0: bitmaps only.
inline constexpr const char* AllPictureFormatsValue = "AllPictureFormats";

// 1: every screen of the session gets a picture of its own at each switch; 0 or absent: one picture.
inline constexpr const char* EachScreenValue = "EachScreen";

// The picture each screen got at the last switch: one string value per screen, named after the
// screen (its connector, as "HDMI-1"; on Windows its monitor's device path), holding the mode's
// word, a tab and the picture's path (see store/ScreenRecord.h).
inline constexpr const char* ScreensKey = "Software\\Orvik\\Valtura\\Screens";

// Windows' desktop settings; written only when the key exists.
inline constexpr const char* DesktopKey = "Control Panel\\desktop";
inline constexpr const char* TileWallpaperValue = "TileWallpaper";
inline constexpr const char* WallpaperStyleValue = "WallpaperStyle";
inline constexpr const char* WallpaperValue = "Wallpaper";

// Windows' start-up list; written only when the key exists.
inline constexpr const char* RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* AutoRunValue = "ValturaAuto";

// The two keys every Windows profile has, which Windows gives their meaning at log-on.
inline constexpr const char* WindowsKeys[] = {DesktopKey, RunKey};

} // namespace valtura::layout
