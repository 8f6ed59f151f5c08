/*
 * Builds BMP files in memory and the table of fixtures the bitmap tests decode. BuildBmp writes
 * the 14-byte file header, an info header of the layout's size with any masks, the palette and the
 * pixel bytes, then patches in the pixel offset and the file size. PackRows packs per-pixel values
 * into padded rows, top-down or bottom-up. Good fixtures carry the expected size, depth text and
 * probe colours, while Bad ones carry only the expected error. BitmapFixtures appends the groups
 * in a fixed order, which tests rely on when they pick fixtures by position.
 */
#include "tests/bitmap/BmpFixtures.h"

namespace valtura::test {

namespace {

// Writes the low 16 bits of v, low byte first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}

// Overwrites four bytes at `at`, low byte first, so fields can be patched after the rest is
// written.
void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Adds the full alpha byte that decoded pixels carry.
constexpr std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// Distinct colours for palette entries.
std::uint32_t PaletteColour(std::uint32_t i) {
  return ((i * 37 + 11) & 0xFF) << 16 | ((i * 91 + 7) & 0xFF) << 8 | ((i * 13 + 200) & 0xFF);
}

std::vector<std::uint32_t> MakePalette(std::uint32_t count) {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < count; ++i)
    palette.push_back(PaletteColour(i));
  return palette;
}

TFixture Good(std::string name, const TBmpLayout& layout, std::string depth, std::vector<TProbe> probes) {
  // The expected height is the absolute value, as the decoder reports it for top-down files.
  return {std::move(name), BuildBmp(layout), TBmpError::None, layout.Width, layout.Height < 0 ? -layout.Height : layout.Height,
          std::move(depth), std::move(probes)};
}

TFixture Bad(std::string name, std::vector<std::uint8_t> bytes, TBmpError error) {
  // A failing fixture expects no size, no depth text and no probes.
  return {std::move(name), std::move(bytes), error, 0, 0, "", {}};
}

TFixture Bad(std::string name, const TBmpLayout& layout, TBmpError error) {
  return Bad(std::move(name), BuildBmp(layout), error);
}

// A paletted picture whose pixel (x, y) has index (x + 3y) mod 2^bitCount.
TBmpLayout Paletted(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
  TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = bitCount;
  layout.Palette = MakePalette(1u << bitCount);
  // The mask keeps each index inside the palette: at 1 bit, pixel (x, y) gets (x + 3y) & 1.
  const std::uint32_t mask = (1u << bitCount) - 1;
  layout.Pixels = PackRows(width, height < 0 ? -height : height, bitCount, height < 0,
                         [mask](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + 3 * y) & mask; });
  return layout;
}

std::uint32_t PalettedColour(std::int32_t x, std::int32_t y, std::uint16_t bitCount) {
  // Repeats the index that Paletted uses, so each probe knows the colour the decoder should
  // produce.
  return Opaque(PaletteColour(static_cast<std::uint32_t>(x + 3 * y) & ((1u << bitCount) - 1)));
}

std::uint32_t Rgb24(std::int32_t x, std::int32_t y) {
  // Red comes from x, green from y, and blue is fixed: (3, 0) gives red 180, green 0, blue 0x33.
  return static_cast<std::uint32_t>(x * 60 % 256) << 16 | static_cast<std::uint32_t>(y * 80 % 256) << 8 | 0x33;
}

TBmpLayout Direct24(std::int32_t width, std::int32_t height) {
  TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = 24;
  layout.Pixels = PackRows(width, height < 0 ? -height : height, 24, height < 0, Rgb24);
  return layout;
}

TBmpLayout Direct16(std::int32_t width, std::vector<std::uint32_t> values, std::uint32_t compression,
                  std::vector<std::uint32_t> masks, std::uint32_t headerSize = 40) {
  TBmpLayout layout;
  layout.HeaderSize = headerSize;
  layout.Width = width;
  // `values` lists the pixels row by row from the top, and its length must be a multiple of width;
  // the rows are still written bottom-up.
  layout.Height = static_cast<std::int32_t>(values.size()) / width;
  layout.BitCount = 16;
  layout.Compression = compression;
  layout.Masks = std::move(masks);
  layout.Pixels = PackRows(width, layout.Height, 16, false, [&values, width](std::int32_t x, std::int32_t y) {
    return values[static_cast<std::size_t>(y * width + x)];
  });
  return layout;
}

