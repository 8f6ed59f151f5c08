#pragma once
// Windows' desktop key: the wallpaper and how it covers the screen. Every program reads and writes
// these values through this file, so their names, kinds and texts live here alone.

#include "store/Layout.h"
#include "store/Store.h"

#include <optional>
#include <string>
#include <string_view>

namespace valtura {

// How a wallpaper covers the screen: what the desktop key's values mean to every desktop. Fit
// shows the whole picture as large as the screen allows, with bars where the shapes differ; fill
// covers the screen, cutting the picture on two sides. Both keep the picture's shape.
enum class TWallpaperMode { Centred, Tiled, Stretched, Fit, Fill };

// How "WallpaperStyle" scales the picture: "2" stretched, "6" fit, "10" fill (the numbers of
// Windows 7 and later); any other text leaves it unscaled.
enum class TWallpaperStyle { Unscaled, Stretched, Fit, Fill };

// Stretched wins over tiled; neither centres the picture on black.
TWallpaperMode WallpaperModeOf(bool tiled, bool stretched);
// A scaling style wins over tiled, as Windows shows it.
TWallpaperMode WallpaperModeOf(bool tiled, TWallpaperStyle style);

// The desktop key, open. Its values are text: "TileWallpaper" "1" tiles and "0" does not,
// "WallpaperStyle" "2" stretches, "6" fits, "10" fills and "0" does none of these. Only exactly
// these texts count: " 1" or "02" is what Windows reads as not tiled, not scaled.
class TDesktopKey {
public:
  // The key at `path` (the profile's desktop key unless a test roots it elsewhere); never created,
  // since it belongs to the system. nullopt when it does not open, also when the store fails.
  static std::optional<TDesktopKey> Open(const TStore& store, std::string_view path = layout::DesktopKey);

  // "Wallpaper"; empty when absent or unreadable.
  std::string Wallpaper() const;
  // Whether "TileWallpaper" says tiled and "WallpaperStyle" says stretched; an absent value says
  // not. nullopt when the value is of another kind or the store fails.
  std::optional<bool> Tiled() const;
  std::optional<bool> Stretched() const;
  // The style "WallpaperStyle" says; an absent value says unscaled. nullopt when the value is of
  // another kind or the store fails.
  std::optional<TWallpaperStyle> Style() const;
  // The mode both values mean; an unreadable value means off.
  TWallpaperMode Mode() const;

  // Throw when the store refuses the write.
  void WriteTiled(bool tiled);
  void WriteStretched(bool stretched);
  void WriteStyle(TWallpaperStyle style);
  // Give the store's refusal back instead.
  [[nodiscard]] std::error_code TryWriteTiled(bool tiled);
  [[nodiscard]] std::error_code TryWriteStretched(bool stretched);
  [[nodiscard]] std::error_code TryWriteStyle(TWallpaperStyle style);
  [[nodiscard]] std::error_code TryWriteWallpaper(std::string_view path);

private:
  explicit TDesktopKey(TStoreKey key) : Key(std::move(key)) {}
  TStoreKey Key;
};

} // namespace valtura
