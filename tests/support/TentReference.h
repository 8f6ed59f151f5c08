#pragma once
// A straightforward resampler to check the tent scaler against: every source pixel's weight is
// computed from the tent's formula in double precision, normalised over the whole axis, and the
// two passes are summed without rounding in between.

#include "bitmap/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace valtura::test {

// weights[t][s]: how much source pixel s counts for target pixel t.
inline std::vector<std::vector<double>> TentWeights(std::int64_t sourceLength, std::int64_t targetLength) {
  const double scale = static_cast<double>(sourceLength) / static_cast<double>(targetLength);
  const double width = std::max(scale, 1.0);
  std::vector<std::vector<double>> weights(static_cast<std::size_t>(targetLength),
                                           std::vector<double>(static_cast<std::size_t>(sourceLength)));
  for (std::int64_t t = 0; t < targetLength; ++t) {
    const double centre = (static_cast<double>(t) + 0.5) * scale;
    double total = 0;
    for (std::int64_t s = 0; s < sourceLength; ++s)
      total += weights[t][s] = std::max(0.0, 1.0 - std::abs((static_cast<double>(s) + 0.5 - centre) / width));
    for (double& w : weights[t])
      w /= total;
  }
  return weights;
}

// The channels of `source` scaled to width x height, unrounded: three doubles a pixel.
inline std::vector<double> ReferenceTent(const TPixelImage& source, std::int32_t width, std::int32_t height) {
  const auto across = TentWeights(source.Width, width);
  const auto down = TentWeights(source.Height, height);
  std::vector<double> rows(static_cast<std::size_t>(source.Height) * width * 3);
  for (std::int32_t y = 0; y < source.Height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      for (std::int32_t s = 0; s < source.Width; ++s) {
        const double w = across[x][s];
        if (w == 0)
          continue;
        const std::uint32_t p = source.At(s, y);
        double* to = &rows[(static_cast<std::size_t>(y) * width + x) * 3];
        to[0] += w * ((p >> 16) & 0xFF);
        to[1] += w * ((p >> 8) & 0xFF);
        to[2] += w * (p & 0xFF);
      }
  std::vector<double> out(static_cast<std::size_t>(height) * width * 3);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t s = 0; s < source.Height; ++s) {
      const double w = down[y][s];
      if (w == 0)
        continue;
      for (std::size_t i = 0; i < static_cast<std::size_t>(width) * 3; ++i)
        out[static_cast<std::size_t>(y) * width * 3 + i] += w * rows[static_cast<std::size_t>(s) * width * 3 + i];
    }
  return out;
}

// The largest difference of any channel between `scaled` and the reference of `source` at that size.
inline double TentDeviation(const TPixelImage& source, const TPixelImage& scaled) {
  const std::vector<double> want = ReferenceTent(source, scaled.Width, scaled.Height);
  double worst = 0;
  for (std::size_t i = 0; i < scaled.Pixels.size(); ++i) {
    const std::uint32_t p = scaled.Pixels[i];
    const double got[3] = {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
    for (int c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(got[c] - want[i * 3 + c]));
  }
  return worst;
}

} // namespace valtura::test
