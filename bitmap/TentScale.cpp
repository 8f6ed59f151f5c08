#include "bitmap/TentScale.h"

#include "bitmap/BmpHeader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace valtura {

namespace {

// The rows pass keeps 6 bits below the channel's 8, so that rounding twice costs no visible
// precision; its sums of 14-bit weights then stay below 2^31.
constexpr int InterBits = 6;
constexpr int RowShift = TTentAxis::WeightBits - InterBits;
constexpr int ColumnShift = TTentAxis::WeightBits + InterBits;

[[noreturn]] void Refuse(const std::string& what) { throw std::invalid_argument("tent scaling: " + what); }

} // namespace

TTentAxis::TTentAxis(std::int32_t sourceLength, std::int64_t scaledLength, std::int64_t first, std::int32_t count) {
  if (sourceLength < 1 || scaledLength < 1)
    Refuse("a length below 1");
  if (first < 0 || count < 1 || first + count > scaledLength)
    Refuse("a part outside the scaled picture");
  const double scale = static_cast<double>(sourceLength) / static_cast<double>(scaledLength);
  // Widened by the reduction when shrinking, so the tents of neighbouring target pixels meet.
  const double widen = std::max(scale, 1.0);
  const double support = widen;
  Starts.reserve(static_cast<std::size_t>(count));
  Counts.reserve(static_cast<std::size_t>(count));
  Offsets.reserve(static_cast<std::size_t>(count));
  std::vector<double> raw;
  Low = sourceLength;
  for (std::int64_t t = first; t < first + count; ++t) {
    const double centre = (static_cast<double>(t) + 0.5) * scale;
    // Source pixel s (its centre at s + 0.5) lies under the tent when |s + 0.5 - centre| < support.
    std::int64_t lo = static_cast<std::int64_t>(std::floor(centre - support - 0.5)) + 1;
    std::int64_t hi = static_cast<std::int64_t>(std::ceil(centre + support - 0.5));
    lo = std::clamp<std::int64_t>(lo, 0, sourceLength - 1);
    hi = std::clamp<std::int64_t>(hi, lo + 1, sourceLength);
    raw.clear();
    double total = 0;
    for (std::int64_t s = lo; s < hi; ++s) {
      const double w = std::max(0.0, 1.0 - std::abs((static_cast<double>(s) + 0.5 - centre) / widen));
      raw.push_back(w);
      total += w;
    }
    // Taps of weight zero cost time and read rows for nothing.
    std::size_t begin = 0, end = raw.size();
    while (begin + 1 < end && raw[begin] <= 0)
      ++begin;
    while (end > begin + 1 && raw[end - 1] <= 0)
      --end;
    if (total <= 0) { // cannot happen with a tent wider than half a pixel; kept as a floor
      raw.assign(1, 1.0);
      total = 1;
      begin = 0;
      end = 1;
      lo = std::clamp<std::int64_t>(static_cast<std::int64_t>(centre), 0, sourceLength - 1);
    }
    // Normalised over the pixels that exist, in fixed point summing to exactly WeightOne: the
    // rounding's remainder goes to the heaviest tap.
    Offsets.push_back(Taps.size());
    std::int32_t sum = 0;
    std::size_t heaviest = Taps.size();
    for (std::size_t i = begin; i < end; ++i) {
      const auto w = static_cast<std::int32_t>(std::lround(raw[i] / total * WeightOne));
      if (Taps.size() == heaviest || w > Taps[heaviest])
        heaviest = Taps.size();
      Taps.push_back(w);
      sum += w;
    }
    Taps[heaviest] += WeightOne - sum;
    const auto start = static_cast<std::int32_t>(lo + static_cast<std::int64_t>(begin));
    const auto taps = static_cast<std::int32_t>(end - begin);
    Starts.push_back(start);
    Counts.push_back(taps);
    Low = std::min(Low, start);
    High = std::max(High, start + taps);
    Widest_ = std::max(Widest_, taps);
  }
  Identity_ = Widest_ == 1;
  for (std::int32_t t = 0; Identity_ && t < count; ++t)
    Identity_ = Starts[static_cast<std::size_t>(t)] == first + t;
}

TTentScale::TTentScale(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int64_t scaledWidth,
                       std::int64_t scaledHeight, const TPixelRect& part)
    : Columns(sourceWidth, scaledWidth, part.Left, part.Width()),
      Rows(sourceHeight, scaledHeight, part.Top, part.Height()) {}

