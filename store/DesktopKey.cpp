#include "store/DesktopKey.h"

namespace valtura {

namespace {

constexpr std::string_view TiledText = "1";
constexpr std::string_view StretchedText = "2";
constexpr std::string_view OffText = "0";

} // namespace

TWallpaperMode WallpaperModeOf(bool tiled, bool stretched) {
  if (stretched)
    return TWallpaperMode::Stretched;
  return tiled ? TWallpaperMode::Tiled : TWallpaperMode::Centred;
}

std::optional<TDesktopKey> TDesktopKey::Open(const TStore& store, std::string_view path) {
  TStoreResult<TStoreKey> key = store.TryOpenKey(path, false);
  if (!key)
    return std::nullopt;
  return TDesktopKey(std::move(key).Value());
}

std::string TDesktopKey::Wallpaper() const { return Key.TryReadString(layout::WallpaperValue).ValueOr({}); }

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

TWallpaperMode TDesktopKey::Mode() const { return WallpaperModeOf(Tiled().value_or(false), Stretched().value_or(false)); }

void TDesktopKey::WriteTiled(bool tiled) { Key.WriteString(layout::TileWallpaperValue, tiled ? TiledText : OffText); }

void TDesktopKey::WriteStretched(bool stretched) {
  Key.WriteString(layout::WallpaperStyleValue, stretched ? StretchedText : OffText);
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
