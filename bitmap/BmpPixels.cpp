#include "bitmap/BmpPixels.h"

#include <algorithm>
#include <bit>

namespace valtura {

namespace {

// Rows sampled for a thumbnail are read whole up to this length; in longer ones each sampled
// pixel is read by itself.
constexpr std::uint64_t WholeSpanLimit = 256 * 1024;
// How many bytes of neighbouring rows one read takes at most.
constexpr std::uint64_t RowBandBytes = 256 * 1024;
// The window through which a run-length stream is read: the only buffer its decoding needs,
// whatever the stream's length.
constexpr std::uint64_t StreamWindow = 64 * 1024;

std::uint32_t ImageRow(const TBmpInfo& info, std::uint32_t fileRow) {
  return info.TopDown ? fileRow : static_cast<std::uint32_t>(info.Height) - 1 - fileRow;
}


// Reads a byte stream front to back through a fixed window.
class TStreamCursor {
public:
  TStreamCursor(IByteSource& source, std::uint64_t begin, std::uint64_t end)
      : Source(source), Pos(begin), End(end) {}
  // False at the end of the stream or when a read fails.
  bool Next(std::uint8_t& byte) {
    if (At == Filled && !Refill())
      return false;
    byte = Buffer[At++];
    return true;
  }
  // Passes over `count` bytes; false when the stream ends first or a read fails.
  bool Skip(std::uint64_t count) {
    while (count > 0) {
      if (At == Filled && !Refill())
        return false;
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, Filled - At));
      At += step;
      count -= step;
    }
    return true;
  }
  bool Failed() const { return ReadError; }

private:
  bool Refill() {
    if (Pos >= End || ReadError)
      return false;
    Filled = static_cast<std::size_t>(std::min(End - Pos, StreamWindow));
    Buffer.resize(std::max(Buffer.size(), Filled));
    if (!Source.ReadAt(Pos, std::span(Buffer).first(Filled))) {
      ReadError = true;
      Filled = 0;
      return false;
    }
    Pos += Filled;
    At = 0;
    return true;
  }

  IByteSource& Source;
  std::uint64_t Pos;
  std::uint64_t End;
  std::vector<std::uint8_t> Buffer;
  std::size_t At = 0;
  std::size_t Filled = 0;
  bool ReadError = false;
};

// Where a run-length stream's pixels go: every pixel into an image.
class TImageSink {
public:
  TImageSink(const TBmpInfo& info, TPixelImage& image) : Info(info), Image(image) {}
  bool SelectRow(std::uint32_t fileRow) {
    Row = Image.Row(static_cast<std::int32_t>(ImageRow(Info, fileRow)));
    return true;
  }
  void Put(std::uint32_t x, std::uint8_t index) { Row[x] = Info.Palette[index]; }
  // `count` pixels from x on, alternating between the two indexes (the same for RLE8).
  void PutRun(std::uint32_t x, std::uint32_t count, std::uint8_t first, std::uint8_t second) {
    const std::uint32_t colours[2] = {Info.Palette[first], Info.Palette[second]};
    for (std::uint32_t i = 0; i < count; ++i)
      Row[x + i] = colours[i % 2];
  }

private:
  const TBmpInfo& Info;
  TPixelImage& Image;
  std::uint32_t* Row = nullptr;
};

// Where a run-length stream's pixels go: only the chosen ones. Within a row the stream only moves
// right, so one cursor over the chosen columns suffices.
class TSelectionSink {
public:
  TSelectionSink(const TBmpInfo& info, const TPixelSelection& selection) : Info(info), Chosen(selection) {}
  bool SelectRow(std::uint32_t fileRow) {
    const std::uint32_t y = ImageRow(Info, fileRow);
    const auto found = std::lower_bound(Chosen.Rows.begin(), Chosen.Rows.end(), y);
    if (found == Chosen.Rows.end() || *found != y)
      return false;
    Row = Chosen.Pixels + static_cast<std::size_t>(found - Chosen.Rows.begin()) * Chosen.Stride;
    Column = 0;
    return true;
  }
  void Put(std::uint32_t x, std::uint8_t index) {
    const std::size_t count = Chosen.Columns.size();
    while (Column < count && Chosen.Columns[Column] < x)
      ++Column;
    if (Column < count && Chosen.Columns[Column] == x)
      Row[Column] = Info.Palette[index];
  }
  void PutRun(std::uint32_t x, std::uint32_t count, std::uint8_t first, std::uint8_t second) {
    const std::size_t columns = Chosen.Columns.size();
    while (Column < columns && Chosen.Columns[Column] < x)
      ++Column;
    for (; Column < columns && Chosen.Columns[Column] - x < count; ++Column)
      Row[Column] = Info.Palette[(Chosen.Columns[Column] - x) % 2 == 0 ? first : second];
  }

private:
  const TBmpInfo& Info;
  const TPixelSelection& Chosen;
  std::uint32_t* Row = nullptr;
  std::size_t Column = 0;
};

