#include "platform/desktop/Desktop.h"

#include "text/Utf16.h"

#include <windows.h>

#include <exception>
#include <string>
#include <system_error>

namespace valtura {

namespace {

class TWindowsDesktop final : public IDesktop {
public:
  TResult<void> SetWallpaperNow(const std::string& path) noexcept override {
    try {
      std::u16string wide = Utf8ToUtf16(path);
      // Stored in the user profile (which writes "Wallpaper" in the desktop key); no broadcast of
      // the settings change is asked for.
      if (SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(), SPIF_UPDATEINIFILE))
        return TResult<void>();
      const DWORD error = GetLastError();
      return TFailure("the system refused the picture (" +
                                 std::system_category().message(static_cast<int>(error)) + ", error " +
                                 std::to_string(error) + ")");
    } catch (const std::exception& e) {
      return TFailure(e.what());
    } catch (...) {
      return TFailure("unexpected error");
    }
  }
};

} // namespace

std::unique_ptr<IDesktop> MakeDesktop(IStoreBackend&) { return std::make_unique<TWindowsDesktop>(); }

} // namespace valtura
