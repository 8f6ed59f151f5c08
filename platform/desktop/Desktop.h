#pragma once
// The running desktop, for the immediate change of the wallpaper.

#include "result/Result.h"
#include "store/DesktopKey.h"
#include "store/StoreBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace valtura {

// One screen of the session: its name (the connector on Linux, as "HDMI-1"; the monitor's device
// path on Windows) and where it lies on the desktop, in pixels.
struct TScreen {
  std::string Name;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const TScreen&) const = default;
};

// A picture for one screen, in its own mode.
struct TScreenPicture {
  TScreen Screen;
  std::string Path;
  TWallpaperMode Mode = TWallpaperMode::Centred;
  bool operator==(const TScreenPicture&) const = default;
};

// Shows a picture in a mode, and nothing else: what the log-on step asks of the desktop after it
// read the desktop key itself.
class IPictureShower {
public:
  virtual ~IPictureShower() = default;
  // Says whether the running desktop took the picture at `path`, and why not in words for the
  // user. Never throws.
  virtual TResult<void> ShowPicture(const std::string& path, TWallpaperMode mode) noexcept = 0;
  // As IDesktop's: the session's screens (empty when the desktop cannot tell them), and each
  // picture on its screen, the first alone where the desktop shows one picture.
  virtual std::vector<TScreen> Screens() noexcept { return {}; }
  virtual TResult<void> ShowOnScreens(const std::vector<TScreenPicture>& pictures) noexcept {
    if (pictures.empty())
      return TResult<void>();
    return ShowPicture(pictures.front().Path, pictures.front().Mode);
  }
};

class IDesktop {
public:
  virtual ~IDesktop() = default;
  // Shows the picture at `path` at once, in the mode the desktop key's "TileWallpaper" and
  // "WallpaperStyle" hold, and records it as the desktop's "Wallpaper" the way the platform does.
  // Says whether the running desktop took it, and why not. Never throws.
  virtual TResult<void> SetWallpaperNow(const std::string& path) noexcept = 0;
  // The screens of the session, in no particular order; empty when the desktop cannot tell them,
  // which then shows one picture across all. Never throws.
  virtual std::vector<TScreen> Screens() noexcept { return {}; }
  // Shows each picture on its screen at once and records the first as the desktop's "Wallpaper",
  // as SetWallpaperNow does. A desktop that cannot show a picture per screen shows the first one
  // alone through SetWallpaperNow, which is all this does unless a desktop knows better. Never
  // throws.
  virtual TResult<void> ShowOnScreens(const std::vector<TScreenPicture>& pictures) noexcept {
    if (pictures.empty())
      return TResult<void>();
    return SetWallpaperNow(pictures.front().Path);
  }
  // Whether the system itself shows the desktop key's one "Wallpaper" on every screen at log-on,
  // before the start-up entry runs the deferred switch, with no log-on step of this program to
  // show each screen its own: then that switch shows them first. Never throws.
  virtual bool ShowsOneWallpaperAtLogon() const noexcept { return false; }
};

// Windows: the system's own wallpaper call, which stores "Wallpaper" in the registry itself.
// Linux: stores "Wallpaper" in the desktop key of `store`, then hands the picture to the backend of
// the running desktop (see platform/desktop/DesktopBackend.h). `store` must outlive the desktop.
std::unique_ptr<IDesktop> MakeDesktop(IStoreBackend& store);

} // namespace valtura
