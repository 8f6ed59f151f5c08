#pragma once
// Decoding of the pixels of a checked bitmap, one small routine per stored form: uncompressed
// rows (any bit count, bit fields included) and the run-length streams. Each form can fill a
// whole image or only a grid of sampled pixels, the latter reading nothing it does not sample.

#include "bitmap/BmpHeader.h"
#include "bitmap/ByteSource.h"
#include "bitmap/PixelImage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace valtura {

// The colour a run-length stream leaves where it sets no pixel (skipped by a delta or after an
// early end): black, as a new bitmap starts out.
inline constexpr std::uint32_t RleUnsetPixel = BlackPixel;

// Turns stored pixels of one bit count into 0xFFRRGGBB.
class TPixelFormat {
public:
  explicit TPixelFormat(const TBmpInfo& info);
  // The byte of its row where pixel x starts, and how many bytes from there it takes at most.
  std::uint64_t FirstByte(std::uint32_t x) const { return static_cast<std::uint64_t>(x) * BitCount / 8; }
  std::uint32_t BytesPerPixel() const { return (BitCount + 7u) / 8u; }
  // Pixel x, from `p` pointing at byte FirstByte(x) of its row.
  std::uint32_t Decode(const std::uint8_t* p, std::uint32_t x) const;
  void DecodeRow(const std::uint8_t* row, std::uint32_t* out, std::uint32_t width) const;

private:
  // One colour channel of a bit-field pixel.
  struct TChannel {
    std::uint32_t Mask = 0;
    unsigned Shift = 0;
    unsigned Bits = 0;
  };
  static TChannel MakeChannel(std::uint32_t mask);
  static std::uint32_t Expand(const TChannel& channel, std::uint32_t value);
  std::uint32_t FromFields(std::uint32_t value) const;

  std::uint16_t BitCount;
  const std::uint32_t* Palette;
  TChannel Red, Green, Blue;
};

// The pixels a nearest-neighbour drawing of a picture into a rectangle takes: the distinct source
// columns and rows, and their colours once sampled.
struct TSampleGrid {
  std::vector<std::uint32_t> Columns;       // ascending
  std::vector<std::uint32_t> Rows;          // ascending, counted from the top
  std::vector<std::uint32_t> TargetColumn;  // for each column of the rectangle: its index in Columns
  std::vector<std::uint32_t> TargetRow;     // for each row of the rectangle: its index in Rows
  std::vector<std::uint32_t> Pixels;        // Rows.size() x Columns.size(), row by row

  std::uint32_t* RowPixels(std::size_t row) { return Pixels.data() + row * Columns.size(); }
};

// Chosen pixels of a picture and where they go: the picture's columns `Columns` and rows `Rows`
// (each ascending, distinct and inside the picture; rows counted from the top), pixel (c, r) of
// the choice at Pixels[r * Stride + c]. Decoding a choice needs no more memory than the choice.
struct TPixelSelection {
  std::span<const std::uint32_t> Columns;
  std::span<const std::uint32_t> Rows;
  std::uint32_t* Pixels = nullptr;
  std::size_t Stride = 0;
};

// The source coordinates a nearest-neighbour scaling from sourceLength to targetLength takes,
// each once and ascending, into `distinct`; returned: for each target coordinate, the index of its
// source coordinate in `distinct`.
std::vector<std::uint32_t> SampleAxis(std::int32_t targetLength, std::int32_t sourceLength,
                                      std::vector<std::uint32_t>& distinct);

// The columns (or rows) from `first` to `first + count - 1`: the selection of a cut-out.
std::vector<std::uint32_t> IndexRange(std::uint32_t first, std::uint32_t count);

// The grid for drawing a width x height picture into `rect`, its pixels set to `fill`.
TSampleGrid MakeSampleGrid(std::int32_t width, std::int32_t height, const TPixelRect& rect, std::uint32_t fill);
// Draws the sampled pixels into `rect` of `target` (which must lie inside it).
void PaintSampleGrid(const TSampleGrid& grid, TPixelImage& target, const TPixelRect& rect);

// Uncompressed pixels (bit fields included): every row into `image`, which has the picture's size.
TBmpError DecodeRows(IByteSource& source, const TBmpInfo& info, TPixelImage& image);
// Uncompressed pixels: reads only the chosen rows, and of long rows only the chosen pixels.
TBmpError DecodeSelectedRows(IByteSource& source, const TBmpInfo& info, const TPixelSelection& selection);
TBmpError SampleRows(IByteSource& source, const TBmpInfo& info, TSampleGrid& grid);

// Run-length streams: every write is clipped to its row; a delta that leaves the picture ends it,
// as the end-of-bitmap mark does. A stream that ends before its last row without that mark is
// truncated. Pixels the stream does not set keep what `image` or `grid` held.
TBmpError DecodeRle(IByteSource& source, const TBmpInfo& info, TPixelImage& image);
TBmpError DecodeSelectedRle(IByteSource& source, const TBmpInfo& info, const TPixelSelection& selection);
TBmpError SampleRle(IByteSource& source, const TBmpInfo& info, TSampleGrid& grid);

} // namespace valtura
