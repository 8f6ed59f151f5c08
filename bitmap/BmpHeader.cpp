/*
 * Reads a bitmap file's two headers in one read, turns the stored fields into a raw header, then
 * refuses in a fixed order: unknown header size, format (planes, bit count, compression), size,
 * then layout (offsets and lengths against the file's length). Only once all of these pass are the
 * masks and the palette read, so every later read lies inside bounds already checked. CheckLayout
 * also fills RowStride for the pixel decoders. ColourDepthOf and ColourDepthText turn a parsed
 * header into the lists' depth column, and BmpErrorText gives each error its words.
 */
#include "bitmap/BmpHeader.h"

#include <algorithm>
#include <vector>

namespace valtura {

namespace {

constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint32_t Os2HeaderSize = 12;     // 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t InfoHeaderSize = 40;    // masks of bit fields follow it
constexpr std::uint32_t Os2V2HeaderSize = 64;   // its compressions 3 and 4 mean Huffman and RLE24
constexpr std::uint32_t MaxHeaderSize = 124;

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Any other size is UnknownHeader before a field is read, so ParseRawHeader reads only the bytes
// the size names.
bool IsKnownHeaderSize(std::uint32_t size) {
  switch (size) {
  case 12: case 40: case 52: case 56: case 64: case 108: case 124:
    return true;
  default:
    return false;
  }
}

// The fields of the bitmap header as stored, before any check.
struct TRawHeader {
  std::uint32_t Size = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  std::uint16_t Planes = 0;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = 0;
  std::uint32_t ColoursUsed = 0;
  std::array<std::uint32_t, 3> Masks{};  // inside headers of 52 bytes and more
};

// The 12-byte form stores unsigned 16-bit sizes, so its height is never negative, and it has no
// compression or colour count; the other forms store signed 32-bit sizes, widened to 64 bits so
// CheckSize can negate them without overflow.
TRawHeader ParseRawHeader(const std::uint8_t* h, std::uint32_t size) {
  TRawHeader raw;
  raw.Size = size;
  if (size == Os2HeaderSize) {
    raw.Width = Le16(h + 4);
    raw.Height = Le16(h + 6);
    raw.Planes = Le16(h + 8);
    raw.BitCount = Le16(h + 10);
    return raw;
  }
  // Going through int32_t turns a stored 0xFFFFFF38 into -200, a top-down height of 200.
  raw.Width = static_cast<std::int32_t>(Le32(h + 4));
  raw.Height = static_cast<std::int32_t>(Le32(h + 8));
  raw.Planes = Le16(h + 12);
  raw.BitCount = Le16(h + 14);
  raw.Compression = Le32(h + 16);
  raw.ColoursUsed = Le32(h + 32);
  // The 64-byte form keeps other fields at these offsets; a 40-byte header's masks follow it and
  // are read by ReadMasks.
  if (size >= 52 && size != Os2V2HeaderSize)
    raw.Masks = {Le32(h + 40), Le32(h + 44), Le32(h + 48)};
  return raw;
}

// The whitelist of bit counts and compressions.
TBmpError CheckFormat(const TRawHeader& raw) {
  if (raw.Planes != 1)
    return TBmpError::BadPlanes;
  switch (raw.BitCount) {
  case 1: case 2: case 4: case 8: case 16: case 24: case 32:
    break;
  default:
    return TBmpError::Unsupported;
  }
  switch (raw.Compression) {
  case Compression::Rgb:
    return TBmpError::None;
  case Compression::Rle8:
    return raw.BitCount == 8 ? TBmpError::None : TBmpError::Unsupported;
  case Compression::Rle4:
    return raw.BitCount == 4 ? TBmpError::None : TBmpError::Unsupported;
  case Compression::BitFields:  // in the 64-byte form: Huffman-coded
    // Bit fields are accepted only for 16 or 32 bits, and never in the 64-byte form.
    return (raw.BitCount == 16 || raw.BitCount == 32) && raw.Size != Os2V2HeaderSize
               ? TBmpError::None
               : TBmpError::Unsupported;
  default:
    return TBmpError::Unsupported;
  }
}

TBmpError CheckSize(const TRawHeader& raw) {
  // INT32_MIN has no positive counterpart and is no top-down height either.
  if (raw.Width <= 0 || raw.Height == 0 || raw.Height == INT32_MIN)
    return TBmpError::BadSize;
  // Example: width 20000 and height -20000 give 400,000,000 pixels, above 2^28 = 268,435,456, so
  // TooLarge.
  const auto area = static_cast<std::uint64_t>(raw.Width) * static_cast<std::uint64_t>(raw.Height < 0 ? -raw.Height : raw.Height);
  return area > MaxBitmapPixels ? TBmpError::TooLarge : TBmpError::None;
}

void SetMasks(TBmpInfo& info, const TRawHeader& raw) {
  // Palette pictures keep all-zero masks.
  if (info.Compression == Compression::BitFields)
    info.Masks = raw.Masks;
  else if (info.BitCount == 16)
    info.Masks = {0x7C00, 0x03E0, 0x001F};
  else if (info.BitCount == 32)
    info.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
}

// Where the palette starts: after the header, and after the three masks that follow a 40-byte
// header with bit fields.
std::uint64_t PaletteStart(const TBmpInfo& info) {
  std::uint64_t start = FileHeaderSize + info.HeaderSize;
  if (info.HeaderSize == InfoHeaderSize && info.Compression == Compression::BitFields)
    start += 12;
  return start;
}

// Offsets and lengths, in 64-bit arithmetic that cannot overflow for checked sizes.
TBmpError CheckLayout(TBmpInfo& info) {
  if (info.PixelOffset < PaletteStart(info))
    return TBmpError::BadOffset;
  if (info.PixelOffset > info.FileLength)
    return TBmpError::Truncated;
  // Each row is padded to a multiple of 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 * 4
  // = 12 bytes.
  info.RowStride = (static_cast<std::uint64_t>(info.Width) * info.BitCount + 31) / 32 * 4;
  if (info.IsRle()) {
    const std::uint64_t area = static_cast<std::uint64_t>(info.Width) * static_cast<std::uint64_t>(info.Height);
    // The subtraction cannot wrap, since PixelOffset <= FileLength was checked above. Example: 100
    // stream bytes set at most 12,800 pixels; a 4000x4000 picture exceeds both that and 2^20, so
    // ShortStream, while a 1000x1000 one passes through the RleSkippedPixels floor.
    const std::uint64_t settable = (info.FileLength - info.PixelOffset) * RlePixelsPerByte;
    return area > std::max(settable, RleSkippedPixels) ? TBmpError::ShortStream : TBmpError::None;
  }
  // With at most 2^28 pixels of at most 32 bits, this product stays far below 2^64.
  const std::uint64_t pixelBytes = info.RowStride * static_cast<std::uint64_t>(info.Height);
  return pixelBytes > info.FileLength - info.PixelOffset ? TBmpError::Truncated : TBmpError::None;
}

TBmpError ReadMasks(IByteSource& source, TBmpInfo& info, TRawHeader& raw) {
  if (info.HeaderSize == InfoHeaderSize && info.Compression == Compression::BitFields) {
    std::array<std::uint8_t, 12> bytes{};
    // These 12 bytes lie before PixelOffset, since PaletteStart counts them and CheckLayout
    // refused a smaller offset.
    if (!source.ReadAt(FileHeaderSize + InfoHeaderSize, bytes))
      return TBmpError::ReadFailed;
    raw.Masks = {Le32(bytes.data()), Le32(bytes.data() + 4), Le32(bytes.data() + 8)};
  }
  SetMasks(info, raw);
  return TBmpError::None;
}

// As many entries as the header names (all that the bit count can use when it names none), but
// never more than 256 nor more than lie before the pixels.
TBmpError ReadPalette(IByteSource& source, TBmpInfo& info, const TRawHeader& raw) {
  if (info.BitCount > 8)
    return TBmpError::None;
  const std::uint64_t entrySize = info.HeaderSize == Os2HeaderSize ? 3 : 4;
  const std::uint64_t start = PaletteStart(info);
  // The 12-byte form has no colour count, so it always takes 2^BitCount. Example: 8 bits with a
  // count of 0 gives 256; a count of 1000 is capped at 256; with only 40 bytes of 4-byte entries
  // before the pixels, 10.
  std::uint64_t count = raw.ColoursUsed != 0 && info.HeaderSize != Os2HeaderSize
                            ? raw.ColoursUsed
                            : std::uint64_t{1} << info.BitCount;
  // PixelOffset - start cannot wrap, as CheckLayout refused PixelOffset < PaletteStart.
  count = std::min({count, std::uint64_t{256}, (info.PixelOffset - start) / entrySize});
  std::vector<std::uint8_t> bytes(count * entrySize);
  // A count of zero reads nothing and leaves every entry black.
  if (!bytes.empty() && !source.ReadAt(start, bytes))
    return TBmpError::ReadFailed;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes.data() + i * entrySize;  // blue, green, red
    // A 4-byte entry's fourth byte is ignored; every colour is made opaque.
    info.Palette[i] = 0xFF000000u | static_cast<std::uint32_t>(entry[2]) << 16 |
                      static_cast<std::uint32_t>(entry[1]) << 8 | entry[0];
  }
  info.PaletteSize = static_cast<std::uint32_t>(count);
  return TBmpError::None;
}

} // namespace

