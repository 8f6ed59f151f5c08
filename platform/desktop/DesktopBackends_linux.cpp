#include "platform/ConfigHome.h"
#include "platform/desktop/Backends.h"
#include "platform/desktop/PictureLoader.h"
#include "text/Ascii.h"

#include <algorithm>

namespace valtura {

bool SessionIs(const TDesktopSession& session, std::string_view desktop) {
  for (const std::string& name : session.CurrentDesktops)
    if (AsciiEqualNoCase(name, desktop))
      return true;
  return false;
}

bool TToolBackend::Serves(const TDesktopSession& session) const {
  return std::ranges::any_of(Sessions, [&](const char* name) { return SessionIs(session, name); });
}

TResult<void> TToolBackend::Show(const std::string& path, TWallpaperMode mode,
                                 const TDesktopSession& session) noexcept {
  try {
    if (path.starts_with('/') && Apply(path, mode, session))
      return TResult<void>();
  } catch (...) {
    // A tool that could not be run is one that did not take the picture.
  }
  return TFailure(Refusal);
}

std::vector<std::unique_ptr<IDesktopBackend>> MakeDesktopBackends() {
  const auto runner = std::make_shared<TSystemProgramStarter>();
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  // Their monitors as the X server (or Xwayland) tells them; the one picture goes to the user's cache.
  const auto x11Screens = [](const TDesktopSession& session) {
    return session.X11Display.empty() ? std::vector<TScreen>() : X11Screens(session.X11Display);
  };
  const TScreenComposer compose = [](const std::vector<TScreenPicture>& pictures) {
    return ComposeScreens(pictures, OpenPicture, ScreensCacheFolder());
  };
  for (const TGSettingsDesktop desktop : {TGSettingsDesktop::Gnome, TGSettingsDesktop::Cinnamon, TGSettingsDesktop::Mate})
    backends.push_back(MakeGSettingsBackend(desktop, runner, x11Screens, compose));
  backends.push_back(MakeXfceBackend(runner, [](const TDesktopSession& session) {
        return session.X11Display.empty() ? std::string() : FirstX11MonitorName(session.X11Display);
      },
      [](const TDesktopSession& session) {
        return session.X11Display.empty() ? std::vector<TScreen>() : X11Screens(session.X11Display);
      }));
  backends.push_back(MakeCommandBackend(TCommandDesktop::Plasma, runner, x11Screens));
  backends.push_back(MakeCommandBackend(TCommandDesktop::Lxqt, runner));
  backends.push_back(MakeCommandBackend(TCommandDesktop::Sway, runner));
  const auto clients = SystemBackgroundClients();
  backends.push_back(MakeHyprpaperBackend(runner, clients));
  backends.push_back(MakeCosmicBackend(runner, UserConfigHome));
  // After hyprpaper: Hyprland without it gets swaybg.
  backends.push_back(MakeSwaybgBackend(clients));
  // Last: an X11 session whose desktop has its own way in falls back to the root window when that
  // way fails.
  backends.push_back(MakeX11RootBackend(OpenPicture));
  return backends;
}

bool IsPlainX11Session(const TDesktopSession& session) {
  // The root window's backend comes last and serves every X11 session; no other may serve this one.
  const std::vector<std::unique_ptr<IDesktopBackend>> backends = MakeDesktopBackends();
  for (std::size_t i = 0; i + 1 < backends.size(); ++i)
    if (backends[i]->Serves(session))
      return false;
  return !backends.empty() && backends.back()->Serves(session);
}

} // namespace valtura
