#pragma once
// Decoded pixels and how they are scaled: the fit of a picture into a thumbnail cell and the
// nearest-neighbour drawing.

#include <cstdint>
#include <vector>

namespace valtura {

// Pixels are 0xFFRRGGBB (opaque, the layout of a 32-bit XRGB image), row by row from the top.
inline constexpr std::uint32_t WhitePixel = 0xFFFFFFFFu;
inline constexpr std::uint32_t BlackPixel = 0xFF000000u;

struct TPixelImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Pixels;

  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
  }
  std::uint32_t* Row(std::int32_t y) {
    return Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
  }
  bool operator==(const TPixelImage&) const = default;
};

// An image of that size filled with one colour. Negative sizes count as 0. Throws
// std::invalid_argument for more pixels than MaxBitmapPixels.
TPixelImage MakeFilledImage(std::int32_t width, std::int32_t height, std::uint32_t colour);

struct TPixelRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TPixelRect&) const = default;
};

// numerator / denominator rounded to the nearest integer, a half to the even neighbour
// (16.5 gives 16, 17.5 gives 18), so sizes do not all creep upwards. Needs denominator > 0 and
// numerator >= 0.
std::int64_t DivideRoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// Where a picture of pictureWidth x pictureHeight is drawn in a cell of cellWidth x cellHeight:
// at the cell's top-left corner, keeping its aspect ratio and filling the cell in one direction.
// Empty when either size has a side below 1.
TPixelRect FitRect(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t cellWidth,
              std::int32_t cellHeight);

// The source coordinate a nearest-neighbour scaling from sourceLength to targetLength takes for
// target coordinate `target`: the pixel under the centre of the target pixel.
// Needs 0 <= target < targetLength.
inline std::int32_t NearestSource(std::int64_t target, std::int64_t targetLength, std::int64_t sourceLength) {
  return static_cast<std::int32_t>((2 * target + 1) * sourceLength / (2 * targetLength));
}

// Draws `source` scaled into `rect` of `target` with nearest neighbours; the parts of `rect`
// outside `target` are left out.
void DrawScaled(const TPixelImage& source, TPixelImage& target, const TPixelRect& rect);

// `source` scaled to width x height with nearest neighbours. Throws std::invalid_argument for
// more pixels than MaxBitmapPixels.
TPixelImage ScaleNearest(const TPixelImage& source, std::int32_t width, std::int32_t height);

} // namespace valtura
