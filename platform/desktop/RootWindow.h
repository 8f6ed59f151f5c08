#pragma once
// Linux: a picture drawn on the root window of an X11 display, the way X11 desktops without a
// wallpaper service of their own expect it.

#include "bitmap/BmpHeader.h"
#include "bitmap/PixelImage.h"
#include "platform/desktop/DesktopBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace valtura {

// A picture on its way to the screen: pixels as 0xFFRRGGBB, row by row from the top, in memory
// of its own that the system may back with huge pages. A screen-sized picture is some thousand
// pages, and every fresh page costs a fault when first touched, which would cost more than the
// decoding. Zero-filled when made; move-only. Throws std::bad_alloc when memory cannot be had,
// std::invalid_argument for more than MaxBitmapPixels pixels.
class TPicture {
public:
  TPicture() = default;
  TPicture(std::int32_t width, std::int32_t height);
  TPicture(TPicture&& other) noexcept;
  TPicture& operator=(TPicture&& other) noexcept;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  ~TPicture();

  std::int32_t Width() const { return PixelsWide; }
  std::int32_t Height() const { return PixelsHigh; }
  const std::uint32_t* Pixels() const { return Data; }
  std::uint32_t* Row(std::int32_t y) {
    return Data + static_cast<std::size_t>(y) * static_cast<std::size_t>(PixelsWide);
  }

private:
  std::int32_t PixelsWide = 0;
  std::int32_t PixelsHigh = 0;
  std::uint32_t* Data = nullptr;
  void* Mapping = nullptr;
  std::size_t MappingSize = 0;
};

// A copy of a decoded image.
TPicture PictureOf(const TPixelImage& image);

// What the root window is drawn from: a picture's size, and its pixels on request, only the parts
// a monitor shows. Drawing so needs memory for the screen, whatever size the picture claims.
class IPictureSource {
public:
  virtual ~IPictureSource() = default;
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  // Called once before any pixels are asked for, with the size the drawing scales the picture to
  // (0 x 0 when it shows the picture at its own size). A source that decodes the whole picture at
  // once does it here, smaller where its format has a cheap decode of at least that size; Width()
  // and Height() give the size decoded afterwards. The failure says why the picture cannot be read.
  virtual TResult<void> Prepare(std::int32_t /*scaledWidth*/, std::int32_t /*scaledHeight*/) { return {}; }
  // The picture's columns `columns` x rows `rows` (each ascending, distinct and inside the
  // picture) as a picture of that size, or why they cannot be read.
  virtual TBmpResult<TPicture> Select(std::span<const std::uint32_t> columns, std::span<const std::uint32_t> rows) = 0;
};

// A picture file opened for drawing, or why it cannot be drawn.
using TOpenedPicture = TResult<std::unique_ptr<IPictureSource>>;

// Opens the picture file at a path for drawing.
using TPictureLoader = std::function<TOpenedPicture(const std::string& path)>;

// Draws `picture` on every monitor of `display` (RandR monitors; the whole screen when there are
// none): tiled from the monitor's top-left corner, centred on black (a picture larger than the
// monitor shows its middle part), or scaled with the tent filter of bitmap/TentScale.h: stretched
// to the monitor, fitted into it with black bars, or filling it cut on two sides. Parts of the screen outside every monitor are black. Only the parts of the
// picture a monitor shows are asked for, one monitor at a time. The drawing becomes the root
// window's background pixmap and is named by _XROOTPMAP_ID and ESETROOT_PMAP_ID (which compositors
// and terminals read); the pixmap the previous setter left is freed, and this one is kept after
// the connection closes. Fails, saying why, when the display cannot be reached or refused a
// request, or the picture's pixels cannot be read; then the root window is left as it was. Never
// throws.
TResult<void> DrawOnRootWindow(const std::string& display, IPictureSource& picture, TWallpaperMode mode) noexcept;
// A picture for the RandR monitor named `Screen`.
struct TRootPicture {
  std::string Screen;
  IPictureSource& Picture;
  TWallpaperMode Mode;
};
// Draws each picture on the monitor of its name, as above; a monitor that none names is black.
TResult<void> DrawOnRootWindow(const std::string& display, const std::vector<TRootPicture>& pictures) noexcept;
// The RandR monitors of `display`, by name; empty when it cannot be reached or names none.
std::vector<TScreen> X11Screens(const std::string& display);
// Draws `picture` in `mode` into the area (x, y, width, height) of `canvas` as the root window's
// monitors are drawn (what the picture leaves of the area stays as it was); fails when the
// picture's pixels cannot be read.
TResult<void> PaintInto(TPicture& canvas, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        IPictureSource& picture, TWallpaperMode mode) noexcept;
// The same for a picture in memory.
TResult<void> DrawOnRootWindow(const std::string& display, const TPicture& picture, TWallpaperMode mode) noexcept;

} // namespace valtura