namespace {

// Channel sums of the taps of one target pixel along a row.
struct TSums {
  std::int32_t R = 0, G = 0, B = 0;
};

TSums FilterPixel(const std::uint32_t* from, const std::int32_t* w, std::int32_t taps) {
  TSums sums;
  for (std::int32_t k = 0; k < taps; ++k) {
    const std::uint32_t p = from[k];
    sums.R += w[k] * static_cast<std::int32_t>((p >> 16) & 0xFF);
    sums.G += w[k] * static_cast<std::int32_t>((p >> 8) & 0xFF);
    sums.B += w[k] * static_cast<std::int32_t>(p & 0xFF);
  }
  return sums;
}

// A rows-pass sum rounded to the intermediate precision.
std::int32_t RowValue(std::int32_t sum) { return (sum + (1 << (RowShift - 1))) >> RowShift; }

std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

} // namespace

bool TTentScale::Run(const TRowReader& readRow, std::uint32_t* out, std::size_t stride) const {
  const std::int32_t width = Columns.Size();
  const std::int32_t height = Rows.Size();
  const std::int32_t firstColumn = Columns.Lowest();

  // An axis whose length does not change has one whole weight per pixel: its pass is left out,
  // with the results bit for bit those of running it.
  if (Rows.Identity()) {
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint32_t* source = readRow(Rows.First(y));
      if (!source)
        return false;
      std::uint32_t* to = out + static_cast<std::size_t>(y) * stride;
      if (Columns.Identity()) {
        for (std::int32_t x = 0; x < width; ++x)
          to[x] = 0xFF000000u | source[x];
        continue;
      }
      // The columns pass of a whole weight only rounds the intermediate precision away.
      constexpr std::int32_t half = 1 << (InterBits - 1);
      const auto channel = [](std::int32_t sum) {
        return static_cast<std::uint32_t>((RowValue(sum) + half) >> InterBits);
      };
      for (std::int32_t x = 0; x < width; ++x) {
        const TSums sums = FilterPixel(source + (Columns.First(x) - firstColumn), Columns.Weights(x), Columns.Count(x));
        to[x] = Opaque(channel(sums.R), channel(sums.G), channel(sums.B));
      }
    }
    return true;
  }

  // The rows the columns pass takes, in a ring of as many rows as one target row takes: filtered
  // along the row (three channels each, InterBits below the channel's) or, when the columns keep
  // their number, the source pixels themselves.
  const auto ringRows = static_cast<std::size_t>(Rows.Widest());
  const bool columnsKept = Columns.Identity();
  const std::size_t rowValues = static_cast<std::size_t>(width) * (columnsKept ? 1 : 3);
  std::vector<std::uint16_t> ring(columnsKept ? 0 : ringRows * rowValues);
  std::vector<std::uint32_t> kept(columnsKept ? ringRows * rowValues : 0);
  std::int32_t nextRow = Rows.Lowest();

  const auto filterRow = [&](std::int32_t row) {
    const std::uint32_t* source = readRow(row);
    if (!source)
      return false;
    const std::size_t at = static_cast<std::size_t>(row) % ringRows * rowValues;
    if (columnsKept) {
      std::copy(source, source + width, kept.data() + at);
      return true;
    }
    std::uint16_t* to = ring.data() + at;
    for (std::int32_t x = 0; x < width; ++x) {
      const TSums sums = FilterPixel(source + (Columns.First(x) - firstColumn), Columns.Weights(x), Columns.Count(x));
      to[0] = static_cast<std::uint16_t>(RowValue(sums.R));
      to[1] = static_cast<std::uint16_t>(RowValue(sums.G));
      to[2] = static_cast<std::uint16_t>(RowValue(sums.B));
      to += 3;
    }
    return true;
  };

  std::vector<std::int32_t> sums(static_cast<std::size_t>(width) * 3);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t first = Rows.First(y);
    const std::int32_t taps = Rows.Count(y);
    nextRow = std::max(nextRow, first);
    for (; nextRow < first + taps; ++nextRow)
      if (!filterRow(nextRow))
        return false;
    const std::int32_t* w = Rows.Weights(y);
    std::fill(sums.begin(), sums.end(), 0);
    std::uint32_t* to = out + static_cast<std::size_t>(y) * stride;
    if (columnsKept) {
      // The source channels weighted straight away: (64 s + 2^19) >> 20 of the intermediate
      // values is (s + 2^13) >> 14 of the channels, so nothing changes.
      for (std::int32_t k = 0; k < taps; ++k) {
        const std::uint32_t* from = kept.data() + static_cast<std::size_t>(first + k) % ringRows * rowValues;
        const std::int32_t weight = w[k];
        for (std::int32_t x = 0; x < width; ++x) {
          const std::uint32_t p = from[x];
          const std::size_t i = static_cast<std::size_t>(x) * 3;
          sums[i] += weight * static_cast<std::int32_t>((p >> 16) & 0xFF);
          sums[i + 1] += weight * static_cast<std::int32_t>((p >> 8) & 0xFF);
          sums[i + 2] += weight * static_cast<std::int32_t>(p & 0xFF);
        }
      }
      constexpr std::int32_t half = 1 << (TTentAxis::WeightBits - 1);
      for (std::int32_t x = 0; x < width; ++x) {
        const std::size_t i = static_cast<std::size_t>(x) * 3;
        to[x] = Opaque(static_cast<std::uint32_t>((sums[i] + half) >> TTentAxis::WeightBits),
                       static_cast<std::uint32_t>((sums[i + 1] + half) >> TTentAxis::WeightBits),
                       static_cast<std::uint32_t>((sums[i + 2] + half) >> TTentAxis::WeightBits));
      }
      continue;
    }
    for (std::int32_t k = 0; k < taps; ++k) {
      const std::uint16_t* from = ring.data() + static_cast<std::size_t>(first + k) % ringRows * rowValues;
      const std::int32_t weight = w[k];
      for (std::size_t i = 0; i < rowValues; ++i)
        sums[i] += weight * from[i];
    }
    constexpr std::int32_t half = 1 << (ColumnShift - 1);
    const auto channel = [&](std::size_t i) {
      return static_cast<std::uint32_t>(std::clamp((sums[i] + half) >> ColumnShift, 0, 255));
    };
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(x) * 3;
      to[x] = Opaque(channel(i), channel(i + 1), channel(i + 2));
    }
  }
  return true;
}

