/*
 * Builds the list of wallpaper backends for Linux desktops, all sharing one program runner. It
 * also tells whether a session names a given desktop.
 */
#include "platform/DesktopBackend.h"

#include "platform/desktop/Backends.h"
#include "platform/desktop/PictureLoader.h"
#include "text/Ascii.h"

#include <algorithm>

namespace valtura {

bool SessionIs(const TDesktopSession& session, std::string_view desktop) {
  // Matches any of the session's desktop names, ignoring ASCII case.
  for (const std::string& name : session.CurrentDesktops)
    if (AsciiEqualNoCase(name, desktop))
      return true;
  return false;
}

std::vector<std::unique_ptr<IDesktopBackend>> MakeDesktopBackends() {
  const auto runner = std::make_shared<TSystemProgramRunner>();
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(MakeGSettingsBackend(TGSettingsDesktop::Gnome, runner));
  backends.push_back(MakeGSettingsBackend(TGSettingsDesktop::Cinnamon, runner));
  backends.push_back(MakeGSettingsBackend(TGSettingsDesktop::Mate, runner));
  // The Xfce backend is given the first X11 monitor's name, or an empty name when the session has
  // no X11 display.
  backends.push_back(MakeXfceBackend(runner, [](const TDesktopSession& session) {
    return session.X11Display.empty() ? std::string() : FirstX11MonitorName(session.X11Display);
  }));
  backends.push_back(MakePlasmaBackend(runner));
  backends.push_back(MakeLxqtBackend(runner));
  backends.push_back(MakeSwayBackend(runner));
  // Last: an X11 session whose desktop has its own way in falls back to the root window when that
  // way fails.
  backends.push_back(MakeX11RootBackend(OpenPicture));
  return backends;
}

} // namespace valtura
