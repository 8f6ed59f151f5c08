/*
 * Draws small pictures from shape tests at any pixel size. Each picture is a function that returns
 * a colour for a point in logical units. Raster samples that function 4 x 4 times per pixel and
 * averages the samples into 32-bit pixels, and Bitmap copies them into a top-down DIB section.
 * GlyphIcon turns the result into an icon, and DragPicture returns it as a premultiplied bitmap.
 */
#include "views/win32/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace valtura {

HBITMAP PixelBitmap(int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 is the top row.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  *bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

namespace {

// The colour of a point of a drawing `logical` units square, 0 where it is empty.
using TDrawing = std::function<std::uint32_t(double x, double y)>;

// The drawing at `side` pixels: every pixel takes the mean of 4 x 4 samples, so edges are soft.
// 0xAARRGGBB per pixel, top row first, with premultiplied alpha when asked for.
std::vector<std::uint32_t> Raster(const TDrawing& drawing, double logical, int side, bool premultiplied) {
  constexpr int Samples = 4;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  // For example, 16 units at 32 pixels gives a unit of 0.5. Pixel 3's first sample then lies at (3
  // + 0.125) * 0.5 = 1.5625.
  const double unit = logical / side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double a = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx) {
          const std::uint32_t colour =
              drawing((x + (sx + 0.5) / Samples) * unit, (y + (sy + 0.5) / Samples) * unit);
          // 0 means empty, so samples count only by being non-zero, and their own alpha is not
          // used.
          if (colour == 0)
            continue;
          a += 1;
          r += (colour >> 16) & 0xFF;
          g += (colour >> 8) & 0xFF;
          b += colour & 0xFF;
        }
      if (a == 0)
        continue;
      const double coverage = a / (Samples * Samples);
      // Eight of 16 samples of 0x3C give alpha lround(127.5) = 128. Red is 480 / 8 = 60 in
      // straight colour and 480 / 16 = 30 when premultiplied.
      const double scale = premultiplied ? coverage / a : 1.0 / a;
      const auto channel = [&](double sum) { return static_cast<std::uint32_t>(std::lround(sum * scale)) & 0xFF; };
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>(std::lround(coverage * 255)) << 24 | channel(r) << 16 | channel(g) << 8 |
          channel(b);
    }
  return pixels;
}

HBITMAP Bitmap(const std::vector<std::uint32_t>& pixels, int side) {
  void* bits = nullptr;
  HBITMAP bitmap = PixelBitmap(side, side, &bits);
  if (bitmap != nullptr)
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  return bitmap;
}

bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
  const auto side = [&](double px, double py, double qx, double qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
  const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  // A point is inside when the three edge signs never disagree; zeros count as inside, so edges
  // belong to the triangle and either winding works.
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

bool InRect(double x, double y, double left, double top, double width, double height) {
  // Half-open, so rectangles that touch share no sample.
  return x >= left && x < left + width && y >= top && y < top + height;
}

std::uint32_t Opaque(COLORREF colour) {
  // A COLORREF holds red in its low byte, so the bytes are reordered into 0xAARRGGBB.
  return 0xFF000000u | static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
         static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

} // namespace

HICON GlyphIcon(TGlyph glyph, int side, COLORREF colour) {
  const std::uint32_t ink = Opaque(colour);
  const bool up = glyph == TGlyph::Top || glyph == TGlyph::Up;
  // In the 16-unit square an up arrow points to y 4 with its base at 11, and a down arrow points
  // to 12 with its base at 5.
  const double tip = up ? 4 : 12, base = up ? 11 : 5;
  const TDrawing drawing = [=](double x, double y) -> std::uint32_t {
    if (InTriangle(x, y, 8, tip, 2.5, base, 13.5, base))
      return ink;
    if (glyph == TGlyph::Top && InRect(x, y, 2.5, 1.5, 11, 2))
      return ink;
    if (glyph == TGlyph::Bottom && InRect(x, y, 2.5, 12.5, 11, 2))
      return ink;
    return 0;
  };
  HBITMAP colourBits = Bitmap(Raster(drawing, 16, side, false), side);
  // With a colour bitmap of 32 bits the mask is not looked at, but it must be there.
  HBITMAP mask = CreateBitmap(side, side, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colourBits;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are freed here whether or not the icon was
  // made.
  DeleteObject(colourBits);
  DeleteObject(mask);
  return icon;
}

HBITMAP DragPicture(TDragCursor cursor, int side) {
  constexpr double Logical = 32;
  const int sheets = cursor == TDragCursor::Multi ? 3 : 1;
  const double step = Logical / 8;
  // Three sheets are 32 - 2 * 4 = 24 units each; one sheet fills all 32.
  const double card = Logical - step * (sheets - 1);
  const TDrawing drawing = [=](double x, double y) -> std::uint32_t {
    std::uint32_t colour = 0;
    // The sheets from the back to the front; the front one carries the landscape.
    for (int i = sheets - 1; i >= 0; --i) {
      // Sheet i spans [i * 4, i * 4 + card) across and [(sheets - 1 - i) * 4, ...) down. The front
      // sheet sits lowest at the left, and the back sheet sits highest at the right.
      const double left = i * step + 0.5, top = (sheets - 1 - i) * step + 0.5, length = card - 1;
      if (!InRect(x, y, left - 0.5, top - 0.5, length + 1, length + 1))
        continue;
      // The outer unit of each sheet is the dark frame and the rest is light. A later, nearer
      // sheet overwrites the colour of one behind it.
      colour = InRect(x, y, left + 0.5, top + 0.5, length - 1, length - 1) ? 0xFFAAD2F0u : 0xFF3C3C3Cu;
      if (i != 0)
        continue;
      const double right = left + length, bottom = top + length;
      if (InTriangle(x, y, left + 1, bottom, left + length * 0.4, top + length / 2, right - 1, bottom))
        colour = 0xFF509646u;
      const double sunX = right - length * 0.25, sunY = top + length * 0.25, radius = length / 8;
      if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) <= radius * radius)
        colour = 0xFFFAC832u;
    }
    return colour;
  };
  return Bitmap(Raster(drawing, Logical, side, true), side);
}

} // namespace valtura
