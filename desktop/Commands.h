#pragma once
// The commands that show a picture through a desktop's own settings tools, built as pure functions
// so that tests can check them byte for byte on any platform; the Linux backends run them.

#include "store/DesktopKey.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// A tool's words for the modes.
struct TModeWords {
  const char* Centred;
  const char* Tiled;
  const char* Stretched;
  const char* Fit;
  const char* Fill;
};
const char* WordOf(const TModeWords& words, TWallpaperMode mode);

// The file:// URI of an absolute path: every byte but letters, digits, "-._~" and "/" is
// percent-encoded, so the URI is plain ASCII whatever the name holds.
std::string FileUri(std::string_view path);
// `text` between two `quote`s, with backslash escapes for the backslash, the quote, and control
// characters (as \uXXXX); with `escapeLineSeparators` also U+2028 and U+2029, which end a line
// inside a string literal of older script engines.
std::string QuotedLiteral(std::string_view text, char quote, bool escapeLineSeparators);

// GNOME and its relatives, Cinnamon and MATE: their background settings, through gsettings.
enum class TGSettingsDesktop { Gnome, Cinnamon, Mate };

struct TGSettingsKeys {
  const char* Schema;
  bool PlainPath;                 // the key holds a path, not a URI
  std::vector<const char*> Keys;  // every key that names the picture
  const char* OptionalKey;        // a key older versions lack; written and checked when it exists
};

inline constexpr const char* GSettingsOptionsKey = "picture-options";

TGSettingsKeys GSettingsKeysOf(TGSettingsDesktop desktop);
// The value of the options key for `mode`.
const char* GSettingsOptionsOf(TWallpaperMode mode);
// What the picture keys hold for `path`: the path itself or its file URI.
std::string GSettingsValueOf(const TGSettingsKeys& keys, std::string_view path);
std::vector<std::string> GSettingsGetCommand(const char* schema, const char* key);

// `text` as a GVariant string literal, as `gsettings set` parses it. Empty when `text` is not
// UTF-8 (a GVariant string cannot hold it).
std::string GVariantText(std::string_view text);
// The string that `gsettings get` printed (a GVariant string literal and a line end); nullopt when
// the output is not one string literal.
std::optional<std::string> ParseGVariantText(std::string_view printed);
// The `gsettings set` commands for `desktop`, in the order they are run. Empty when the picture
// cannot be named in that desktop's settings (a plain path that is not UTF-8).
std::vector<std::vector<std::string>> GSettingsCommands(TGSettingsDesktop desktop, std::string_view path,
                                                        TWallpaperMode mode);
// The options word that shows one picture across every monitor.
inline constexpr const char* GSettingsSpanned = "spanned";
// The same with the options key's word given.
std::vector<std::vector<std::string>> GSettingsCommands(TGSettingsDesktop desktop, std::string_view path,
                                                        const char* options);

// KDE Plasma: a script for the shell's scripting interface, sent over D-Bus with dbus-send. The
// script prints PlasmaShownMark when every desktop took the picture.
inline constexpr std::string_view PlasmaShownMark = "WALLPAPER SHOWN";
// `text` as a double-quoted string literal of the script language.
std::string ScriptStringLiteral(std::string_view text);
std::string PlasmaScript(std::string_view path, TWallpaperMode mode);
std::vector<std::string> PlasmaCommand(std::string_view path, TWallpaperMode mode);
// A picture for each screen: `pictures` in the order of the screens, left to right, then top to
// bottom. The script orders the shell's screens the same way by their geometry and gives each
// screen's desktops (one per activity) that screen's picture. It prints PlasmaShownMark when every
// such desktop took its picture, and PlasmaScreensDifferMark, having changed nothing, when the
// shell has another number of screens than pictures were given.
inline constexpr std::string_view PlasmaScreensDifferMark = "SCREENS DIFFER";
struct TPlasmaPicture {
  std::string Path;
  TWallpaperMode Mode = TWallpaperMode::Centred;
};
std::string PlasmaScreensScript(const std::vector<TPlasmaPicture>& pictures);
std::vector<std::string> PlasmaScreensCommand(const std::vector<TPlasmaPicture>& pictures);

// LXQt: the desktop program's own command line.
std::vector<std::string> LxqtCommand(std::string_view path, TWallpaperMode mode);

// sway: an "output * bg" command sent with swaymsg. The compositor splits the command, replaces
// its variables and then expands the file name like a shell word (including command
// substitution), so every character of the name that any of these steps treats specially is
// escaped. nullopt for a name that holds a control character, which no escape carries through.
std::optional<std::string> SwayFileArgument(std::string_view path);
std::optional<std::vector<std::string>> SwayCommand(std::string_view path, TWallpaperMode mode);

