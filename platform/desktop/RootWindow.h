#pragma once
// Linux: a picture drawn on the root window of an X11 display, the way X11 desktops without a
// wallpaper service of their own expect it.

#include "DesktopBackend.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace valtura {

// Pixels as 0xFFRRGGBB, row by row from the top; the picture's memory is only borrowed.
struct TPictureView {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  const std::uint32_t* Pixels = nullptr;
};

// A decoded picture that owns its pixels.
struct TPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Pixels;

  TPictureView View() const { return {Width, Height, Pixels.data()}; }
};

// Reads and decodes the picture file at a path; nullopt when it cannot.
using TPictureLoader = std::function<std::optional<TPicture>(const std::string& path)>;

// Draws `picture` on every monitor of `display` (RandR monitors; the whole screen when there are
// none): tiled from the monitor's top-left corner, centred on black (a picture larger than the
// monitor shows its middle part), or stretched to the monitor with nearest neighbours. Parts of
// the screen outside every monitor are black. The drawing becomes the root window's background
// pixmap and is named by _XROOTPMAP_ID and ESETROOT_PMAP_ID (which compositors and terminals
// read); the pixmap the previous setter left is freed, and this one is kept after the connection
// closes. False when the display cannot be reached or refused a request. Never throws.
bool DrawOnRootWindow(const std::string& display, const TPictureView& picture, TWallpaperMode mode) noexcept;

} // namespace valtura
