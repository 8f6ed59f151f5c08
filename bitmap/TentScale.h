#pragma once
// Scaling a picture for the desktop with a tent (triangle) filter: each target pixel is the
// weighted mean of the source pixels under a tent centred on it, one pixel wide on each side when
// the picture grows and widened by the reduction when it shrinks, so every source pixel counts.
// Weights at the picture's edges are made to sum to one over the pixels that exist: no
// wrap-around and no dark border. Separable: rows first, then columns, in fixed-point arithmetic.

#include "bitmap/PixelImage.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace valtura {

// The weights of one axis: for each target coordinate of the part made, the source coordinates
// First .. First + Count - 1 and their weights, which sum to exactly WeightOne.
class TTentAxis {
public:
  static constexpr std::int32_t WeightBits = 14;
  static constexpr std::int32_t WeightOne = 1 << WeightBits;

  // An axis of sourceLength pixels scaled to scaledLength, of which the `count` target pixels from
  // `first` on are made. Throws std::invalid_argument unless both lengths are positive and the
  // part lies inside the scaled length.
  TTentAxis(std::int32_t sourceLength, std::int64_t scaledLength, std::int64_t first, std::int32_t count);

  std::int32_t Size() const { return static_cast<std::int32_t>(Starts.size()); }
  std::int32_t First(std::int32_t target) const { return Starts[static_cast<std::size_t>(target)]; }
  std::int32_t Count(std::int32_t target) const { return Counts[static_cast<std::size_t>(target)]; }
  const std::int32_t* Weights(std::int32_t target) const { return Taps.data() + Offsets[static_cast<std::size_t>(target)]; }
  // The source coordinates any target pixel of the part takes: [Lowest, Highest).
  std::int32_t Lowest() const { return Low; }
  std::int32_t Highest() const { return High; }
  // The most source coordinates one target pixel takes.
  std::int32_t Widest() const { return Widest_; }
  // Whether every target coordinate takes its own source coordinate whole (an axis whose length
  // does not change), so that its pass can be left out.
  bool Identity() const { return Identity_; }

private:
  std::vector<std::int32_t> Starts;
  std::vector<std::int32_t> Counts;
  std::vector<std::size_t> Offsets;
  std::vector<std::int32_t> Taps;
  std::int32_t Low = 0;
  std::int32_t High = 0;
  std::int32_t Widest_ = 0;
  bool Identity_ = false;
};

// The part `part` of a picture of sourceWidth x sourceHeight scaled to scaledWidth x
// scaledHeight. Only the source rows and columns the part takes are read, each row once, in
// ascending order, so a caller can stream a picture far larger than memory allows: the scaler
// keeps no more than Widest() rows of the part's width.
class TTentScale {
public:
  // Throws std::invalid_argument for a size below 1 or a part that is empty or not inside the
  // scaled picture.
  TTentScale(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int64_t scaledWidth, std::int64_t scaledHeight,
             const TPixelRect& part);

  // The source columns and rows the part takes: [FirstColumn, FirstColumn + ColumnCount) and the
  // same for rows.
  std::int32_t FirstColumn() const { return Columns.Lowest(); }
  std::int32_t ColumnCount() const { return Columns.Highest() - Columns.Lowest(); }
  std::int32_t FirstRow() const { return Rows.Lowest(); }
  std::int32_t RowCount() const { return Rows.Highest() - Rows.Lowest(); }

  // Gives source row `row` from column FirstColumn() on (ColumnCount() pixels), or nullptr when it
  // cannot be read. Asked for rows in ascending order, each at most once; the pointer need only
  // stay valid until the next call.
  using TRowReader = std::function<const std::uint32_t*(std::int32_t row)>;

  // Writes the part, part.Width() x part.Height() pixels, into `out` (`stride` pixels from one row
  // to the next). False when a row could not be read; `out` is then partly written.
  bool Run(const TRowReader& readRow, std::uint32_t* out, std::size_t stride) const;

private:
  TTentAxis Columns;
  TTentAxis Rows;
};

// `source` scaled to width x height with the tent filter. Throws std::invalid_argument for a size
// below 1 or more pixels than MaxBitmapPixels.
TPixelImage ScaleTent(const TPixelImage& source, std::int32_t width, std::int32_t height);

// Where a picture goes on a screen of screenWidth x screenHeight when it keeps its shape.
struct TScreenPlace {
  std::int64_t ScaledWidth = 0;  // the whole picture, scaled
  std::int64_t ScaledHeight = 0;
  TPixelRect Shown;              // the part of the scaled picture that shows
  std::int32_t Left = 0;         // where that part goes on the screen
  std::int32_t Top = 0;
  bool operator==(const TScreenPlace&) const = default;
};

// Fit: the whole picture, as large as the screen allows; bars on two sides (or none) where the
// shapes differ. Fill: the screen covered, the picture cut on two sides. The side that does not
// meet the screen's edges is rounded half to even and at least 1 pixel; the picture sits in the
// middle, offsets rounded down. Needs all sizes positive.
TScreenPlace FitPlace(std::int32_t width, std::int32_t height, std::int32_t screenWidth, std::int32_t screenHeight);
TScreenPlace FillPlace(std::int32_t width, std::int32_t height, std::int32_t screenWidth, std::int32_t screenHeight);

} // namespace valtura
