#pragma once
// Linux: the X11 client libraries, loaded only when a picture is drawn on the root window. The
// auto program runs at every log-on and mostly only writes the store; linking the X libraries
// would make every run pay for loading them, and a system without X could not start it at all.

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace valtura {

class TXlib {
public:
  TXlib();
  TXlib(const TXlib&) = delete;
  TXlib& operator=(const TXlib&) = delete;
  ~TXlib();
  // True when libX11 and every call below were found. RandR is optional: without it
  // GetMonitors is null and the screen counts as one monitor.
  bool Loaded() const { return Ok; }

  decltype(&::XOpenDisplay) OpenDisplay = nullptr;
  decltype(&::XCloseDisplay) CloseDisplay = nullptr;
  decltype(&::XInternAtom) InternAtom = nullptr;
  decltype(&::XGetAtomName) GetAtomName = nullptr;
  decltype(&::XGetWindowProperty) GetWindowProperty = nullptr;
  decltype(&::XChangeProperty) ChangeProperty = nullptr;
  decltype(&::XFree) Free = nullptr;
  decltype(&::XKillClient) KillClient = nullptr;
  decltype(&::XCreatePixmap) CreatePixmap = nullptr;
  decltype(&::XFreePixmap) FreePixmap = nullptr;
  decltype(&::XCreateGC) CreateGC = nullptr;
  decltype(&::XFreeGC) FreeGC = nullptr;
  decltype(&::XSetForeground) SetForeground = nullptr;
  decltype(&::XSetFillStyle) SetFillStyle = nullptr;
  decltype(&::XSetTile) SetTile = nullptr;
  decltype(&::XSetTSOrigin) SetTSOrigin = nullptr;
  decltype(&::XFillRectangle) FillRectangle = nullptr;
  decltype(&::XPutImage) PutImage = nullptr;
  decltype(&::XInitImage) InitImage = nullptr;
  decltype(&::XListPixmapFormats) ListPixmapFormats = nullptr;
  decltype(&::XSetWindowBackgroundPixmap) SetWindowBackgroundPixmap = nullptr;
  decltype(&::XClearWindow) ClearWindow = nullptr;
  decltype(&::XSetCloseDownMode) SetCloseDownMode = nullptr;
  decltype(&::XSync) Sync = nullptr;
  decltype(&::XSetErrorHandler) SetErrorHandler = nullptr;
  decltype(&::XRRGetMonitors) GetMonitors = nullptr;
  decltype(&::XRRFreeMonitors) FreeMonitors = nullptr;
  // For watching the screens: null when RandR or the calls are missing.
  decltype(&::XRRQueryExtension) QueryExtension = nullptr;
  decltype(&::XRRSelectInput) SelectInput = nullptr;
  decltype(&::XPending) Pending = nullptr;
  decltype(&::XSelectInput) SelectWindowInput = nullptr;
  decltype(&::XSetIOErrorHandler) SetIOErrorHandler = nullptr;
  decltype(&::XNextEvent) NextEvent = nullptr;

private:
  void* X11 = nullptr;
  void* Xrandr = nullptr;
  bool Ok = false;
};

} // namespace valtura