TPixelSelection SelectionOf(TSampleGrid& grid) {
  return {grid.Columns, grid.Rows, grid.Pixels.data(), grid.Columns.size()};
}

template <class TSink>
class TRleDecoder {
public:
  TRleDecoder(IByteSource& source, const TBmpInfo& info, TSink& sink)
      : In(source, info.PixelOffset, info.FileLength), Sink(sink),
        Width(static_cast<std::uint32_t>(info.Width)), Height(static_cast<std::uint32_t>(info.Height)),
        Nibbles(info.Compression == Compression::Rle4) {}

  TBmpError Run() {
    Wanted = Sink.SelectRow(Row);
    for (;;) {
      std::uint8_t count = 0;
      std::uint8_t value = 0;
      if (!In.Next(count))
        return AtStreamEnd();
      if (!In.Next(value))
        return Cut();
      if (count > 0) {
        Fill(count, value);
        continue;
      }
      switch (value) {
      case 0:  // end of line
        if (++Row >= Height)
          return TBmpError::None;
        X = 0;
        Wanted = Sink.SelectRow(Row);
        break;
      case 1:  // end of bitmap
        return TBmpError::None;
      case 2:  // delta: to the right, and on by rows in stream order
        if (const TBmpError error = Delta(); error != TBmpError::None || Ended)
          return error;
        break;
      default:
        if (const TBmpError error = Absolute(value); error != TBmpError::None)
          return error;
      }
    }
  }

private:
  // The stream ran out between two commands: complete only if its last row was filled.
  TBmpError AtStreamEnd() const {
    if (In.Failed())
      return TBmpError::ReadFailed;
    return Row + 1 == Height && X >= Width ? TBmpError::None : TBmpError::Truncated;
  }
  TBmpError Cut() const { return In.Failed() ? TBmpError::ReadFailed : TBmpError::Truncated; }

  // An encoded run: `value` repeated (RLE8) or its two nibbles alternating (RLE4).
  void Fill(std::uint32_t count, std::uint8_t value) {
    const std::uint32_t shown = std::min(count, Width - X);
    if (Wanted && shown > 0) {
      if (Nibbles)
        Sink.PutRun(X, shown, static_cast<std::uint8_t>(value >> 4), static_cast<std::uint8_t>(value & 15));
      else
        Sink.PutRun(X, shown, value, value);
    }
    X += shown;
  }

  TBmpError Delta() {
    std::uint8_t right = 0;
    std::uint8_t down = 0;
    if (!In.Next(right) || !In.Next(down))
      return Cut();
    X += right;
    Row += down;
    if (Row >= Height || X > Width) {
      Ended = true;
      return TBmpError::None;
    }
    if (down > 0)
      Wanted = Sink.SelectRow(Row);
    return TBmpError::None;
  }

  // `count` pixels stored one by one, padded to an even number of bytes.
  TBmpError Absolute(std::uint32_t count) {
    const std::uint32_t bytes = Nibbles ? (count + 1) / 2 : count;
    if (!Wanted || X == Width) {
      X = std::min(X + count, Width);
      return In.Skip(bytes + bytes % 2) ? TBmpError::None : Cut();
    }
    std::uint32_t pixel = 0;
    for (std::uint32_t i = 0; i < bytes + bytes % 2; ++i) {
      std::uint8_t value = 0;
      if (!In.Next(value))
        return Cut();
      if (i >= bytes)
        continue;
      if (Nibbles) {
        Put(pixel++, value >> 4);
        if (pixel < count)
          Put(pixel++, value & 15);
      } else {
        Put(pixel++, value);
      }
    }
    X = std::min(X + count, Width);
    return TBmpError::None;
  }

  void Put(std::uint32_t offset, std::uint8_t index) {
    if (offset < Width - X)
      Sink.Put(X + offset, index);
  }

  TStreamCursor In;
  TSink& Sink;
  const std::uint32_t Width;
  const std::uint32_t Height;
  const bool Nibbles;
  std::uint32_t X = 0;    // never beyond Width
  std::uint32_t Row = 0;  // in stream order: the bottom row first unless the file is top-down
  bool Wanted = false;
  bool Ended = false;
};

} // namespace

