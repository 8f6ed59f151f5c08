#pragma once
// Linux: a picture drawn on the root window of an X11 display, the way X11 desktops without a
// wallpaper service of their own expect it.

#include "DesktopBackend.h"
#include "PixelImage.h"

#include <functional>
#include <optional>
#include <string>

namespace valtura {

// Reads and decodes the picture file at a path; nullopt when it cannot.
using TPictureLoader = std::function<std::optional<TPixelImage>(const std::string& path)>;

// Draws `picture` on every monitor of `display` (RandR monitors; the whole screen when there are
// none): tiled from the monitor's top-left corner, centred on black (a picture larger than the
// monitor shows its middle part), or stretched to the monitor with nearest neighbours. Parts of
// the screen outside every monitor are black. The drawing becomes the root window's background
// pixmap and is named by _XROOTPMAP_ID and ESETROOT_PMAP_ID (which compositors and terminals
// read); the pixmap the previous setter left is freed, and this one is kept after the connection
// closes. False when the display cannot be reached or refused a request. Never throws.
bool DrawOnRootWindow(const std::string& display, const TPixelImage& picture, TWallpaperMode mode) noexcept;

} // namespace valtura
