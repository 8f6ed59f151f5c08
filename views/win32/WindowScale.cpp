/*
 * Converts layout lengths to the pixels of a density, finds a window's density, builds the message
 * font at that density, and loads the program's icon. It also passes window texts between UTF-8
 * and the wide API.
 */
#include "views/win32/WindowScale.h"

#include "views/win32/Resources.h"

namespace valtura {

RECT ScaledRect(const TRect& rect, UINT dpi) {
  // Left 10 and width 15 at 144 dpi give left 15 and right Scaled(25) = 38, so the width is 23;
  // scaling the width itself would give 22.
  return {Scaled(rect.Left, dpi), Scaled(rect.Top, dpi), Scaled(rect.Left + rect.Width, dpi),
          Scaled(rect.Top + rect.Height, dpi)};
}

UINT WindowDpi(HWND window) {
  const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 0;
  // GetDpiForWindow gives 0 for a null or invalid window, and the system's density is used then.
  return dpi != 0 ? dpi : GetDpiForSystem();
}

HFONT MessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
    // Older systems: the metrics at the system's density, scaled by hand.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    // For example, a height of -12 at 96 dpi becomes -18 at 144 dpi.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(GetDpiForSystem()));
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

HICON LoadProgramIcon(int side, bool shared) {
  const UINT flags = shared ? LR_SHARED : 0;
  HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VALTURA_PROGRAM_ICON), IMAGE_ICON, side, side,
                           flags);
  if (icon == nullptr)
    icon = LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, side, side, flags);
  return static_cast<HICON>(icon);
}

std::string WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  // One more character leaves room for the terminator, and the string is cut to the count actually
  // copied, which is 0 on failure.
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void SetWindowText(HWND window, std::string_view text) { SetWindowTextW(window, Wide(text).c_str()); }

} // namespace valtura
