// The Wayland compositors that draw no background of their own (wlroots ones: labwc, Wayfire,
// river, Hyprland without hyprpaper) show it through swaybg, a client that stays to draw it; Hyprland
// with hyprpaper running takes it over hyprpaper's socket through hyprctl, a picture for every
// monitor or one for each; COSMIC keeps it in its background settings, which its background
// service watches.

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

namespace {

// hyprpaper knows no plain centring: "contain" fits the picture in, on black; its default covers
// the monitor, which serves for stretch and fill alike.
const char* HyprpaperPrefixOf(TWallpaperMode mode) { return WordOf({"contain:", "tile:", "", "contain:", ""}, mode); }

// Each distinct picture preloaded once, then "MONITOR,PICTURE" for each (an empty monitor name means
// every monitor not named on its own; hyprpaper takes the path as all after the first comma), then
// the pictures of earlier switches, which would otherwise stay in memory, unloaded.
std::vector<std::vector<std::string>> HyprpaperCommandsOf(const std::vector<THyprpaperPicture>& pictures) {
  std::vector<std::vector<std::string>> commands;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    bool seen = false;
    for (std::size_t k = 0; k < i && !seen; ++k)
      seen = pictures[k].Path == pictures[i].Path;
    if (!seen)
      commands.push_back({"hyprctl", "hyprpaper", "preload", pictures[i].Path});
  }
  for (const THyprpaperPicture& picture : pictures)
    commands.push_back(
        {"hyprctl", "hyprpaper", "wallpaper", picture.Monitor + "," + HyprpaperPrefixOf(picture.Mode) + picture.Path});
  commands.push_back({"hyprctl", "hyprpaper", "unload", "unused"});
  return commands;
}

} // namespace

std::vector<std::vector<std::string>> HyprpaperCommands(std::string_view path, TWallpaperMode mode,
                                                        const std::vector<TOutputArea>& monitors) {
  std::vector<THyprpaperPicture> pictures{{"", std::string(path), mode}};
  for (const TOutputArea& monitor : monitors)
    if (HyprpaperMonitorNameUsable(monitor.Name))
      pictures.push_back({monitor.Name, std::string(path), mode});
  return HyprpaperCommandsOf(pictures);
}

bool HyprpaperMonitorNameUsable(std::string_view name) {
  if (name.empty() || name.front() == '-')
    return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

std::optional<std::vector<std::vector<std::string>>>
HyprpaperMonitorCommands(const std::vector<THyprpaperPicture>& pictures) {
  for (const THyprpaperPicture& picture : pictures)
    if (!HyprpaperMonitorNameUsable(picture.Monitor))
      return std::nullopt;
  return HyprpaperCommandsOf(pictures);
}

std::vector<std::string> HyprlandMonitorsCommand() { return {"hyprctl", "monitors", "-j"}; }

std::vector<TOutputArea> ParseHyprlandMonitors(std::string_view json) {
  // Each monitor's own object holds its place (the size in pixels of its mode); only newer
  // versions say "disabled", and list a disabled monitor only when asked for all.
  return ParseOutputs(json, {.PlaceMember = nullptr,
                             .ShownMember = "disabled",
                             .ShownWhen = false,
                             .NameUsable = HyprpaperMonitorNameUsable});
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