TPixelImage ScaleTent(const TPixelImage& source, std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1)
    Refuse("a target size below 1");
  TPixelImage out = MakeFilledImage(width, height, BlackPixel);
  const TTentScale scale(source.Width, source.Height, width, height, {0, 0, width, height});
  (void)scale.Run(
      [&](std::int32_t row) {
        return source.Pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(source.Width) +
               static_cast<std::size_t>(scale.FirstColumn());
      },
      out.Pixels.data(), static_cast<std::size_t>(width));
  return out;
}

namespace {

std::int32_t FloorHalf(std::int64_t value) {
  return static_cast<std::int32_t>(value >= 0 ? value / 2 : -((-value + 1) / 2));
}

// The picture scaled so that one side meets the screen's: `wide` when it meets the screen's width.
TScreenPlace Scaled(std::int32_t width, std::int32_t height, std::int32_t screenWidth, std::int32_t screenHeight,
                    bool wide) {
  if (width < 1 || height < 1 || screenWidth < 1 || screenHeight < 1)
    Refuse("a size below 1");
  TScreenPlace place;
  if (wide) {
    place.ScaledWidth = screenWidth;
    place.ScaledHeight = std::max<std::int64_t>(1, DivideRoundHalfEven(std::int64_t{height} * screenWidth, width));
  } else {
    place.ScaledHeight = screenHeight;
    place.ScaledWidth = std::max<std::int64_t>(1, DivideRoundHalfEven(std::int64_t{width} * screenHeight, height));
  }
  // The part that shows and where: centred, cut where it overhangs the screen.
  const std::int32_t left = FloorHalf(screenWidth - place.ScaledWidth);
  const std::int32_t top = FloorHalf(screenHeight - place.ScaledHeight);
  const auto shownWidth = static_cast<std::int32_t>(std::min<std::int64_t>(place.ScaledWidth, screenWidth));
  const auto shownHeight = static_cast<std::int32_t>(std::min<std::int64_t>(place.ScaledHeight, screenHeight));
  place.Shown = {std::max(0, -left), std::max(0, -top), std::max(0, -left) + shownWidth, std::max(0, -top) + shownHeight};
  place.Left = std::max(0, left);
  place.Top = std::max(0, top);
  return place;
}

// Whether the picture is at least as wide, for its height, as the screen.
bool WiderThanScreen(std::int32_t width, std::int32_t height, std::int32_t screenWidth, std::int32_t screenHeight) {
  return std::int64_t{width} * screenHeight >= std::int64_t{screenWidth} * height;
}

} // namespace

TScreenPlace FitPlace(std::int32_t width, std::int32_t height, std::int32_t screenWidth, std::int32_t screenHeight) {
  return Scaled(width, height, screenWidth, screenHeight, WiderThanScreen(width, height, screenWidth, screenHeight));
}

TScreenPlace FillPlace(std::int32_t width, std::int32_t height, std::int32_t screenWidth, std::int32_t screenHeight) {
  return Scaled(width, height, screenWidth, screenHeight, !WiderThanScreen(width, height, screenWidth, screenHeight));
}

} // namespace valtura