std::vector<std::uint32_t> SampleAxis(std::int32_t targetLength, std::int32_t sourceLength,
                                      std::vector<std::uint32_t>& distinct) {
  std::vector<std::uint32_t> indexOfTarget(static_cast<std::size_t>(targetLength));
  for (std::int32_t t = 0; t < targetLength; ++t) {
    const auto source = static_cast<std::uint32_t>(NearestSource(t, targetLength, sourceLength));
    if (distinct.empty() || distinct.back() != source)
      distinct.push_back(source);
    indexOfTarget[static_cast<std::size_t>(t)] = static_cast<std::uint32_t>(distinct.size() - 1);
  }
  return indexOfTarget;
}

TPixelFormat::TPixelFormat(const TBmpInfo& info)
    : BitCount(info.BitCount), Palette(info.Palette.data()), Red(MakeChannel(info.Masks[0])),
      Green(MakeChannel(info.Masks[1])), Blue(MakeChannel(info.Masks[2])) {}

TPixelFormat::TChannel TPixelFormat::MakeChannel(std::uint32_t mask) {
  if (mask == 0)
    return {};
  const auto shift = static_cast<unsigned>(std::countr_zero(mask));
  return {mask, shift, static_cast<unsigned>(std::bit_width(mask >> shift))};
}

// A channel value scaled to 8 bits: wider channels keep their top bits, narrower ones are
// stretched so that their largest value becomes 255.
std::uint32_t TPixelFormat::Expand(const TChannel& channel, std::uint32_t value) {
  const std::uint32_t v = (value & channel.Mask) >> channel.Shift;
  if (channel.Bits == 0)
    return 0;
  if (channel.Bits >= 8)
    return v >> (channel.Bits - 8);
  const std::uint32_t max = (1u << channel.Bits) - 1;
  return (v * 255 + max / 2) / max;
}

std::uint32_t TPixelFormat::FromFields(std::uint32_t value) const {
  return 0xFF000000u | Expand(Red, value) << 16 | Expand(Green, value) << 8 | Expand(Blue, value);
}