TBmpLayout Rle(std::int32_t width, std::int32_t height, std::uint32_t compression, std::vector<std::uint8_t> stream) {
  TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  // The bit count follows the compression, and all 16 indices an RLE4 stream can hold have a
  // palette entry.
  layout.BitCount = compression == Compression::Rle4 ? 4 : 8;
  layout.Compression = compression;
  layout.Palette = MakePalette(16);
  layout.Pixels = std::move(stream);
  return layout;
}

// The colour a decoder gives for palette entry `index`.
std::uint32_t Pal(std::uint32_t index) { return Opaque(PaletteColour(index)); }
constexpr std::uint32_t Black = 0xFF000000u;

void AddDepthClasses(std::vector<TFixture>& all) {
  all.push_back(Good("1bit", Paletted(8, 3, 1), "1bit",
                     {{0, 0, PalettedColour(0, 0, 1)}, {1, 0, PalettedColour(1, 0, 1)}, {7, 2, PalettedColour(7, 2, 1)}}));
  all.push_back(Good("2bit", Paletted(5, 2, 2), "andere",
                     {{0, 0, PalettedColour(0, 0, 2)}, {3, 0, PalettedColour(3, 0, 2)}, {4, 1, PalettedColour(4, 1, 2)}}));
  all.push_back(Good("4bit", Paletted(7, 3, 4), "4bit",
                     {{1, 0, PalettedColour(1, 0, 4)}, {6, 2, PalettedColour(6, 2, 4)}, {5, 1, PalettedColour(5, 1, 4)}}));
  all.push_back(Good("8bit", Paletted(5, 4, 8), "8bit",
                     {{0, 0, PalettedColour(0, 0, 8)}, {4, 3, PalettedColour(4, 3, 8)}, {2, 1, PalettedColour(2, 1, 8)}}));
  // 5-5-5 channels stretch to 8 bits: 16 of 31 gives 132.
  all.push_back(Good("15bit", Direct16(3, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x8000}, 0, {}), "15bit",
                     {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}, {2, 0, 0xFF0000FF}, {0, 1, 0xFFFFFFFF}, {1, 1, 0xFF848484},
                      {2, 1, Black}}));
  // At 5-6-5, green 0x0400 is 32 of 63, which stretches to 130 (0x82), while full channels give
  // 255.
  all.push_back(Good("16bit-565", Direct16(3, {0xF800, 0x07E0, 0x0400}, 3, {0xF800, 0x07E0, 0x001F}), "16bit",
                     {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}, {2, 0, 0xFF008200}}));
  // 5-5-5 masks given as bit fields produce a different depth text from plain 15-bit pixels.
  all.push_back(Good("16bit-555-fields", Direct16(2, {0x7C00, 0x03E0}, 3, {0x7C00, 0x03E0, 0x001F}), "andere",
                     {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}}));
  all.push_back(Good("24bit", Direct24(4, 3), "24bit",
                     {{0, 0, Opaque(Rgb24(0, 0))}, {3, 0, Opaque(Rgb24(3, 0))}, {2, 2, Opaque(Rgb24(2, 2))}}));

  // The fourth byte of a 32-bit pixel without bit fields is unused.
  TBmpLayout rgb32;
  rgb32.Width = 3;
  rgb32.Height = 2;
  rgb32.BitCount = 32;
  // The top byte 0x77 is set in every pixel and must not reach the result: (2, 1) has red 140,
  // green 90 and blue 5, so it reads 0xFF8C5A05.
  rgb32.Pixels = PackRows(3, 2, 32, false, [](std::int32_t x, std::int32_t y) {
    return 0x77000000u | static_cast<std::uint32_t>(x * 70) << 16 | static_cast<std::uint32_t>(y * 90) << 8 | 5;
  });
  all.push_back(Good("32bit", rgb32, "32bit", {{0, 0, 0xFF000005}, {2, 1, 0xFF8C5A05}}));

  TBmpLayout fields32 = rgb32;
  fields32.HeaderSize = 124;
  fields32.Compression = Compression::BitFields;
  fields32.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};  // red and blue swapped
  // The red mask takes the low byte, 5, and the blue mask the third byte, 140, so (2, 1) reads
  // 0xFF055A8C.
  all.push_back(Good("32bit-fields-v5", fields32, "andere", {{0, 0, 0xFF050000}, {2, 1, 0xFF055A8C}}));

  // Bottom row: a run of 5 of index 1, then end of line. Top row: a run of 2 of index 2, then an
  // absolute run of indices 3, 4, 5 padded by one byte to an even length, end of line, and end of
  // picture.
  all.push_back(Good("rle8", Rle(5, 2, Compression::Rle8, {5, 1, 0, 0, 2, 2, 0, 3, 3, 4, 5, 0, 0, 0, 0, 1}), "Ger\xC3\xA4t",
                     {{0, 1, Pal(1)}, {4, 1, Pal(1)}, {1, 0, Pal(2)}, {2, 0, Pal(3)}, {4, 0, Pal(5)}}));
  // Bottom row: 5 pixels alternating nibbles 1 and 2. Top row: an absolute run of 3 nibbles in two
  // bytes, which needs no padding, then end of picture, so pixel 3 stays black.
  all.push_back(Good("rle4", Rle(5, 2, Compression::Rle4, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}), "Ger\xC3\xA4t",
                     {{0, 1, Pal(1)}, {1, 1, Pal(2)}, {4, 1, Pal(1)}, {0, 0, Pal(3)}, {2, 0, Pal(5)}, {3, 0, Black}}));
}

