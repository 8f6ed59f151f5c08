#pragma once
// The running desktop, for the immediate change of the wallpaper.

#include "store/StoreBackend.h"

#include <memory>
#include <string>

namespace valtura {

class IDesktop {
public:
  virtual ~IDesktop() = default;
  // Shows the picture at `path` at once, in the mode the desktop key's "TileWallpaper" and
  // "WallpaperStyle" hold, and records it as the desktop's "Wallpaper" the way the platform does.
  // True when the running desktop took it. Never throws.
  virtual bool SetWallpaperNow(const std::string& path) noexcept = 0;
};

// Windows: the system's own wallpaper call, which stores "Wallpaper" in the registry itself.
// Linux: stores "Wallpaper" in the desktop key of `store`, then hands the picture to the backend of
// the running desktop (see DesktopBackend.h). `store` must outlive the desktop.
std::unique_ptr<IDesktop> MakeDesktop(IStoreBackend& store);

} // namespace valtura
