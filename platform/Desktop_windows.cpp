#include "platform/Desktop.h"

#include "text/Utf16.h"

#include <windows.h>

namespace valtura {

namespace {

class TWindowsDesktop final : public IDesktop {
public:
  bool SetWallpaperNow(const std::string& path) noexcept override {
    try {
      std::u16string wide = Utf8ToUtf16(path);
      // Stored in the user profile (which writes "Wallpaper" in the desktop key); no broadcast of
      // the settings change is asked for.
      return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(), SPIF_UPDATEINIFILE) != FALSE;
    } catch (...) {
      return false;
    }
  }
};

} // namespace

std::unique_ptr<IDesktop> MakeDesktop(IStoreBackend&) { return std::make_unique<TWindowsDesktop>(); }

} // namespace valtura
