/*
 * Maps the desktop key's text values to and from wallpaper modes and styles. The style texts live
 * in one set of constants, and StyleText serves both writing and Style's reading, so a written
 * style reads back the same. Mode combines the tile flag and the style through WallpaperModeOf,
 * where any scaling style wins over tiling. The Write methods throw when the store refuses a
 * write; the TryWrite methods return the store's error code instead.
 */
#include "store/DesktopKey.h"

namespace valtura {

namespace {

// OffText is written both for not tiled and for unscaled.
constexpr std::string_view TiledText = "1";
constexpr std::string_view StretchedText = "2";
constexpr std::string_view OffText = "0";
constexpr std::string_view FitText = "6";
constexpr std::string_view FillText = "10";

// Unscaled falls through to OffText, so StyleText(Fill) gives "10" and StyleText(Unscaled) gives
// "0".
std::string_view StyleText(TWallpaperStyle style) {
  switch (style) {
  case TWallpaperStyle::Stretched:
    return StretchedText;
  case TWallpaperStyle::Fit:
    return FitText;
  case TWallpaperStyle::Fill:
    return FillText;
  case TWallpaperStyle::Unscaled:
    break;
  }
  return OffText;
}

} // namespace

// Stretched maps to that style; otherwise Unscaled lets the tile flag decide, so (true, false)
// gives Tiled.
TWallpaperMode WallpaperModeOf(bool tiled, bool stretched) {
  return WallpaperModeOf(tiled, stretched ? TWallpaperStyle::Stretched : TWallpaperStyle::Unscaled);
}

TWallpaperMode WallpaperModeOf(bool tiled, TWallpaperStyle style) {
  switch (style) {
  case TWallpaperStyle::Stretched:
    return TWallpaperMode::Stretched;
  case TWallpaperStyle::Fit:
    return TWallpaperMode::Fit;
  case TWallpaperStyle::Fill:
    return TWallpaperMode::Fill;
  case TWallpaperStyle::Unscaled:
    break;
  }
  return tiled ? TWallpaperMode::Tiled : TWallpaperMode::Centred;
}

std::optional<TDesktopKey> TDesktopKey::Open(const TStore& store, std::string_view path) {
  // false: the key is only opened, never created.
  TResult<TStoreKey> key = store.TryOpenKey(path, false);
  if (!key)
    return std::nullopt;
  return TDesktopKey(std::move(key).Value());
}

std::string TDesktopKey::Wallpaper() const { return Key.TryReadString(layout::WallpaperValue).ValueOr({}); }

// Only the exact text "1" counts as tiled; " 1" yields false, not nullopt.
std::optional<bool> TDesktopKey::Tiled() const {
  if (const auto text = Key.TryReadString(layout::TileWallpaperValue))
    return text.Value() == TiledText;
  return std::nullopt;
}

std::optional<bool> TDesktopKey::Stretched() const {
  if (const auto text = Key.TryReadString(layout::WallpaperStyleValue))
    return text.Value() == StretchedText;
  return std::nullopt;
}

std::optional<TWallpaperStyle> TDesktopKey::Style() const {
  const auto text = Key.TryReadString(layout::WallpaperStyleValue);
  if (!text)
    return std::nullopt;
  // Checks each scaling style's text in turn: "6" gives Fit, while "0" or "7" give Unscaled.
  for (const TWallpaperStyle style : {TWallpaperStyle::Stretched, TWallpaperStyle::Fit, TWallpaperStyle::Fill})
    if (text.Value() == StyleText(style))
      return style;
  return TWallpaperStyle::Unscaled;
}

TWallpaperMode TDesktopKey::Mode() const {
  // A failed read counts as not tiled and unscaled, so Mode never reports a failure.
  return WallpaperModeOf(Tiled().value_or(false), Style().value_or(TWallpaperStyle::Unscaled));
}

void TDesktopKey::WriteTiled(bool tiled) { Key.WriteString(layout::TileWallpaperValue, tiled ? TiledText : OffText); }

void TDesktopKey::WriteStretched(bool stretched) {
  Key.WriteString(layout::WallpaperStyleValue, stretched ? StretchedText : OffText);
}

void TDesktopKey::WriteStyle(TWallpaperStyle style) { Key.WriteString(layout::WallpaperStyleValue, StyleText(style)); }

// WallpaperStyle is also written by the Stretched writers, so whichever is written last decides
// the style.
std::error_code TDesktopKey::TryWriteStyle(TWallpaperStyle style) {
  return Key.TryWriteString(layout::WallpaperStyleValue, StyleText(style));
}

std::error_code TDesktopKey::TryWriteTiled(bool tiled) {
  return Key.TryWriteString(layout::TileWallpaperValue, tiled ? TiledText : OffText);
}

std::error_code TDesktopKey::TryWriteStretched(bool stretched) {
  return Key.TryWriteString(layout::WallpaperStyleValue, stretched ? StretchedText : OffText);
}

std::error_code TDesktopKey::TryWriteWallpaper(std::string_view path) {
  return Key.TryWriteString(layout::WallpaperValue, path);
}

} // namespace valtura
