// The script for the Plasma shell's scripting interface. Plasma 6.6 took tiling out of the image
// plugin and into a plugin of its own, so a tiled picture picks the plugin by the shell's version,
// which the script reads itself (applicationVersion): one call, no second program to ask. The
// script reads every write back and prints whether all took.

#include "desktop/Commands.h"


namespace valtura {

namespace {

constexpr std::string_view NotShownMark = "WALLPAPER NOT SHOWN";

// The image plugin's fill modes (Qt's Image.fillMode): 3 tiles, 6 pads (centres), 0 stretches,
// 1 keeps the aspect ratio fitting (PreserveAspectFit), 2 keeps it cropping (PreserveAspectCrop).
const char* FillModeOf(TWallpaperMode mode) { return WordOf({"6", "3", "0", "1", "2"}, mode); }

} // namespace

std::string ScriptStringLiteral(std::string_view text) { return QuotedLiteral(text, '"', true); }

std::string PlasmaScript(std::string_view path, TWallpaperMode mode) {
  std::string script = "var image = " + ScriptStringLiteral(FileUri(path)) + ";\n";
  if (mode == TWallpaperMode::Tiled)
    script += "var version = applicationVersion.split(\".\").map(Number);\n"
              "var plugin = version[0] > 6 || (version[0] == 6 && version[1] >= 6) ? \"org.kde.tiled\" : "
              "\"org.kde.image\";\n";
  else
    script += "var plugin = \"org.kde.image\";\n";
  script += "var all = desktops();\n"
            "var shown = 0;\n"
            "for (var i = 0; i < all.length; ++i) {\n"
            "  var d = all[i];\n"
            "  d.wallpaperPlugin = plugin;\n"
            "  d.currentConfigGroup = [\"Wallpaper\", plugin, \"General\"];\n"
            "  if (plugin == \"org.kde.image\")\n"
            "    d.writeConfig(\"FillMode\", " +
            std::string(FillModeOf(mode)) +
            ");\n"
            "  d.writeConfig(\"Image\", image);\n"
            "  if (d.wallpaperPlugin == plugin && d.readConfig(\"Image\") == image)\n"
            "    ++shown;\n"
            "}\n"
            "print(shown > 0 && shown == all.length ? \"" +
            std::string(PlasmaShownMark) + "\" : \"" + std::string(NotShownMark) + "\");\n";
  return script;
}

std::string PlasmaScreensScript(const std::vector<TPlasmaPicture>& pictures) {
  // Each picture as [image, fill mode, tiled]: every value a literal of the script, never its text.
  std::string script = "var pictures = [";
  for (std::size_t i = 0; i < pictures.size(); ++i)
    script += std::string(i == 0 ? "" : ", ") + "[" + ScriptStringLiteral(FileUri(pictures[i].Path)) + ", " +
              FillModeOf(pictures[i].Mode) + ", " + (pictures[i].Mode == TWallpaperMode::Tiled ? "true" : "false") +
              "]";
  script += "];\n"
            "var version = applicationVersion.split(\".\").map(Number);\n"
            "var tiling = version[0] > 6 || (version[0] == 6 && version[1] >= 6) ? \"org.kde.tiled\" : "
            "\"org.kde.image\";\n"
            "var all = desktops();\n"
            "var screens = [];\n"
            "for (var i = 0; i < all.length; ++i)\n"
            "  if (all[i].screen >= 0 && screens.indexOf(all[i].screen) < 0)\n"
            "    screens.push(all[i].screen);\n"
            "screens.sort(function (a, b) {\n"
            "  var p = screenGeometry(a), q = screenGeometry(b);\n"
            "  return p.x != q.x ? p.x - q.x : p.y - q.y;\n"
            "});\n"
            "var placed = 0;\n"
            "var shown = 0;\n"
            "for (var i = 0; screens.length == pictures.length && i < all.length; ++i) {\n"
            "  var d = all[i];\n"
            "  var at = screens.indexOf(d.screen);\n"
            "  if (at < 0)\n"
            "    continue;\n"
            "  var picture = pictures[at];\n"
            "  var plugin = picture[2] ? tiling : \"org.kde.image\";\n"
            "  ++placed;\n"
            "  d.wallpaperPlugin = plugin;\n"
            "  d.currentConfigGroup = [\"Wallpaper\", plugin, \"General\"];\n"
            "  if (plugin == \"org.kde.image\")\n"
            "    d.writeConfig(\"FillMode\", picture[1]);\n"
            "  d.writeConfig(\"Image\", picture[0]);\n"
            "  if (d.wallpaperPlugin == plugin && d.readConfig(\"Image\") == picture[0])\n"
            "    ++shown;\n"
            "}\n"
            "print(screens.length != pictures.length ? \"" +
            std::string(PlasmaScreensDifferMark) + "\" : placed > 0 && shown == placed ? \"" +
            std::string(PlasmaShownMark) + "\" : \"" + std::string(NotShownMark) + "\");\n";
  return script;
}

namespace {

std::vector<std::string> EvaluateScriptCommand(const std::string& script) {
  // dbus-send takes the text after "string:" as it is, and prints the reply (the script's output).
  return {"dbus-send",
          "--session",
          "--print-reply",
          "--reply-timeout=10000",
          "--dest=org.kde.plasmashell",
          "/PlasmaShell",
          "org.kde.PlasmaShell.evaluateScript",
          "string:" + script};
}

} // namespace

std::vector<std::string> PlasmaCommand(std::string_view path, TWallpaperMode mode) {
  return EvaluateScriptCommand(PlasmaScript(path, mode));
}

std::vector<std::string> PlasmaScreensCommand(const std::vector<TPlasmaPicture>& pictures) {
  return EvaluateScriptCommand(PlasmaScreensScript(pictures));
}

} // namespace valtura
