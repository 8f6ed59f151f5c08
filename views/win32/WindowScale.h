#pragma once
// What every Win32 window of the program needs: lengths of the layout (device-independent
// pixels, 96 per inch) in the pixels of the monitor the window is on, the UTF-16 texts of the
// wide-character API, and the message font at the monitor's density.

#include "platform/WideText_windows.h"
#include "selection/DualListLayout.h"

#include <windows.h>

#include <string>

namespace valtura {

// The density a layout is designed for.
inline constexpr UINT DesignDpi = 96;

// A length of the layout in pixels at `dpi`, to the nearest pixel (a half to the even one).
inline int Scaled(int length, UINT dpi) { return RoundHalfEven(length * static_cast<double>(dpi) / DesignDpi); }
// Pixels at `dpi` back in the layout's lengths.
inline int Unscaled(int pixels, UINT dpi) { return RoundHalfEven(pixels * static_cast<double>(DesignDpi) / dpi); }

// A rectangle of the layout at `dpi`. Both edges are scaled, not the width, so that rectangles
// that touch in the layout still touch.
RECT ScaledRect(const TRect& rect, UINT dpi);

// The density of the monitor the window is on (96 where the system knows only one).
UINT WindowDpi(HWND window);

// The font of message boxes and dialogs at `dpi`; the caller deletes it.
HFONT MessageFont(UINT dpi);

// The program's icon at `side` pixels (the system's application icon in a program without one);
// the caller destroys it, unless it is `shared`, which stays for the process's life.
HICON LoadProgramIcon(int side, bool shared = false);

// The window's text, as UTF-8.
std::string WindowText(HWND window);
void SetWindowText(HWND window, std::string_view text);

} // namespace valtura
