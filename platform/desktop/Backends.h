#pragma once
// Linux: the backends that show a picture on the running desktop, one per desktop family. Each
// settings-based backend builds its commands with the pure functions of desktop/Commands.h and
// starts them through an IProgramRunner; each reads its writes back, since some tools
// report success for a write that went nowhere.

#include "desktop/Commands.h"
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

// GNOME and its relatives, Cinnamon and MATE: their background settings, through gsettings.
std::unique_ptr<IDesktopBackend> MakeGSettingsBackend(TGSettingsDesktop desktop,
                                                      std::shared_ptr<IProgramRunner> runner);

// Xfce: every backdrop's "last-image" of the xfce4-desktop channel, through xfconf-query.
// `firstMonitorName` names the monitor whose backdrop is made when the channel has none yet
// (xfdesktop names a backdrop after its monitor's output, as "monitorHDMI-1").
std::unique_ptr<IDesktopBackend> MakeXfceBackend(
    std::shared_ptr<IProgramRunner> runner, std::function<std::string(const TDesktopSession&)> firstMonitorName);

// KDE Plasma: a script for the shell's scripting interface, sent over D-Bus with dbus-send.
std::unique_ptr<IDesktopBackend> MakePlasmaBackend(std::shared_ptr<IProgramRunner> runner);

// LXQt: the desktop program's own command line.
std::unique_ptr<IDesktopBackend> MakeLxqtBackend(std::shared_ptr<IProgramRunner> runner);

// sway: an "output * bg" command sent with swaymsg.
std::unique_ptr<IDesktopBackend> MakeSwayBackend(std::shared_ptr<IProgramRunner> runner);

// Any other X11 session: the picture, read by `loader`, drawn on the root window of the session's
// display. Serves X11 sessions only (not an X server beside a Wayland compositor, whose root
// window nobody sees).
std::unique_ptr<IDesktopBackend> MakeX11RootBackend(TPictureLoader loader);
// The name of the first monitor of an X11 display (the primary one when there is one); empty
// when the display cannot be reached or names none.
std::string FirstX11MonitorName(const std::string& display);

} // namespace valtura
