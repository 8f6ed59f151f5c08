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

std::vector<std::string> PlasmaCommand(std::string_view path, TWallpaperMode mode) {
  // dbus-send takes the text after "string:" as it is, and prints the reply (the script's output).
  return {"dbus-send",
          "--session",
          "--print-reply",
          "--reply-timeout=10000",
          "--dest=org.kde.plasmashell",
          "/PlasmaShell",
          "org.kde.PlasmaShell.evaluateScript",
          "string:" + PlasmaScript(path, mode)};
}

} // namespace valtura