std::string_view BmpErrorText(TBmpError error) {
  switch (error) {
  case TBmpError::None: return "no error";
  case TBmpError::CannotOpen: return "the file cannot be opened";
  case TBmpError::ReadFailed: return "the file cannot be read";
  case TBmpError::NotBitmap: return "not a bitmap file";
  case TBmpError::UnknownHeader: return "unknown bitmap header";
  case TBmpError::BadPlanes: return "plane count other than 1";
  case TBmpError::Unsupported: return "unsupported bit count or compression";
  case TBmpError::BadSize: return "width or height out of range";
  case TBmpError::TooLarge: return "too many pixels";
  case TBmpError::BadOffset: return "pixels start inside the headers";
  case TBmpError::Truncated: return "the file ends before its pixels do";
  case TBmpError::ShortStream: return "the run-length stream is far too short for the picture's size";
  }
  // Reached only for a value that is none of the enumerators.
  return "unknown error";
}

TBmpResult<TBmpInfo> ParseBmpHeader(IByteSource& source) {
  const std::uint64_t length = source.Length();
  // One read for both headers, as far as the file and the longest header reach.
  std::array<std::uint8_t, FileHeaderSize + MaxHeaderSize> bytes{};
  // At most 138 bytes; a shorter file gives fewer, and each check below compares against
  // `available` rather than the buffer's size.
  const auto available = static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size()));
  if (available < 2)
    return TBmpError::NotBitmap;
  if (!source.ReadAt(0, std::span(bytes).first(available)))
    return TBmpError::ReadFailed;
  if (bytes[0] != 'B' || bytes[1] != 'M')
    return TBmpError::NotBitmap;
  // The header size is the 4 bytes right after the file header.
  if (available < FileHeaderSize + 4)
    return TBmpError::Truncated;
  const std::uint32_t headerSize = Le32(bytes.data() + FileHeaderSize);
  if (!IsKnownHeaderSize(headerSize))
    return TBmpError::UnknownHeader;
  if (available < FileHeaderSize + headerSize)
    return TBmpError::Truncated;

  // Safe to parse: available covers the file header and the full header size just checked.
  TRawHeader raw = ParseRawHeader(bytes.data() + FileHeaderSize, headerSize);
  if (const TBmpError error = CheckFormat(raw); error != TBmpError::None)
    return error;
  if (const TBmpError error = CheckSize(raw); error != TBmpError::None)
    return error;

  TBmpInfo info;
  info.HeaderSize = headerSize;
  info.Width = static_cast<std::int32_t>(raw.Width);
  info.TopDown = raw.Height < 0;
  info.Height = static_cast<std::int32_t>(info.TopDown ? -raw.Height : raw.Height);
  info.BitCount = raw.BitCount;
  info.Compression = raw.Compression;
  // The file header keeps the pixels' offset at byte 10.
  info.PixelOffset = Le32(bytes.data() + 10);
  info.FileLength = length;
  // Filled black first, so entries from PaletteSize on stay black whatever ReadPalette reads.
  info.Palette.fill(0xFF000000u);
  // RowStride and the offset checks come first; ReadMasks and ReadPalette rely on them for their
  // reads.
  if (const TBmpError error = CheckLayout(info); error != TBmpError::None)
    return error;
  if (const TBmpError error = ReadMasks(source, info, raw); error != TBmpError::None)
    return error;
  if (const TBmpError error = ReadPalette(source, info, raw); error != TBmpError::None)
    return error;
  return info;
}