void AddHeaderForms(std::vector<TFixture>& all) {
  TBmpLayout os2 = Paletted(4, 2, 8);
  // BuildBmp writes a 12-byte header with width, height, planes and bit count in 16 bits each, and
  // three-byte palette entries.
  os2.HeaderSize = 12;
  all.push_back(Good("os2-8bit", os2, "8bit", {{0, 0, PalettedColour(0, 0, 8)}, {3, 1, PalettedColour(3, 1, 8)}}));
  TBmpLayout os2Mono = Paletted(9, 2, 1);
  os2Mono.HeaderSize = 12;
  all.push_back(Good("os2-1bit", os2Mono, "1bit", {{8, 0, PalettedColour(8, 0, 1)}, {0, 1, PalettedColour(0, 1, 1)}}));
  TBmpLayout os2v2 = Paletted(3, 2, 8);
  // BuildBmp puts no masks in a 64-byte header.
  os2v2.HeaderSize = 64;
  all.push_back(Good("os2v2-8bit", os2v2, "8bit", {{2, 1, PalettedColour(2, 1, 8)}}));

  // 52- and 56-byte headers hold their masks inside, and the 56-byte one also holds an alpha mask.
  all.push_back(Good("v2-52-565", Direct16(2, {0xF800, 0x001F}, 3, {0xF800, 0x07E0, 0x001F}, 52), "16bit",
                     {{0, 0, 0xFFFF0000}, {1, 0, 0xFF0000FF}}));
  all.push_back(Good("v3-56-555", Direct16(2, {0x7C00, 0x001F}, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, 56), "andere",
                     {{0, 0, 0xFFFF0000}, {1, 0, 0xFF0000FF}}));
  // Masks inside a longer header count only with bit fields.
  all.push_back(Good("v4-108-rgb16", Direct16(2, {0x7C00, 0x03E0}, 0, {0xF800, 0x07E0, 0x001F, 0}, 108), "15bit",
                     {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}}));
  TBmpLayout v4 = Direct24(3, 2);
  v4.HeaderSize = 108;
  all.push_back(Good("v4-108-24bit", v4, "24bit", {{2, 1, Opaque(Rgb24(2, 1))}}));

  // A negative height stores the rows top-down, and the expected height is 3.
  all.push_back(Good("top-down-24bit", Direct24(3, -3), "24bit",
                     {{0, 0, Opaque(Rgb24(0, 0))}, {2, 0, Opaque(Rgb24(2, 0))}, {1, 2, Opaque(Rgb24(1, 2))}}));
  all.push_back(Good("top-down-4bit", Paletted(5, -2, 4), "4bit", {{0, 0, PalettedColour(0, 0, 4)}, {4, 1, PalettedColour(4, 1, 4)}}));
}

