#pragma once
// The running desktop, for the immediate change of the wallpaper.

#include "result/Result.h"
#include "store/DesktopKey.h"
#include "store/StoreBackend.h"

#include <memory>
#include <string>
#include <utility>

namespace valtura {

// Shows a picture in a mode, and nothing else: what the log-on step asks of the desktop after it
// read the desktop key itself.
class IPictureShower {
public:
  virtual ~IPictureShower() = default;
  // Says whether the running desktop took the picture at `path`, and why not in words for the
  // user. Never throws.
  virtual TResult<void> ShowPicture(const std::string& path, TWallpaperMode mode) noexcept = 0;
};

class IDesktop {
public:
  virtual ~IDesktop() = default;
  // Shows the picture at `path` at once, in the mode the desktop key's "TileWallpaper" and
  // "WallpaperStyle" hold, and records it as the desktop's "Wallpaper" the way the platform does.
  // Says whether the running desktop took it, and why not. Never throws.
  virtual TResult<void> SetWallpaperNow(const std::string& path) noexcept = 0;
};

// Windows: the system's own wallpaper call, which stores "Wallpaper" in the registry itself.
// Linux: stores "Wallpaper" in the desktop key of `store`, then hands the picture to the backend of
// the running desktop (see platform/desktop/DesktopBackend.h). `store` must outlive the desktop.
std::unique_ptr<IDesktop> MakeDesktop(IStoreBackend& store);

} // namespace valtura
