/*
 * Loads libX11 and, when every core call binds, libXrandr, putting each needed function into a
 * pointer member at construction, so that Loaded tells callers whether the X calls are usable.
 * Beyond the core calls there are two optional groups: listing monitors (GetMonitors,
 * FreeMonitors) and watching screens (the RandR extension query and input selection). Each group
 * is checked as a whole, and if any call in it is missing, its key pointers are set back to null
 * together. The destructor closes both handles in the reverse order of opening.
 */
#include "platform/desktop/Xlib_linux.h"

#include <dlfcn.h>

namespace valtura {

namespace {

// A null library gives a null function without calling dlsym, so a library that failed to open
// makes every lookup in it fail.
template <class F>
bool Find(void* library, const char* name, F& function) {
  function = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  return function != nullptr;
}

// Kept in memory after dlclose: the libraries register state (extension hooks, locks) that must
// not vanish while the process runs.
void* Open(const char* name) { return dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE); }

} // namespace

TXlib::TXlib() {
  X11 = Open("libX11.so.6");
  // The && chain stops at the first missing symbol: pointers found before it stay set, later ones
  // stay null, and Ok is false.
  Ok = Find(X11, "XOpenDisplay", OpenDisplay) && Find(X11, "XCloseDisplay", CloseDisplay) &&
       Find(X11, "XInternAtom", InternAtom) && Find(X11, "XGetAtomName", GetAtomName) &&
       Find(X11, "XGetWindowProperty", GetWindowProperty) && Find(X11, "XChangeProperty", ChangeProperty) &&
       Find(X11, "XFree", Free) && Find(X11, "XKillClient", KillClient) &&
       Find(X11, "XCreatePixmap", CreatePixmap) && Find(X11, "XFreePixmap", FreePixmap) &&
       Find(X11, "XCreateGC", CreateGC) && Find(X11, "XFreeGC", FreeGC) &&
       Find(X11, "XSetForeground", SetForeground) && Find(X11, "XSetFillStyle", SetFillStyle) &&
       Find(X11, "XSetTile", SetTile) && Find(X11, "XSetTSOrigin", SetTSOrigin) &&
       Find(X11, "XFillRectangle", FillRectangle) && Find(X11, "XPutImage", PutImage) &&
       Find(X11, "XInitImage", InitImage) && Find(X11, "XListPixmapFormats", ListPixmapFormats) &&
       Find(X11, "XSetWindowBackgroundPixmap", SetWindowBackgroundPixmap) &&
       Find(X11, "XClearWindow", ClearWindow) && Find(X11, "XSetCloseDownMode", SetCloseDownMode) &&
       Find(X11, "XSync", Sync) && Find(X11, "XSetErrorHandler", SetErrorHandler);
  // Without the core calls RandR is never opened, so Xrandr stays null and the destructor skips
  // it.
  if (!Ok)
    return;
  Xrandr = Open("libXrandr.so.2");
  // Either call missing clears both, so a caller never holds GetMonitors without FreeMonitors.
  if (!Find(Xrandr, "XRRGetMonitors", GetMonitors) || !Find(Xrandr, "XRRFreeMonitors", FreeMonitors)) {
    GetMonitors = nullptr;
    FreeMonitors = nullptr;
  }
  // Only QueryExtension and SelectInput are cleared here, so these are the pointers to test.
  // Pending, NextEvent, SelectWindowInput and SetIOErrorHandler may stay bound even when this
  // group is off.
  if (!Find(Xrandr, "XRRQueryExtension", QueryExtension) || !Find(Xrandr, "XRRSelectInput", SelectInput) ||
      !Find(X11, "XPending", Pending) || !Find(X11, "XNextEvent", NextEvent) ||
      !Find(X11, "XSelectInput", SelectWindowInput) || !Find(X11, "XSetIOErrorHandler", SetIOErrorHandler)) {
    QueryExtension = nullptr;
    SelectInput = nullptr;
  }
}

TXlib::~TXlib() {
  if (Xrandr)
    dlclose(Xrandr);
  if (X11)
    dlclose(X11);
}

} // namespace valtura