void AddRowPadding(std::vector<TFixture>& all) {
  // Widths 124 to 126 leave different padding at the end of a row: at 24 bits they take 372, 375
  // and 378 bytes, padded by 0, 1 and 2; at 1 bit, 125 pixels take 16 bytes with 3 bits spare.
  for (const std::int32_t width : {124, 125, 126}) {
    for (const std::uint16_t bits : {1, 4, 8}) {
      // The probes sit in the last column and the last row, where padding mistakes show.
      all.push_back(Good("padding-" + std::to_string(bits) + "bit-" + std::to_string(width), Paletted(width, 3, bits),
                         bits == 1 ? "1bit" : bits == 4 ? "4bit" : "8bit",
                         {{width - 1, 0, PalettedColour(width - 1, 0, bits)},
                          {0, 2, PalettedColour(0, 2, bits)},
                          {width - 1, 2, PalettedColour(width - 1, 2, bits)}}));
    }
    all.push_back(Good("padding-24bit-" + std::to_string(width), Direct24(width, 3), "24bit",
                       {{width - 1, 0, Opaque(Rgb24(width - 1, 0))}, {0, 2, Opaque(Rgb24(0, 2))},
                        {width - 1, 2, Opaque(Rgb24(width - 1, 2))}}));
  }
}

void AddPalettes(std::vector<TFixture>& all) {
  // Builds a one-row 8-bit picture from the given indices, palette and colours-used field.
  auto indexed = [](std::vector<std::uint32_t> indices, std::vector<std::uint32_t> palette, std::uint32_t used) {
    TBmpLayout layout;
    layout.Width = static_cast<std::int32_t>(indices.size());
    layout.BitCount = 8;
    layout.ColoursUsed = used;
    layout.Palette = std::move(palette);
    layout.Pixels = PackRows(layout.Width, 1, 8, false, [indices](std::int32_t x, std::int32_t) {
      return indices[static_cast<std::size_t>(x)];
    });
    return layout;
  };
  // Indices 5 and 255 lie past the two entries and decode black.
  all.push_back(Good("palette-shorter-than-indices", indexed({0, 1, 5, 255}, MakePalette(2), 2), "8bit",
                     {{0, 0, Pal(0)}, {1, 0, Pal(1)}, {2, 0, Black}, {3, 0, Black}}));
  // The header names 256 entries, but only 3 fit before the pixels.
  all.push_back(Good("palette-named-beyond-pixels", indexed({2, 3}, MakePalette(3), 256), "8bit",
                     {{0, 0, Pal(2)}, {1, 0, Black}}));
  // A colours-used field of 0 means the full count for 8 bits, 256, and is cut the same way to the
  // 3 entries present.
  all.push_back(Good("palette-default-size-cut", indexed({2, 3}, MakePalette(3), 0), "8bit", {{0, 0, Pal(2)}, {1, 0, Black}}));
  // More than 256 named: 256 read, the rest ignored.
  TBmpLayout many = indexed({255, 0}, MakePalette(300), 300);
  all.push_back(Good("palette-named-over-256", many, "8bit", {{0, 0, Pal(255)}, {1, 0, Pal(0)}}));
}