// A screen as a desktop's own tool names it, and where it lies.
struct TOutputArea {
  std::string Name;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TOutputArea&) const = default;
};
// How a desktop's tool lists its screens as JSON: an array of objects, one per screen, each with
// its "name" and its place as the numbers "x", "y", "width" and "height".
struct TOutputListing {
  const char* PlaceMember;  // the object member that holds the place; null: the screen's object itself
  const char* ShownMember;  // the member that says whether the screen shows (missing counts as false)
  bool ShownWhen;           // its value for a screen that shows
  // Whether a name can be handed back to the tool; null: any can. A list naming a shown screen that
  // cannot is refused whole.
  bool (*NameUsable)(std::string_view name) = nullptr;
};
// The screens of `json` that show, with a name and an area, in the listed order; empty when the
// text is not such a list or is refused.
std::vector<TOutputArea> ParseOutputs(std::string_view json, const TOutputListing& listing);

// sway's outputs: the command that prints them as JSON, and the active ones of what it printed
// (empty when the text is not that list).
std::vector<std::string> SwayOutputsCommand();
std::vector<TOutputArea> ParseSwayOutputs(std::string_view json);
// "output NAME bg FILE MODE": the picture on one output. nullopt as for SwayCommand, also for an
// output's name that holds a control character.
std::optional<std::vector<std::string>> SwayOutputCommand(std::string_view output, std::string_view path,
                                                          TWallpaperMode mode);

// Xfce: every backdrop's "last-image" of the xfce4-desktop channel, through xfconf-query.
std::vector<std::string> XfceListCommand();
// The "last-image" property of every backdrop the list command printed in `listing`.
std::vector<std::string> XfceImageProperties(std::string_view listing);
// A desktop that never had a picture set has no backdrop yet: the property of the first monitor's,
// named after its output as xfdesktop names it ("monitorHDMI-1"), or "monitor0" when `monitor` is
// empty.
std::string XfceFirstImageProperty(std::string_view monitor);
// The "last-image" properties of the backdrops of the monitor named `monitor` (every workspace's)
// in `listing`; that monitor's first one, as above, when the listing has none.
std::vector<std::string> XfceMonitorImageProperties(std::string_view listing, std::string_view monitor);
// The commands that show `path` in `mode` on the backdrop of `imageProperty`, in the order they run.
std::vector<std::vector<std::string>> XfceSetCommands(std::string_view imageProperty, std::string_view path,
                                                      TWallpaperMode mode);
// The command that prints a property's value and a line end.
std::vector<std::string> XfceGetCommand(std::string_view property);

// Wayland compositors without background settings of their own (labwc, Wayfire, river, Hyprland):
// swaybg started with this command draws the picture on every output for as long as it runs.
std::vector<std::string> SwaybgCommand(std::string_view path, TWallpaperMode mode);

// Hyprland with hyprpaper running: the hyprctl commands, in the order they run. Every command but
// the last is answered "ok" when hyprpaper took it. `monitors` are the monitors Hyprland lists:
// hyprpaper keeps a picture set on a monitor by name over the one for every monitor, so each of
// them that can be named (HyprpaperMonitorNameUsable) gets the picture by name as well.
std::vector<std::vector<std::string>> HyprpaperCommands(std::string_view path, TWallpaperMode mode,
                                                        const std::vector<TOutputArea>& monitors = {});
// Hyprland's monitors: the command that prints them as JSON, and the enabled ones of what it
// printed; empty when the text is not that list, or when a monitor's name is not one that
// hyprpaper can be given (HyprpaperMonitorNameUsable).
std::vector<std::string> HyprlandMonitorsCommand();
std::vector<TOutputArea> ParseHyprlandMonitors(std::string_view json);
// Whether hyprpaper takes `name` as one monitor's name: a connector's name (letters, digits, "-",
// "_", "."), not starting with "-". A comma would end the name early and give the rest of it to the
// path, and other characters may mean a match by description or an option to hyprctl.
bool HyprpaperMonitorNameUsable(std::string_view name);
// A picture for each monitor, named as Hyprland names it; the commands as above. nullopt when a
// monitor's name is not usable.
struct THyprpaperPicture {
  std::string Monitor;
  std::string Path;
  TWallpaperMode Mode = TWallpaperMode::Centred;
};
std::optional<std::vector<std::vector<std::string>>>
HyprpaperMonitorCommands(const std::vector<THyprpaperPicture>& pictures);

// COSMIC: the background settings entry "all" (a RON record) that shows `path` on every output.
// nullopt for a name that is not UTF-8 or holds a control character.
std::optional<std::string> CosmicBackgroundEntry(std::string_view path, TWallpaperMode mode);

} // namespace valtura
