/*
 * Builds filled images, fits a picture into a cell, and draws with nearest neighbours.
 * ScaleNearest makes a white target and hands its whole area to DrawScaled. DrawScaled clips the
 * rectangle to the target and maps each clipped coordinate back through NearestSource.
 */
#include "bitmap/PixelImage.h"

#include "bitmap/BmpHeader.h"

#include <algorithm>
#include <stdexcept>

namespace valtura {

TPixelImage MakeFilledImage(std::int32_t width, std::int32_t height, std::uint32_t colour) {
  TPixelImage image;
  image.Width = std::max(width, 0);
  image.Height = std::max(height, 0);
  const std::uint64_t area = static_cast<std::uint64_t>(image.Width) * static_cast<std::uint64_t>(image.Height);
  // Computed in 64 bits, so the product of two 32-bit sides cannot wrap before the limit check.
  if (area > MaxBitmapPixels)
    throw std::invalid_argument("image of " + std::to_string(width) + "x" + std::to_string(height) +
                                " pixels is too large");
  image.Pixels.assign(static_cast<std::size_t>(area), colour);
  return image;
}

std::int64_t DivideRoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  const std::int64_t twiceRest = 2 * (numerator % denominator);
  // Examples: 7/3 gives quotient 2 and twiceRest 2 < 3, so 2. 8/3 gives twiceRest 4 > 3, so 3.
  if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
    return quotient + 1;
  return quotient;
}

TPixelRect FitRect(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t cellWidth,
              std::int32_t cellHeight) {
  if (pictureWidth < 1 || pictureHeight < 1 || cellWidth < 1 || cellHeight < 1)
    return {};
  const std::int64_t w = cellWidth;
  const std::int64_t h = cellHeight;
  // Compared as floating-point quotients on purpose: equal ratios give equal quotients, so a
  // picture of the cell's own aspect ratio fills the cell.
  if (static_cast<double>(pictureWidth) / pictureHeight > static_cast<double>(cellWidth) / cellHeight)
    return {0, 0, cellWidth, static_cast<std::int32_t>(DivideRoundHalfEven(w * pictureHeight, pictureWidth))};
  // Example: a 50x100 picture in a 64x64 cell gives 0.5, which is not above 1, so the width is
  // 64*50/100 = 32 and the result is {0, 0, 32, 64}.
  return {0, 0, static_cast<std::int32_t>(DivideRoundHalfEven(h * pictureWidth, pictureHeight)), cellHeight};
}

void DrawScaled(const TPixelImage& source, TPixelImage& target, const TPixelRect& rect) {
  if (rect.Empty() || source.Width < 1 || source.Height < 1)
    return;
  const std::int32_t left = std::max(rect.Left, 0);
  const std::int32_t right = std::min(rect.Right, target.Width);
  const std::int32_t top = std::max(rect.Top, 0);
  const std::int32_t bottom = std::min(rect.Bottom, target.Height);
  if (left >= right || top >= bottom)
    return;
  // In 64 bits: a rectangle may reach far outside the target.
  const std::int64_t rectWidth = std::int64_t{rect.Right} - rect.Left;
  const std::int64_t rectHeight = std::int64_t{rect.Bottom} - rect.Top;
  // Each kept column's source is worked out once and reused for every row.
  std::vector<std::int32_t> columns(static_cast<std::size_t>(right - left));
  for (std::int32_t x = left; x < right; ++x)
    columns[static_cast<std::size_t>(x - left)] = NearestSource(std::int64_t{x} - rect.Left, rectWidth, source.Width);
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::int32_t sourceY = NearestSource(std::int64_t{y} - rect.Top, rectHeight, source.Height);
    const std::uint32_t* from = source.Pixels.data() + static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(source.Width);
    std::uint32_t* to = target.Row(y) + left;
    for (const std::int32_t x : columns)
      *to++ = from[x];
  }
}

TPixelImage ScaleNearest(const TPixelImage& source, std::int32_t width, std::int32_t height) {
  // If the source is empty, DrawScaled returns at once and the result stays white.
  TPixelImage target = MakeFilledImage(width, height, WhitePixel);
  DrawScaled(source, target, {0, 0, target.Width, target.Height});
  return target;
}

} // namespace valtura