std::uint32_t TPixelFormat::Decode(const std::uint8_t* p, std::uint32_t x) const {
  switch (BitCount) {
  case 1: return Palette[(p[0] >> (7 - x % 8)) & 1];
  case 2: return Palette[(p[0] >> (6 - 2 * (x % 4))) & 3];
  case 4: return Palette[x % 2 == 0 ? p[0] >> 4 : p[0] & 15];
  case 8: return Palette[p[0]];
  case 16: return FromFields(static_cast<std::uint32_t>(p[0] | p[1] << 8));
  case 24: return 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  default:
    return FromFields(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
  }
}

void TPixelFormat::DecodeRow(const std::uint8_t* row, std::uint32_t* out, std::uint32_t width) const {
  // The common depths get loops of their own; the others go pixel by pixel.
  switch (BitCount) {
  case 8:
    for (std::uint32_t x = 0; x < width; ++x)
      out[x] = Palette[row[x]];
    return;
  case 24:
    for (std::uint32_t x = 0; x < width; ++x, row += 3)
      out[x] = 0xFF000000u | static_cast<std::uint32_t>(row[2]) << 16 | static_cast<std::uint32_t>(row[1]) << 8 | row[0];
    return;
  default:
    for (std::uint32_t x = 0; x < width; ++x)
      out[x] = Decode(row + FirstByte(x), x);
  }
}

TSampleGrid MakeSampleGrid(std::int32_t width, std::int32_t height, const TPixelRect& rect, std::uint32_t fill) {
  TSampleGrid grid;
  if (rect.Empty())
    return grid;
  grid.TargetColumn = SampleAxis(rect.Width(), width, grid.Columns);
  grid.TargetRow = SampleAxis(rect.Height(), height, grid.Rows);
  grid.Pixels.assign(grid.Columns.size() * grid.Rows.size(), fill);
  return grid;
}

void PaintSampleGrid(const TSampleGrid& grid, TPixelImage& target, const TPixelRect& rect) {
  for (std::size_t r = 0; r < grid.TargetRow.size(); ++r) {
    const std::uint32_t* from = grid.Pixels.data() + grid.TargetRow[r] * grid.Columns.size();
    std::uint32_t* to = target.Row(rect.Top + static_cast<std::int32_t>(r)) + rect.Left;
    for (const std::uint32_t column : grid.TargetColumn)
      *to++ = from[column];
  }
}

TBmpError DecodeRows(IByteSource& source, const TBmpInfo& info, TPixelImage& image) {
  const TPixelFormat format(info);
  // The stride is no longer than the file, which was checked to hold every row.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(info.RowStride));
  for (std::uint32_t fileRow = 0; fileRow < static_cast<std::uint32_t>(info.Height); ++fileRow) {
    if (!source.ReadAt(info.PixelOffset + fileRow * info.RowStride, row))
      return TBmpError::ReadFailed;
    format.DecodeRow(row.data(), image.Row(static_cast<std::int32_t>(ImageRow(info, fileRow))),
                     static_cast<std::uint32_t>(info.Width));
  }
  return TBmpError::None;
}

TBmpError DecodeSelectedRows(IByteSource& source, const TBmpInfo& info, const TPixelSelection& selection) {
  const auto& columns = selection.Columns;
  const auto& rows = selection.Rows;
  if (columns.empty() || rows.empty())
    return TBmpError::None;
  const TPixelFormat format(info);
  const std::uint64_t first = format.FirstByte(columns.front());
  const std::uint64_t span = format.FirstByte(columns.back()) + format.BytesPerPixel() - first;
  const bool wholeSpan = span <= WholeSpanLimit;
  // A cut-out of whole bytes decodes as one piece of a row, as a whole row does.
  const bool cutOut = info.BitCount >= 8 && columns.back() - columns.front() + 1 == columns.size();
  // Of a cut-out of neighbouring rows that takes most of each row, several rows are read at once.
  const bool rowBands = wholeSpan && rows.back() - rows.front() + 1 == rows.size() && span * 2 >= info.RowStride;
  const std::size_t bandRows =
      rowBands ? static_cast<std::size_t>(std::clamp<std::uint64_t>(RowBandBytes / info.RowStride, 1, rows.size())) : 1;
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(wholeSpan ? (bandRows - 1) * info.RowStride + span : format.BytesPerPixel()));
  for (std::size_t r = 0; r < rows.size(); r += bandRows) {
    const std::size_t count = std::min(bandRows, rows.size() - r);
    // The band's file rows are neighbours too, in either order: the lowest one starts the read.
    const std::uint32_t lowest = std::min(ImageRow(info, rows[r]), ImageRow(info, rows[r + count - 1]));
    const std::uint64_t bandOffset = info.PixelOffset + lowest * info.RowStride;
    if (wholeSpan &&
        !source.ReadAt(bandOffset + first, std::span(bytes).first(static_cast<std::size_t>(
                                               (count - 1) * info.RowStride + span))))
      return TBmpError::ReadFailed;
    for (std::size_t k = r; k < r + count; ++k) {
      const std::uint32_t fileRow = ImageRow(info, rows[k]); // the mapping is its own inverse
      const std::uint64_t rowOffset = info.PixelOffset + fileRow * info.RowStride;
      const std::uint8_t* row = bytes.data() + (fileRow - lowest) * info.RowStride;
      std::uint32_t* out = selection.Pixels + k * selection.Stride;
      if (wholeSpan && cutOut) {
        format.DecodeRow(row, out, static_cast<std::uint32_t>(columns.size()));
        continue;
      }
      for (const std::uint32_t x : columns) {
        const std::uint64_t at = format.FirstByte(x);
        if (!wholeSpan && !source.ReadAt(rowOffset + at, bytes))
          return TBmpError::ReadFailed;
        *out++ = format.Decode(wholeSpan ? row + (at - first) : bytes.data(), x);
      }
    }
  }
  return TBmpError::None;
}

TBmpError SampleRows(IByteSource& source, const TBmpInfo& info, TSampleGrid& grid) {
  return DecodeSelectedRows(source, info, SelectionOf(grid));
}

TBmpError DecodeRle(IByteSource& source, const TBmpInfo& info, TPixelImage& image) {
  TImageSink sink(info, image);
  return TRleDecoder<TImageSink>(source, info, sink).Run();
}

TBmpError DecodeSelectedRle(IByteSource& source, const TBmpInfo& info, const TPixelSelection& selection) {
  TSelectionSink sink(info, selection);
  return TRleDecoder<TSelectionSink>(source, info, sink).Run();
}

TBmpError SampleRle(IByteSource& source, const TBmpInfo& info, TSampleGrid& grid) {
  return DecodeSelectedRle(source, info, SelectionOf(grid));
}

std::vector<std::uint32_t> IndexRange(std::uint32_t first, std::uint32_t count) {
  std::vector<std::uint32_t> indexes(count);
  for (std::uint32_t i = 0; i < count; ++i)
    indexes[i] = first + i;
  return indexes;
}

} // namespace valtura