TColourDepth ColourDepthOf(const TBmpInfo& info) {
  // Every run-length picture counts as Device, whatever its bit count.
  if (info.IsRle())
    return TColourDepth::Device;
  const bool fields = info.Compression == Compression::BitFields;
  switch (info.BitCount) {
  case 1: return TColourDepth::Bit1;
  case 4: return TColourDepth::Bit4;
  case 8: return TColourDepth::Bit8;
  case 16:
    if (!fields)
      return TColourDepth::Bit15;
    // With bit fields a 16-bit picture is Bit16 only when its green mask is the 6-bit one of the
    // 5-6-5 layout; any other mask gives Other.
    return info.Masks[1] == 0x07E0 ? TColourDepth::Bit16 : TColourDepth::Other;
  case 24: return TColourDepth::Bit24;
  // A 32-bit picture with bit fields is Other, even when its masks equal the fixed 8-8-8 layout.
  case 32: return fields ? TColourDepth::Other : TColourDepth::Bit32;
  default: return TColourDepth::Other;
  }
}

std::string_view ColourDepthText(TColourDepth depth) {
  switch (depth) {
  case TColourDepth::Device: return "Ger\xC3\xA4t";  // UTF-8, whatever the compiler's character set
  case TColourDepth::Bit1: return "1bit";
  case TColourDepth::Bit4: return "4bit";
  case TColourDepth::Bit8: return "8bit";
  case TColourDepth::Bit15: return "15bit";
  case TColourDepth::Bit16: return "16bit";
  case TColourDepth::Bit24: return "24bit";
  case TColourDepth::Bit32: return "32bit";
  case TColourDepth::Other: return "andere";
  }
  // Reached only for a value that is none of the enumerators.
  return "andere";
}

} // namespace valtura
