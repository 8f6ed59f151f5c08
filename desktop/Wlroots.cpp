// The Wayland compositors that draw no background of their own (wlroots ones: labwc, Wayfire,
// river, Hyprland without hyprpaper) show it through swaybg, a client that stays to draw it; Hyprland
// with hyprpaper running takes it over hyprpaper's socket through hyprctl; COSMIC keeps it in its
// background settings, which its background service watches.

#include "desktop/Commands.h"
#include "text/Utf8.h"

namespace valtura {

std::vector<std::string> SwaybgCommand(std::string_view path, TWallpaperMode mode) {
  // Centred and tiled pictures leave borders, which swaybg fills with the colour given.
  return {"swaybg", "-o",  "*",
          "-i",     std::string(path),
          "-m",     WordOf({"center", "tile", "stretch", "fit", "fill"}, mode),
          "-c",     "#000000"};
}

std::vector<std::vector<std::string>> HyprpaperCommands(std::string_view path, TWallpaperMode mode) {
  // hyprpaper knows no plain centring: "contain" fits the picture in, on black; its default covers
  // the monitor, which serves for stretch and fill alike. An empty monitor
  // name before the comma means every monitor; hyprpaper takes the path as all after that comma.
  const std::string prefix = WordOf({"contain:", "tile:", "", "contain:", ""}, mode);
  return {{"hyprctl", "hyprpaper", "preload", std::string(path)},
          {"hyprctl", "hyprpaper", "wallpaper", "," + prefix + std::string(path)},
          // The pictures preloaded for earlier switches would otherwise stay in memory.
          {"hyprctl", "hyprpaper", "unload", "unused"}};
}

std::optional<std::string> CosmicBackgroundEntry(std::string_view path, TWallpaperMode mode) {
  // A RON string literal; its escapes are Rust's, and it holds UTF-8 only.
  std::string literal = "\"";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      return std::nullopt;
    if (c == '"' || c == '\\')
      literal += '\\';
    literal += c;
  }
  literal += '"';
  if (!IsUtf8(path))
    return std::nullopt;
  // COSMIC has no tiling: a tiled picture is shown once, fitted in on black like a centred one.
  // A fill is its "Zoom": the screen covered, the picture cut.
  const char* scaling = WordOf({"Fit((0.0, 0.0, 0.0))", "Fit((0.0, 0.0, 0.0))", "Stretch", "Fit((0.0, 0.0, 0.0))", "Zoom"}, mode);
  return "(\n"
         "    output: \"all\",\n"
         "    source: Path(" +
         literal +
         "),\n"
         "    filter_by_theme: false,\n"
         "    rotation_frequency: 3600,\n"
         "    filter_method: Lanczos,\n"
         "    scaling_mode: " +
         scaling +
         ",\n"
         "    sampling_method: Alphanumeric,\n"
         ")\n";
}

} // namespace valtura