void AddRunLengthCases(std::vector<TFixture>& all) {
  const std::string device = "Ger\xC3\xA4t";
  // Stream rows go from the bottom: stream row r is picture row height-1-r.
  all.push_back(Good("rle8-delta", Rle(6, 4, Compression::Rle8, {2, 1, 0, 2, 2, 1, 2, 2, 0, 1}), device,
                     {{0, 3, Pal(1)}, {2, 3, Black}, {3, 2, Black}, {4, 2, Pal(2)}, {5, 2, Pal(2)}, {0, 0, Black}}));
  // The run of 10 is clipped at width 3 instead of wrapping into the next row, which starts with
  // its own run.
  all.push_back(Good("rle8-run-overruns-row", Rle(3, 2, Compression::Rle8, {10, 1, 0, 0, 1, 2, 0, 0, 0, 1}), device,
                     {{2, 1, Pal(1)}, {0, 0, Pal(2)}, {1, 0, Black}}));
  // Five absolute indices plus a padding byte; the two past the width are dropped.
  all.push_back(Good("rle8-absolute-overruns-row", Rle(3, 2, Compression::Rle8, {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 1, 6, 0, 1}),
                     device, {{0, 1, Pal(1)}, {2, 1, Pal(3)}, {0, 0, Pal(6)}, {1, 0, Black}}));
  // End of picture after the bottom row leaves both upper rows black, and the run after it is
  // never read.
  all.push_back(Good("rle8-early-end", Rle(4, 3, Compression::Rle8, {4, 1, 0, 1, 4, 2}), device,
                     {{3, 2, Pal(1)}, {0, 1, Black}, {3, 0, Black}}));
  // A delta past the row's end or below the last row ends the picture; what follows is ignored.
  all.push_back(Good("rle8-delta-leaves-row", Rle(4, 2, Compression::Rle8, {1, 1, 0, 2, 10, 0, 4, 2, 0, 1}), device,
                     {{0, 1, Pal(1)}, {1, 1, Black}, {0, 0, Black}}));
  // The delta moves 5 rows down in a 2-row picture.
  all.push_back(Good("rle8-delta-leaves-picture", Rle(4, 2, Compression::Rle8, {1, 1, 0, 2, 0, 5, 4, 2, 0, 1}), device,
                     {{0, 1, Pal(1)}, {0, 0, Black}}));
  // The stream stops after filling the last row, with no end-of-picture mark, and still decodes.
  all.push_back(Good("rle8-last-row-without-end", Rle(2, 2, Compression::Rle8, {2, 1, 0, 0, 2, 3}), device,
                     {{0, 1, Pal(1)}, {1, 0, Pal(3)}}));
  // RLE8 under the 64-byte header.
  TBmpLayout os2v2Rle = Rle(2, 1, Compression::Rle8, {1, 4, 1, 5, 0, 1});
  os2v2Rle.HeaderSize = 64;
  all.push_back(Good("os2v2-rle8", os2v2Rle, device, {{0, 0, Pal(4)}, {1, 0, Pal(5)}}));
  // With a negative height the first stream row is picture row 0.
  all.push_back(Good("rle8-top-down", Rle(2, -2, Compression::Rle8, {2, 1, 0, 0, 2, 3, 0, 1}), device,
                     {{0, 0, Pal(1)}, {1, 1, Pal(3)}}));
  // Index 200 is past the 16 entries and decodes black.
  all.push_back(Good("rle8-index-beyond-palette", Rle(2, 1, Compression::Rle8, {1, 200, 1, 15, 0, 1}), device,
                     {{0, 0, Black}, {1, 0, Pal(15)}}));
  // Five nibbles take three bytes and a padding byte.
  all.push_back(Good("rle4-absolute-odd", Rle(6, 1, Compression::Rle4, {0, 5, 0x12, 0x34, 0x50, 0xFF, 1, 0x70, 0, 1}),
                     device, {{0, 0, Pal(1)}, {3, 0, Pal(4)}, {4, 0, Pal(5)}, {5, 0, Pal(7)}}));
  // Nine alternating nibbles are clipped at width 3 to indices 10, 11, 10.
  all.push_back(Good("rle4-run-overruns-row", Rle(3, 2, Compression::Rle4, {9, 0xAB, 0, 0, 0, 1}), device,
                     {{0, 1, Pal(10)}, {1, 1, Pal(11)}, {2, 1, Pal(10)}, {0, 0, Black}}));

  // The first row ends with end of line, then the stream stops with two rows unset; unlike the
  // last-row case above, this is Truncated.
  all.push_back(Bad("rle8-stream-ends-early", BuildBmp(Rle(4, 3, Compression::Rle8, {4, 1, 0, 0})), TBmpError::Truncated));
  // An absolute run of 5 with only two index bytes present.
  all.push_back(Bad("rle8-absolute-cut", BuildBmp(Rle(8, 1, Compression::Rle8, {0, 5, 1, 2})), TBmpError::Truncated));
  // A delta whose second byte is missing.
  all.push_back(Bad("rle8-delta-cut", BuildBmp(Rle(8, 2, Compression::Rle8, {0, 2, 1})), TBmpError::Truncated));
  all.push_back(Bad("rle8-empty-stream", BuildBmp(Rle(8, 2, Compression::Rle8, {})), TBmpError::Truncated));
}

