#pragma once
// Small bitmap files made in code: the table the decoder's tests run through, and the seeds of
// its fuzz target.

#include "bitmap/BmpHeader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace valtura::test {

// What goes into a file; everything can be set wrong on purpose.
struct TBmpLayout {
  std::uint32_t HeaderSize = 40;
  std::int32_t Width = 1;
  std::int32_t Height = 1;  // negative: top-down
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 24;
  std::uint32_t Compression = 0;
  std::uint32_t ColoursUsed = 0;
  std::vector<std::uint32_t> Palette;  // 0xRRGGBB
  std::vector<std::uint32_t> Masks;    // three after a 40-byte header, or inside a longer one
  std::optional<std::uint32_t> PixelOffset;  // default: right after the palette
  std::vector<std::uint8_t> Pixels;          // as stored
};

std::vector<std::uint8_t> BuildBmp(const TBmpLayout& layout);

// Pixel rows as stored: value(x, y) with y counted from the top, packed at bitCount bits (16 and
// 32 little-endian, 24 as blue, green, red), each row padded to 4 bytes, the bottom row first
// unless topDown.
using TPixelValue = std::function<std::uint32_t(std::int32_t x, std::int32_t y)>;
std::vector<std::uint8_t> PackRows(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                   bool topDown, const TPixelValue& value);

struct TProbe {
  std::int32_t X = 0;
  std::int32_t Y = 0;         // from the top
  std::uint32_t Colour = 0;   // 0xFFRRGGBB
};

struct TFixture {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  TBmpError Error = TBmpError::None;  // None: decodable
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string Depth;
  std::vector<TProbe> Probes;
};

std::vector<TFixture> BitmapFixtures();

} // namespace valtura::test
