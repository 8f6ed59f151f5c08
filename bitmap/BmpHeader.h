#pragma once
// The headers of a Windows bitmap file: read, checked against what this decoder supports, and
// summed up as the facts the pixel decoders and the list columns need.

#include "bitmap/ByteSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace valtura {

// Why a file is no bitmap this decoder can show.
enum class TBmpError {
  None,
  CannotOpen,   // the file could not be opened
  ReadFailed,   // a read inside the file's length failed
  NotBitmap,    // no "BM" at the start
  UnknownHeader,
  BadPlanes,
  Unsupported,  // a bit count or compression (JPEG, PNG, Huffman, 24-bit RLE, ...) not decoded
  BadSize,      // width or height zero or negative (apart from a top-down height)
  TooLarge,     // more pixels than MaxBitmapPixels
  BadOffset,    // the pixels start inside the headers
  Truncated,    // the file ends before its pixels do
  ShortStream,  // a run-length stream far too short to fill the size its header claims
};

std::string_view BmpErrorText(TBmpError error);

// A decoded value or the reason there is none.
template <class T>
class TBmpResult {
public:
  TBmpResult(T value) : Data(std::move(value)) {}
  TBmpResult(TBmpError error) : Data(error) {}
  bool Ok() const { return std::holds_alternative<T>(Data); }
  explicit operator bool() const { return Ok(); }
  TBmpError Error() const { return Ok() ? TBmpError::None : std::get<TBmpError>(Data); }
  // Throws std::bad_variant_access when there is no value.
  const T& Value() const& { return std::get<T>(Data); }
  T& Value() & { return std::get<T>(Data); }
  T&& Value() && { return std::get<T>(std::move(Data)); }
  const T* operator->() const { return &Value(); }
  const T& operator*() const { return Value(); }

private:
  std::variant<T, TBmpError> Data;
};

// The largest picture decoded: 2^28 pixels (a full decode then takes 1 GiB). It bounds every
// buffer before it is allocated, whatever a header claims.
inline constexpr std::uint64_t MaxBitmapPixels = std::uint64_t{1} << 28;

namespace Compression {
inline constexpr std::uint32_t Rgb = 0;
inline constexpr std::uint32_t Rle8 = 1;
inline constexpr std::uint32_t Rle4 = 2;
inline constexpr std::uint32_t BitFields = 3;
} // namespace Compression

struct TBmpInfo {
  std::uint32_t HeaderSize = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // positive also for a top-down file
  bool TopDown = false;     // the first row in the file is the top row
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = Compression::Rgb;
  // Red, green and blue masks of 16- and 32-bit pixels: the file's for bit fields, otherwise the
  // fixed layouts (5-5-5, 8-8-8).
  std::array<std::uint32_t, 3> Masks{};
  // Colours as 0xFFRRGGBB. Entries from PaletteSize on are black, so any index can be looked up.
  std::array<std::uint32_t, 256> Palette{};
  std::uint32_t PaletteSize = 0;
  std::uint64_t PixelOffset = 0;  // from the file header, where the pixels always start
  std::uint64_t RowStride = 0;    // bytes per stored row of uncompressed pixels (padded to 4)
  std::uint64_t FileLength = 0;

  bool IsRle() const { return Compression == Compression::Rle8 || Compression == Compression::Rle4; }
};

// A run-length stream's two-byte run sets at most 255 pixels, so N bytes set at most
// RlePixelsPerByte * N of them; the rest could only be skipped, left black. A run-length picture
// with more pixels than that is refused unless it has at most RleSkippedPixels: a header must not
// make a stream of a few bytes cost a buffer of gigabytes.
inline constexpr std::uint64_t RlePixelsPerByte = 128;
inline constexpr std::uint64_t RleSkippedPixels = std::uint64_t{1} << 20;

// Reads the file header, the bitmap header, the masks and the palette, and checks them all,
// including that the file is long enough for uncompressed pixels and that a run-length stream
// can fill the picture. Reads nothing of the pixels.
TBmpResult<TBmpInfo> ParseBmpHeader(IByteSource& source);

// The classes of colour depth the picture lists tell apart.
enum class TColourDepth { Device, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32, Other };

TColourDepth ColourDepthOf(const TBmpInfo& info);

// The depth column's words: "Gerät", "1bit", ..., "andere" (UTF-8); the same in every language.
std::string_view ColourDepthText(TColourDepth depth);

} // namespace valtura
