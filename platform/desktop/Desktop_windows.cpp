#include "platform/desktop/Desktop.h"

#include "text/Utf16.h"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <exception>
#include <string>
#include <system_error>

namespace valtura {

namespace {

TFailure SystemRefusal(const char* what, long code) {
  return TFailure(std::string(what) + " (" + std::system_category().message(static_cast<int>(code)) + ", error " +
                  std::to_string(code) + ")");
}

// COM for this thread while it lives, when it could be had.
class TCom {
public:
  TCom() : Ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  TCom(const TCom&) = delete;
  TCom& operator=(const TCom&) = delete;
  ~TCom() {
    if (Ok)
      CoUninitialize();
  }

private:
  bool Ok;
};

// The per-monitor wallpaper interface of Windows 8 and later; null on older Windows.
class TWallpaperInterface {
public:
  TWallpaperInterface() {
    if (FAILED(CoCreateInstance(CLSID_DesktopWallpaper, nullptr, CLSCTX_ALL, IID_IDesktopWallpaper,
                                reinterpret_cast<void**>(&Handle))))
      Handle = nullptr;
  }
  TWallpaperInterface(const TWallpaperInterface&) = delete;
  TWallpaperInterface& operator=(const TWallpaperInterface&) = delete;
  ~TWallpaperInterface() {
    if (Handle)
      Handle->Release();
  }
  IDesktopWallpaper* operator->() const { return Handle; }
  explicit operator bool() const { return Handle != nullptr; }

private:
  IDesktopWallpaper* Handle = nullptr;
};

std::wstring Wide(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(const wchar_t* text) {
  const std::wstring wide(text);
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

DESKTOP_WALLPAPER_POSITION PositionOf(TWallpaperMode mode) {
  switch (mode) {
  case TWallpaperMode::Tiled:
    return DWPOS_TILE;
  case TWallpaperMode::Stretched:
    return DWPOS_STRETCH;
  case TWallpaperMode::Fit:
    return DWPOS_FIT;
  case TWallpaperMode::Fill:
    return DWPOS_FILL;
  case TWallpaperMode::Centred:
    break;
  }
  return DWPOS_CENTER;
}

class TWindowsDesktop final : public IDesktop {
public:
  TResult<void> SetWallpaperNow(const std::string& path) noexcept override {
    try {
      std::u16string wide = Utf8ToUtf16(path);
      // Stored in the user profile (which writes "Wallpaper" in the desktop key); no broadcast of
      // the settings change is asked for.
      if (SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(), SPIF_UPDATEINIFILE))
        return TResult<void>();
      return SystemRefusal("the system refused the picture", static_cast<long>(GetLastError()));
    } catch (const std::exception& e) {
      return TFailure(e.what());
    } catch (...) {
      return TFailure("unexpected error");
    }
  }

  // The monitors the per-monitor interface names, by device path; none before Windows 8.
  std::vector<TScreen> Screens() noexcept override {
    try {
      const TCom com;
      const TWallpaperInterface wallpaper;
      if (!wallpaper)
        return {};
      UINT count = 0;
      if (FAILED(wallpaper->GetMonitorDevicePathCount(&count)))
        return {};
      std::vector<TScreen> screens;
      for (UINT i = 0; i < count; ++i) {
        LPWSTR id = nullptr;
        if (FAILED(wallpaper->GetMonitorDevicePathAt(i, &id)) || !id)
          continue;
        RECT area{};
        // A monitor that is attached but not shown has no rectangle and is left out.
        if (SUCCEEDED(wallpaper->GetMonitorRECT(id, &area)))
          screens.push_back({Narrow(id), area.left, area.top, area.right - area.left, area.bottom - area.top});
        CoTaskMemFree(id);
      }
      return screens;
    } catch (...) {
      return {};
    }
  }

  // Windows shows "Wallpaper" alone at log-on, also on a system that has a picture per monitor.
  bool ShowsOneWallpaperAtLogon() const noexcept override { return true; }

  // Windows keeps one position for every monitor: the first screen's mode is the one shown.
  TResult<void> ShowOnScreens(const std::vector<TScreenPicture>& pictures) noexcept override {
    try {
      if (pictures.empty())
        return TResult<void>();
      const TCom com;
      const TWallpaperInterface wallpaper;
      if (!wallpaper)
        return SetWallpaperNow(pictures.front().Path);
      (void)wallpaper->SetPosition(PositionOf(pictures.front().Mode));
      for (const TScreenPicture& picture : pictures) {
        const std::wstring id = Wide(picture.Screen.Name);
        const std::wstring path = Wide(picture.Path);
        if (const HRESULT result = wallpaper->SetWallpaper(id.c_str(), path.c_str()); FAILED(result))
          return SystemRefusal(("the system refused \"" + picture.Path + "\"").c_str(), static_cast<long>(result));
      }
      return TResult<void>();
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