void AddUndecodable(std::vector<TFixture>& all) {
  // The base for the damaged forms is a valid 5x5 24-bit file whose rows each take 16 padded
  // bytes.
  const std::vector<std::uint8_t> good = BuildBmp(Direct24(5, 5));

  std::vector<std::uint8_t> notBm = good;
  // Only the second signature byte changes.
  notBm[1] = 'A';
  all.push_back(Bad("not-bm", notBm, TBmpError::NotBitmap));
  // An empty file has no signature and counts as not a bitmap, while a file that starts with the
  // signature but stops short counts as truncated.
  all.push_back(Bad("empty", std::vector<std::uint8_t>{}, TBmpError::NotBitmap));
  all.push_back(Bad("bm-only", std::vector<std::uint8_t>{'B', 'M', 0, 0, 0}, TBmpError::Truncated));
  all.push_back(Bad("header-cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), TBmpError::Truncated));
  std::vector<std::uint8_t> cut = good;
  cut.pop_back();
  all.push_back(Bad("truncated-24bit", cut, TBmpError::Truncated));
  all.push_back(Bad("headers-without-pixels", std::vector<std::uint8_t>(good.begin(), good.begin() + 54),
                    TBmpError::Truncated));
  std::vector<std::uint8_t> farOffset = good;
  // Offset 10 is the pixel-offset field; pointing it past the end gives Truncated, not BadOffset.
  Set32(farOffset, 10, 100000);
  all.push_back(Bad("offset-beyond-file", farOffset, TBmpError::Truncated));

  // Each variant is the valid 5x5 24-bit layout with one change.
  auto variant = [](auto change) {
    TBmpLayout layout = Direct24(5, 5);
    change(layout);
    return layout;
  };
  all.push_back(Bad("header-20", variant([](TBmpLayout& s) { s.HeaderSize = 20; }), TBmpError::UnknownHeader));
  all.push_back(Bad("planes-2", variant([](TBmpLayout& s) { s.Planes = 2; }), TBmpError::BadPlanes));
  all.push_back(Bad("planes-0", variant([](TBmpLayout& s) { s.Planes = 0; }), TBmpError::BadPlanes));
  all.push_back(Bad("bitcount-3", variant([](TBmpLayout& s) { s.BitCount = 3; }), TBmpError::Unsupported));
  all.push_back(Bad("bitcount-0", variant([](TBmpLayout& s) { s.BitCount = 0; }), TBmpError::Unsupported));
  all.push_back(Bad("jpeg", variant([](TBmpLayout& s) { s.Compression = 4; }), TBmpError::Unsupported));
  all.push_back(Bad("png", variant([](TBmpLayout& s) { s.Compression = 5; }), TBmpError::Unsupported));
  all.push_back(Bad("alpha-bitfields", variant([](TBmpLayout& s) { s.Compression = 6; }), TBmpError::Unsupported));
  // Bit fields are refused at 24 bits.
  all.push_back(Bad("bitfields-24bit", variant([](TBmpLayout& s) {
                      s.Compression = 3;
                      s.Masks = {0xFF0000, 0xFF00, 0xFF};
                    }),
                    TBmpError::Unsupported));
  // Compression 1 at 4 bits and 2 at 8 bits pair each run-length form with the other's depth.
  all.push_back(Bad("rle8-at-4bit", variant([](TBmpLayout& s) {
                      s.BitCount = 4;
                      s.Compression = 1;
                    }),
                    TBmpError::Unsupported));
  all.push_back(Bad("rle4-at-8bit", variant([](TBmpLayout& s) {
                      s.BitCount = 8;
                      s.Compression = 2;
                    }),
                    TBmpError::Unsupported));
  // Under the 64-byte header, compression 3 is refused at 1 bit and, below, at 16 bits, so it is
  // not read as bit fields there.
  all.push_back(Bad("os2v2-huffman", variant([](TBmpLayout& s) {
                      s.HeaderSize = 64;
                      s.BitCount = 1;
                      s.Compression = 3;
                    }),
                    TBmpError::Unsupported));
  all.push_back(Bad("os2v2-compression-3-at-16bit", variant([](TBmpLayout& s) {
                      s.HeaderSize = 64;
                      s.BitCount = 16;
                      s.Compression = 3;
                    }),
                    TBmpError::Unsupported));
  all.push_back(Bad("os2v2-rle24", variant([](TBmpLayout& s) {
                      s.HeaderSize = 64;
                      s.Compression = 4;
                    }),
                    TBmpError::Unsupported));
  all.push_back(Bad("width-0", variant([](TBmpLayout& s) { s.Width = 0; }), TBmpError::BadSize));
  all.push_back(Bad("width-negative", variant([](TBmpLayout& s) { s.Width = -5; }), TBmpError::BadSize));
  all.push_back(Bad("height-0", variant([](TBmpLayout& s) { s.Height = 0; }), TBmpError::BadSize));
  // INT32_MIN has no positive counterpart and is refused as a bad size.
  all.push_back(Bad("height-int-min", variant([](TBmpLayout& s) { s.Height = INT32_MIN; }), TBmpError::BadSize));
  all.push_back(Bad("os2-width-0", variant([](TBmpLayout& s) {
                      s.HeaderSize = 12;
                      s.Width = 0;
                    }),
                    TBmpError::BadSize));
  // A picture this large is refused as too large, even in a file far too short for it.
  all.push_back(Bad("huge-24bit", variant([](TBmpLayout& s) {
                      s.Width = 3000000;
                      s.Height = 2000000;
                    }),
                    TBmpError::TooLarge));
  // The same dimensions under RLE8, stored top-down, are refused even though the stream is only
  // two bytes.
  all.push_back(Bad("huge-rle8", Rle(3000000, -2000000, Compression::Rle8, {0, 1}), TBmpError::TooLarge));
  // A header may claim any size; an end-of-bitmap mark would leave it all black. Beyond a small
  // picture the stream must be able to set the pixels it claims.
  all.push_back(Bad("rle8-claims-more-than-its-stream-sets", Rle(16384, 16384, Compression::Rle8, {0, 1}),
                    TBmpError::ShortStream));
  all.push_back(Bad("rle4-claims-more-than-its-stream-sets", Rle(16384, -16384, Compression::Rle4, {0, 1}),
                    TBmpError::ShortStream));
  // 1024x1024 with only an end mark decodes all black, while 1025x1024 is refused, so the count of
  // pixels a stream may leave unset lies from 1048576 up to below 1049600.
  all.push_back(Bad("rle8-just-beyond-what-may-be-skipped", Rle(1025, 1024, Compression::Rle8, {0, 1}),
                    TBmpError::ShortStream));
  all.push_back(Good("rle8-small-picture-left-black", Rle(1024, 1024, Compression::Rle8, {0, 1}),
                     "Ger\xC3\xA4t", {{0, 0, Black}, {1023, 1023, Black}}));
  // 10000x10000 is not refused as too large here, so the short file gives Truncated.
  all.push_back(Bad("large-in-small-file", variant([](TBmpLayout& s) {
                      s.Width = 10000;
                      s.Height = 10000;
                    }),
                    TBmpError::Truncated));
  // One row of INT32_MAX pixels is too large even though the height is 1.
  all.push_back(Bad("widest-row-in-small-file", variant([](TBmpLayout& s) {
                      s.Width = INT32_MAX;
                      s.Height = 1;
                    }),
                    TBmpError::TooLarge));
  // A pixel offset of 20 points inside the headers.
  all.push_back(Bad("offset-inside-header", variant([](TBmpLayout& s) { s.PixelOffset = 20; }), TBmpError::BadOffset));
  // BuildBmp puts the masks after a 40-byte header, so offset 54 points at the masks instead of
  // past them.
  all.push_back(Bad("bitfield-masks-overlap-pixels", variant([](TBmpLayout& s) {
                      s.BitCount = 16;
                      s.Compression = 3;
                      s.Masks = {0xF800, 0x07E0, 0x001F};
                      s.PixelOffset = 54;
                    }),
                    TBmpError::BadOffset));
}

} // namespace

std::vector<std::uint8_t> PackRows(std::int32_t width, std::int32_t height, std::uint16_t bitCount, bool topDown,
                                   const TPixelValue& value) {
  // Rows are padded to whole 32-bit words: width 5 at 24 bits is 120 bits, rounded to 128, or 16
  // bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  // The rows start zero-filled, so sub-byte pixels can be ORed in.
  std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height));
  for (std::int32_t fileRow = 0; fileRow < height; ++fileRow) {
    // Bottom-up files store picture row height - 1 first.
    const std::int32_t y = topDown ? fileRow : height - 1 - fileRow;
    std::uint8_t* row = out.data() + static_cast<std::size_t>(fileRow) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
      switch (bitCount) {
      case 1: case 2: case 4: case 8:
        // Sub-byte pixels fill each byte from its high bits: at 4 bits, x = 1 starts at bit 4 and
        // shifts by 8 - 4 - 4 = 0, into the low nibble. Values must fit in bitCount bits, or they
        // spill into the neighbouring pixel's bits.
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bitCount - bit % 8));
        break;
      default:
        // Wider pixels are written low byte first: 2, 3 or 4 bytes for 16, 24 or 32 bits.
        for (std::size_t i = 0; i < bitCount / 8u; ++i)
          row[bit / 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> BuildBmp(const TBmpLayout& layout) {
  std::vector<std::uint8_t> out{'B', 'M'};
  Put32(out, 0);  // file size, set below
  Put32(out, 0);
  Put32(out, 0);  // pixel offset, set below
  Put32(out, layout.HeaderSize);
  // The 12-byte header stores each of its fields in 16 bits.
  if (layout.HeaderSize == 12) {
    Put16(out, static_cast<std::uint32_t>(layout.Width));
    Put16(out, static_cast<std::uint32_t>(layout.Height));
    Put16(out, layout.Planes);
    Put16(out, layout.BitCount);
  } else {
    Put32(out, static_cast<std::uint32_t>(layout.Width));
    Put32(out, static_cast<std::uint32_t>(layout.Height));
    Put16(out, layout.Planes);
    Put16(out, layout.BitCount);
    Put32(out, layout.Compression);
    // The image-size field holds the count of pixel bytes.
    Put32(out, static_cast<std::uint32_t>(layout.Pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, layout.ColoursUsed);
    Put32(out, 0);
    // Masks go inside headers of 52 bytes or more, except the 64-byte one, which carries none.
    const bool masksInside = layout.HeaderSize >= 52 && layout.HeaderSize != 64;
    if (masksInside)
      for (const std::uint32_t mask : layout.Masks)
        Put32(out, mask);
    // Resizing pads the header with zeros to its declared size, or cuts off masks that do not fit:
    // a 52-byte header keeps 40 bytes of fields plus three masks.
    out.resize(14 + layout.HeaderSize);
    // A 40-byte header takes its masks after it, before the palette.
    if (layout.HeaderSize == 40)
      for (const std::uint32_t mask : layout.Masks)
        Put32(out, mask);
  }
  for (const std::uint32_t colour : layout.Palette) {
    out.push_back(static_cast<std::uint8_t>(colour));
    out.push_back(static_cast<std::uint8_t>(colour >> 8));
    out.push_back(static_cast<std::uint8_t>(colour >> 16));
    // Palette entries are blue, green and red, plus a zero byte except with the 12-byte header.
    if (layout.HeaderSize != 12)
      out.push_back(0);
  }
  // Without an explicit offset the pixels start right after the palette. A larger offset pads with
  // zeros, while a smaller one changes only the field, and the pixels still follow the palette.
  const std::uint32_t offset = layout.PixelOffset.value_or(static_cast<std::uint32_t>(out.size()));
  if (offset > out.size())
    out.resize(offset);
  Set32(out, 10, offset);
  out.insert(out.end(), layout.Pixels.begin(), layout.Pixels.end());
  // The file-size field is set last, once the length is known.
  Set32(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

std::vector<TFixture> BitmapFixtures() {
  std::vector<TFixture> all;
  // The groups are appended in this order, so "1bit" comes first and "8bit" fourth, the positions
  // the tests use.
  AddDepthClasses(all);
  AddHeaderForms(all);
  AddRowPadding(all);
  AddPalettes(all);
  AddRunLengthCases(all);
  AddUndecodable(all);
  return all;
}

} // namespace valtura::test
