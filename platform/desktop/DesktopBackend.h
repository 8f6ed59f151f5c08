#pragma once
// Linux: how a picture reaches the running desktop. Windows reads the desktop key itself; on Linux
// every desktop has its own way, so each gets a backend, and the desktop object hands the picture
// to the first backend that serves the running session and succeeds. New backends are listed in
// MakeDesktopBackends (DesktopBackends_linux.cpp); nothing else changes when one is added.

#include "platform/desktop/Desktop.h"

#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// What tells the running desktop apart.
struct TDesktopSession {
  std::vector<std::string> CurrentDesktops; // XDG_CURRENT_DESKTOP, split at ":" (as "ubuntu", "GNOME")
  std::string WaylandDisplay;               // WAYLAND_DISPLAY, empty when unset
  std::string X11Display;                   // DISPLAY, empty when unset
  // The Wayland compositor its own variables name (HYPRLAND_INSTANCE_SIGNATURE: "Hyprland",
  // SWAYSOCK: "sway", WAYFIRE_CONFIG_FILE: "Wayfire", LABWC_PID: "labwc"); empty when none does.
  std::string Compositor = {};
  // Where the session's runtime files go (XDG_RUNTIME_DIR), empty when unset.
  std::string RuntimeFolder = {};
};

// The session of this process, from its environment. Where XDG_CURRENT_DESKTOP is not set (a
// compositor started by hand), the compositor its own variables name stands in for it.
TDesktopSession CurrentDesktopSession();

class IDesktopBackend {
public:
  virtual ~IDesktopBackend() = default;
  // True when this backend knows how to reach the desktop of `session`.
  virtual bool Serves(const TDesktopSession& session) const = 0;
  // Shows the picture at `path` in `mode`; says whether the desktop took it, and why not. Never
  // throws.
  virtual TResult<void> Show(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) noexcept = 0;
  // The screens of `session` as this backend can show them one by one; empty when it cannot, and
  // then it shows one picture across all. Never throws.
  virtual std::vector<TScreen> Screens(const TDesktopSession&) noexcept { return {}; }
  // Shows each picture on its screen (of those Screens told); never throws. One that cannot tell
  // its screens shows the first picture alone.
  virtual TResult<void> ShowEach(const std::vector<TScreenPicture>& pictures, const TDesktopSession& session) noexcept {
    if (pictures.empty())
      return TResult<void>();
    return Show(pictures.front().Path, pictures.front().Mode, session);
  }
};

// Every backend, in order of preference.
std::vector<std::unique_ptr<IDesktopBackend>> MakeDesktopBackends();

// True for an X11 session with no desktop of its own, whose root window only this program draws.
bool IsPlainX11Session(const TDesktopSession& session);

// The Linux desktop: the desktop key of the hive plus the hand-over to the backends.
class TLinuxDesktop final : public IDesktop, public IPictureShower {
public:
  TLinuxDesktop(IStoreBackend& store, std::vector<std::unique_ptr<IDesktopBackend>> backends,
                TDesktopSession session);
  // Stores "Wallpaper" = path in the desktop key (when it exists), then shows the picture. Only a
  // regular file that can be opened (or a link to one) is handed to a backend: a desktop would
  // wait for good on a FIFO, as this program would.
  TResult<void> SetWallpaperNow(const std::string& path) noexcept override;
  // Hands the picture to the first backend that serves the session and takes it; only a picture
  // that opens, as above.
  TResult<void> ShowPicture(const std::string& path, TWallpaperMode mode) noexcept override;
  // The screens the first backend that serves the session tells; empty when it cannot.
  std::vector<TScreen> Screens() noexcept override;
  // Stores "Wallpaper" = the first picture's path, then hands the pictures to the first backend
  // that serves the session and takes them, each only when it opens.
  TResult<void> ShowOnScreens(const std::vector<TScreenPicture>& pictures) noexcept override;

private:
  IStoreBackend& Store;
  std::vector<std::unique_ptr<IDesktopBackend>> Backends;
  TDesktopSession Session;
};

} // namespace valtura
