#pragma once
// Linux: the backends that show a picture on the running desktop, one per desktop family. Each
// settings-based backend builds its commands with pure functions (so tests can check them byte for
// byte) and starts them through an IProgramRunner; each reads its writes back, since some tools
// report success for a write that went nowhere.

#include "platform/DesktopBackend.h"
#include "platform/desktop/ProgramRunner.h"
#include "platform/desktop/RootWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// True when XDG_CURRENT_DESKTOP of `session` names `desktop` (ASCII case ignored).
bool SessionIs(const TDesktopSession& session, std::string_view desktop);

// The file:// URI of an absolute path: every byte but letters, digits, "-._~" and "/" is
// percent-encoded, so the URI is plain ASCII whatever the name holds.
std::string FileUri(std::string_view path);

// GNOME and its relatives, Cinnamon and MATE: their background settings, through gsettings.
enum class TGSettingsDesktop { Gnome, Cinnamon, Mate };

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
std::unique_ptr<IDesktopBackend> MakeGSettingsBackend(TGSettingsDesktop desktop,
                                                      std::shared_ptr<IProgramRunner> runner);

// Xfce: every backdrop's "last-image" of the xfce4-desktop channel, through xfconf-query.
// `firstMonitorName` names the monitor whose backdrop is made when the channel has none yet
// (xfdesktop names a backdrop after its monitor's output, as "monitorHDMI-1").
std::unique_ptr<IDesktopBackend> MakeXfceBackend(
    std::shared_ptr<IProgramRunner> runner, std::function<std::string(const TDesktopSession&)> firstMonitorName);

// KDE Plasma: a script for the shell's scripting interface, sent over D-Bus with dbus-send.
// `text` as a double-quoted string literal of the script language.
std::string ScriptStringLiteral(std::string_view text);
std::string PlasmaScript(std::string_view path, TWallpaperMode mode);
std::vector<std::string> PlasmaCommand(std::string_view path, TWallpaperMode mode);
std::unique_ptr<IDesktopBackend> MakePlasmaBackend(std::shared_ptr<IProgramRunner> runner);

// LXQt: the desktop program's own command line.
std::vector<std::string> LxqtCommand(std::string_view path, TWallpaperMode mode);
std::unique_ptr<IDesktopBackend> MakeLxqtBackend(std::shared_ptr<IProgramRunner> runner);

// sway: an "output * bg" command sent with swaymsg. The compositor splits the command, replaces
// its variables and then expands the file name like a shell word (including command
// substitution), so every character of the name that any of these steps treats specially is
// escaped. nullopt for a name that holds a control character, which no escape carries through.
std::optional<std::string> SwayFileArgument(std::string_view path);
std::optional<std::vector<std::string>> SwayCommand(std::string_view path, TWallpaperMode mode);
std::unique_ptr<IDesktopBackend> MakeSwayBackend(std::shared_ptr<IProgramRunner> runner);

// Any other X11 session: the picture, read by `loader`, drawn on the root window of the session's
// display. Serves X11 sessions only (not an X server beside a Wayland compositor, whose root
// window nobody sees).
std::unique_ptr<IDesktopBackend> MakeX11RootBackend(TPictureLoader loader);
// The name of the first monitor of an X11 display (the primary one when there is one); empty
// when the display cannot be reached or names none.
std::string FirstX11MonitorName(const std::string& display);

} // namespace valtura
