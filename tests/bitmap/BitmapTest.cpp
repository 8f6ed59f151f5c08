// The decoder against the fixture table, the fit and the scaling, and what it reads and allocates.

#include "bitmap/Bitmap.h"
#include "platform/FileReader.h"
#include "selection/ImageEntry.h"
#include "tests/bitmap/BmpFixtures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace valtura {

namespace test {
// Test names and failures show the fixture's name, not its bytes.
void PrintTo(const TFixture& fixture, std::ostream* out) { *out << fixture.Name; }
} // namespace test

namespace {

using test::BitmapFixtures;
using test::TFixture;

// Builds the reference a thumbnail must equal: a white cell with the decoded picture drawn into
// its fit rectangle.
TPixelImage ExpectedThumbnail(const TPixelImage& picture, std::int32_t cellWidth, std::int32_t cellHeight) {
  TPixelImage cell = MakeFilledImage(cellWidth, cellHeight, WhitePixel);
  DrawScaled(picture, cell, FitRect(picture.Width, picture.Height, cellWidth, cellHeight));
  return cell;
}

// Decoding and thumbnails of one file must agree: the same verdict, and a cell that is exactly
// the scaled drawing of the decoded picture.
void ExpectThumbnailsMatchDecode(std::span<const std::uint8_t> bytes) {
  // The same source is read again for each thumbnail size after the full decode.
  TMemorySource source(bytes);
  const auto decoded = DecodeBitmap(source);
  // The sizes cover an exact square, small and lopsided cells, a cell larger than most fixtures, a
  // single pixel and a zero-width cell.
  for (const auto& [w, h] : {std::pair{32, 32}, {7, 5}, {3, 40}, {200, 150}, {1, 1}, {0, 5}}) {
    const auto thumbnail = MakeThumbnail(source, w, h);
    // A thumbnail must end with the same error as the decode, so even a zero-width cell of a good
    // file must succeed.
    ASSERT_EQ(thumbnail.Error(), decoded.Error()) << w << "x" << h;
    if (!decoded)
      continue;
    const TPixelRect fit = FitRect(decoded->Info.Width, decoded->Info.Height, w, h);
    EXPECT_EQ(thumbnail->DrawRect, fit);
    ASSERT_EQ(thumbnail->Cell, ExpectedThumbnail(decoded->Image, w, h)) << w << "x" << h;
    // On a screen of twice the density: twice the pixels, and the picture covers the same part of
    // the cell as at the logical size (not the fit of a cell twice as large, which rounds apart).
    const auto dense = MakeThumbnail(source, w, h, 2.0);
    ASSERT_TRUE(dense);
    const TPixelRect doubled{0, 0, 2 * fit.Right, 2 * fit.Bottom};
    EXPECT_EQ(dense->DrawRect, doubled) << w << "x" << h;
    // max(w, 0) keeps the expected cell size non-negative; for the 0x5 cell the expected cell is 0
    // by 10.
    TPixelImage expected = MakeFilledImage(2 * std::max(w, 0), 2 * std::max(h, 0), WhitePixel);
    DrawScaled(decoded->Image, expected, doubled);
    ASSERT_EQ(dense->Cell, expected) << w << "x" << h << " at 2x";
  }
}

class BitmapFixtureTest : public ::testing::TestWithParam<TFixture> {};

TEST_P(BitmapFixtureTest, DecodesAsTheTableSays) {
  const TFixture& fixture = GetParam();
  TMemorySource source(fixture.Bytes);
  const auto decoded = DecodeBitmap(source);
  // On a mismatch the error text is printed, so the failure names the decoder's verdict.
  ASSERT_EQ(decoded.Error(), fixture.Error) << BmpErrorText(decoded.Error());
  if (!decoded)
    return;
  EXPECT_EQ(decoded->Info.Width, fixture.Width);
  EXPECT_EQ(decoded->Info.Height, fixture.Height);
  // The size text is width, "x", height, for example "4x3" for the 24-bit fixture.
  EXPECT_EQ(SizeText(decoded->Info), std::to_string(fixture.Width) + "x" + std::to_string(fixture.Height));
  EXPECT_EQ(ColourDepthText(decoded->Info), fixture.Depth);
  ASSERT_EQ(decoded->Image.Width, fixture.Width);
  ASSERT_EQ(decoded->Image.Height, fixture.Height);
  // Each probe checks the colour of one pixel, with y counted from the top of the picture.
  for (const test::TProbe& probe : fixture.Probes)
    EXPECT_EQ(decoded->Image.At(probe.X, probe.Y), probe.Colour)
        << std::hex << "at " << std::dec << probe.X << "," << probe.Y;
}

TEST_P(BitmapFixtureTest, ThumbnailsAreTheScaledPicture) {
  ExpectThumbnailsMatchDecode(GetParam().Bytes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BitmapFixtureTest, ::testing::ValuesIn(BitmapFixtures()),
                         [](const ::testing::TestParamInfo<TFixture>& info) {
                           // Test names may only hold letters, digits and underscores, so hyphens
                           // in fixture names become underscores.
                           std::string name = info.param.Name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(BitmapTexts, UndecodedPlaceholdersAndDeviceText) {
  EXPECT_STREQ(UnknownSize, "?x?");
  EXPECT_STREQ(UnknownDepth, "?");
  // The device depth text is compared as its UTF-8 bytes.
  EXPECT_EQ(ColourDepthText(TColourDepth::Device), "Ger\xC3\xA4t");
}

TEST(BitmapGeometry, RoundsHalvesToEven) {
  // Halves go to the even neighbour: 33/2 = 16.5 gives 16, 35/2 = 17.5 gives 18, 3/2 gives 2;
  // other fractions go to the nearest, so 128/3 = 42.67 gives 43 and 100/3 = 33.33 gives 33.
  const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
      {33, 2, 16}, {35, 2, 18}, {1, 2, 0}, {3, 2, 2}, {5, 4, 1}, {7, 4, 2}, {0, 7, 0}, {128, 3, 43}, {100, 3, 33}};
  for (const auto& [numerator, denominator, expected] : cases)
    EXPECT_EQ(DivideRoundHalfEven(numerator, denominator), expected) << numerator << "/" << denominator;
}

TEST(BitmapGeometry, FitKeepsAspectAtTopLeft) {
  struct TCase {
    std::int32_t W, H, CellW, CellH, Right, Bottom;
  };
  // The picture is scaled by the smaller of the two cell ratios and placed at the origin: 640x480
  // in 48x32 is limited by height, 32/480, so its width is 640 * 32 / 480 = 42.67, which rounds to
  // 43. A zero side in either the picture or the cell gives an empty rectangle, and 1x1000 shrinks
  // to zero width.
  const TCase cases[] = {
      {640, 480, 32, 32, 32, 24}, {480, 640, 32, 32, 24, 32}, {64, 33, 32, 32, 32, 16},  // 16.5 -> 16
      {64, 35, 32, 32, 32, 18},                                                           // 17.5 -> 18
      {33, 64, 32, 32, 16, 32},  {640, 480, 48, 32, 43, 32}, {128, 32, 32, 32, 32, 8},
      {64, 64, 32, 32, 32, 32},  {96, 64, 48, 32, 48, 32},   {1, 1000, 32, 32, 0, 32},
      {5, 3, 200, 150, 200, 120}, {0, 5, 32, 32, 0, 0},      {5, 0, 32, 32, 0, 0},
      {5, 5, 32, 0, 0, 0},       {5, 5, 0, 32, 0, 0}};
  for (const TCase& c : cases)
    EXPECT_EQ(FitRect(c.W, c.H, c.CellW, c.CellH), (TPixelRect{0, 0, c.Right, c.Bottom}))
        << c.W << "x" << c.H << " in " << c.CellW << "x" << c.CellH;
}

// Each pixel holds its own row-major index, so a scaled result shows which source pixel each
// target pixel took.
TPixelImage Numbered(std::int32_t width, std::int32_t height) {
  TPixelImage image = MakeFilledImage(width, height, 0);
  for (std::size_t i = 0; i < image.Pixels.size(); ++i)
    image.Pixels[i] = static_cast<std::uint32_t>(i);
  return image;
}

// The centre of each target pixel is mapped back into the source. For 4x4 to 2x2, target (0, 0)
// has centre 0.5, which lands at source 1.0, pixel 1 of row 1, index 5. For 3x1 to 2x1 the centres
// land at 0.75 and 2.25, which gives pixels 0 and 2.
TEST(BitmapGeometry, NearestNeighbourTakesThePixelUnderEachCentre) {
  EXPECT_EQ(ScaleNearest(Numbered(2, 2), 4, 4).Pixels,
            (std::vector<std::uint32_t>{0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3}));
  EXPECT_EQ(ScaleNearest(Numbered(4, 4), 2, 2).Pixels, (std::vector<std::uint32_t>{5, 7, 13, 15}));
  EXPECT_EQ(ScaleNearest(Numbered(3, 1), 2, 1).Pixels, (std::vector<std::uint32_t>{0, 2}));
  EXPECT_EQ(ScaleNearest(Numbered(3, 2), 3, 2), Numbered(3, 2));
  EXPECT_EQ(ScaleNearest(Numbered(3, 2), 0, 7).Pixels.size(), 0u);
}

TEST(BitmapGeometry, DrawingLeavesOutWhatLiesOutsideTheTarget) {
  TPixelImage target = MakeFilledImage(3, 2, WhitePixel);
  DrawScaled(Numbered(2, 2), target, {-2, 1, 2, 5});  // 4x4 rectangle, one quarter inside
  // Only target row 1, columns 0 and 1, lies under the rectangle. These are offsets 2 and 3 into
  // the rectangle, and both map to source column 1 of row 0, value 1.
  EXPECT_EQ(target.Pixels, (std::vector<std::uint32_t>{WhitePixel, WhitePixel, WhitePixel, 1, 1, WhitePixel}));
}

TEST(BitmapGeometry, OversizedCellsAreRefused) {
  // A cell of 65536 by 65536 pixels is refused with invalid_argument, and so is a thumbnail cell
  // of 2^20 by 2^20, even for a good file.
  EXPECT_THROW(MakeFilledImage(1 << 16, 1 << 16, 0), std::invalid_argument);
  std::vector<std::uint8_t> bytes = test::BitmapFixtures().front().Bytes;
  TMemorySource source(bytes);
  EXPECT_THROW(MakeThumbnail(source, 1 << 20, 1 << 20), std::invalid_argument);
}

// A file that is never held in memory: its headers are real, the pixel bytes are a function of
// their offset. It records every read.
class TSyntheticSource final : public IByteSource {
public:
  // `length` is the file size the decoder sees; only the first Head.size() bytes are stored.
  TSyntheticSource(std::vector<std::uint8_t> head, std::uint64_t length) : Head(std::move(head)), Size(length) {}
  std::uint64_t Length() const override { return Size; }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Every request is recorded, including ones that fail.
    Reads.push_back({offset, out.size()});
    // The offset is checked first, so Size - offset cannot wrap; a read that reaches past Size
    // fails whole.
    if (offset > Size || out.size() > Size - offset)
      return false;
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = ByteAt(offset + i);
    return true;
  }
  std::uint8_t ByteAt(std::uint64_t offset) const {
    // Bytes past the headers follow offset * 7 mod 251, so a test can recompute any pixel without
    // holding the file.
    return offset < Head.size() ? Head[offset] : static_cast<std::uint8_t>(offset * 7 % 251);
  }
  // Counts every requested byte, failed reads included.
  std::uint64_t BytesRead() const {
    std::uint64_t total = 0;
    for (const auto& read : Reads)
      total += read.second;
    return total;
  }
  std::vector<std::pair<std::uint64_t, std::size_t>> Reads;

private:
  std::vector<std::uint8_t> Head;
  std::uint64_t Size;
};

TSyntheticSource Synthetic24(std::int32_t width, std::int32_t height, std::uint64_t missing = 0) {
  test::TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  std::vector<std::uint8_t> head = test::BuildBmp(layout);
  // The row stride is width * 3 rounded up to four bytes, so width 5 gives 15, padded to 16. The
  // length is 54 header bytes plus stride times |height|, less `missing` bytes cut from the end.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
  return TSyntheticSource(head, 54 + stride * static_cast<std::uint64_t>(height < 0 ? -height : height) - missing);
}

std::uint32_t Synthetic24Pixel(const TSyntheticSource& source, std::int32_t width, std::int32_t height, std::int32_t x,
                               std::int32_t y) {
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
  // Rows are stored bottom-up, so picture row y sits at file row height - 1 - y; row 0 of a
  // 3000-high picture is file row 2999.
  const std::uint64_t at = 54 + static_cast<std::uint64_t>(height - 1 - y) * stride + static_cast<std::uint64_t>(x) * 3;
  // The three bytes are blue, green and red in file order, and the result is forced opaque.
  return 0xFF000000u | static_cast<std::uint32_t>(source.ByteAt(at + 2)) << 16 |
         static_cast<std::uint32_t>(source.ByteAt(at + 1)) << 8 | source.ByteAt(at);
}

void ExpectSyntheticCell(const TSyntheticSource& source, const TThumbnail& thumbnail, std::int32_t width,
                         std::int32_t height) {
  const TPixelRect& rect = thumbnail.DrawRect;
  for (std::int32_t y = 0; y < thumbnail.Cell.Height; ++y) {
    for (std::int32_t x = 0; x < thumbnail.Cell.Width; ++x) {
      // Inside the drawn rectangle a pixel takes the nearest source pixel on each axis; outside it
      // the cell stays white.
      const bool inside = x < rect.Right && y < rect.Bottom;
      const std::uint32_t expected =
          inside ? Synthetic24Pixel(source, width, height, NearestSource(x, rect.Width(), width),
                                    NearestSource(y, rect.Height(), height))
                 : WhitePixel;
      ASSERT_EQ(thumbnail.Cell.At(x, y), expected) << x << "," << y;
    }
  }
}

// 4000x3000 in a 32x32 cell fits to 32x24, so only one row is read per drawn line. That makes 24
// reads at or past offset 54, and at most 14 + 124 header bytes plus 24 full rows.
TEST(BitmapReading, ThumbnailReadsOnlyHeadersAndSampledRows) {
  TSyntheticSource source = Synthetic24(4000, 3000);
  const auto thumbnail = MakeThumbnail(source, 32, 32);
  ASSERT_TRUE(thumbnail) << BmpErrorText(thumbnail.Error());
  EXPECT_EQ(SizeText(thumbnail->Info), "4000x3000");
  EXPECT_EQ(thumbnail->DrawRect, (TPixelRect{0, 0, 32, 24}));
  ExpectSyntheticCell(source, thumbnail.Value(), 4000, 3000);
  const std::uint64_t rowBytes = 4000 * 3;
  EXPECT_LE(source.BytesRead(), 14 + 124 + 24 * rowBytes);
  std::size_t rowReads = 0;
  for (const auto& [offset, size] : source.Reads)
    if (offset >= 54)
      ++rowReads;
  EXPECT_EQ(rowReads, 24u);
}

// 100000x2000 fits to 32 by 0.64, which rounds to 1. The 300000-byte row is not read whole: every
// pixel read is a single 3-byte pixel.
TEST(BitmapReading, LongRowsAreSampledPixelByPixel) {
  TSyntheticSource source = Synthetic24(100000, 2000);
  const auto thumbnail = MakeThumbnail(source, 32, 32);
  ASSERT_TRUE(thumbnail) << BmpErrorText(thumbnail.Error());
  EXPECT_EQ(thumbnail->DrawRect, (TPixelRect{0, 0, 32, 1}));
  ExpectSyntheticCell(source, thumbnail.Value(), 100000, 2000);
  for (const auto& [offset, size] : source.Reads)
    EXPECT_TRUE(offset < 54 || size == 3u) << offset;
}

// One pixel wide and 100000 high fits to zero width, so nothing is drawn and only the headers are
// read.
TEST(BitmapReading, PictureTooNarrowToShowReadsNoPixels) {
  TSyntheticSource source = Synthetic24(1, 100000);
  const auto thumbnail = MakeThumbnail(source, 32, 32);
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->DrawRect, (TPixelRect{0, 0, 0, 32}));
  EXPECT_EQ(thumbnail->Cell, MakeFilledImage(32, 32, WhitePixel));
  EXPECT_EQ(source.Reads.size(), 1u);  // the headers
}

TEST(BitmapReading, HugeOrTruncatedHeadersAreRefusedFromTheHeadersAlone) {
  test::TBmpLayout huge;
  huge.Width = 3000000;
  huge.Height = 2000000;
  // The headers claim a huge picture in a 1000-byte file; each call must refuse it after a single
  // read of the headers.
  TSyntheticSource hugeSource(test::BuildBmp(huge), 1000);
  EXPECT_EQ(MakeThumbnail(hugeSource, 32, 32).Error(), TBmpError::TooLarge);
  EXPECT_EQ(DecodeBitmap(hugeSource).Error(), TBmpError::TooLarge);
  EXPECT_EQ(hugeSource.Reads.size(), 2u);  // one for the headers, per call

  // The file is one byte short; its length alone shows the pixels cannot all be there, so again
  // each call reads only the headers.
  TSyntheticSource cut = Synthetic24(4000, 3000, 1);
  EXPECT_EQ(MakeThumbnail(cut, 32, 32).Error(), TBmpError::Truncated);
  EXPECT_EQ(DecodeBitmap(cut).Error(), TBmpError::Truncated);
  EXPECT_EQ(cut.Reads.size(), 2u);
}

// Builds an RLE8 stream of encoded runs of 100 pixels, two bytes each (count, index), with every
// row ending in 0 0 and the picture in 0 1. Width 4000 gives 40 runs, 82 bytes a row, and 164000
// bytes over 2000 rows.
std::vector<std::uint8_t> LongRleStream(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> stream;
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t x = 0; x < width; x += 100)
      stream.insert(stream.end(), {100, static_cast<std::uint8_t>((row + x / 100) % 16)});
    stream.insert(stream.end(), {0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  return stream;
}

TEST(BitmapReading, RunLengthStreamIsReadThroughABoundedWindow) {
  test::TBmpLayout layout;
  layout.Width = 4000;
  layout.Height = 2000;
  layout.BitCount = 8;
  layout.Compression = Compression::Rle8;
  for (std::uint32_t i = 0; i < 16; ++i)
    layout.Palette.push_back(i * 0x111111);
  layout.Pixels = LongRleStream(layout.Width, layout.Height);
  const std::vector<std::uint8_t> bytes = test::BuildBmp(layout);
  // The stream must exceed 128 KiB, so no window of the bounded size can hold it at once.
  ASSERT_GT(bytes.size(), 128 * 1024u);

  struct TRecordingSource final : IByteSource {
    explicit TRecordingSource(std::span<const std::uint8_t> bytes) : Inner(bytes) {}
    std::uint64_t Length() const override { return Inner.Length(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
      Largest = std::max(Largest, out.size());
      return Inner.ReadAt(offset, out);
    }
    TMemorySource Inner;
    std::size_t Largest = 0;
  } source(bytes);
  const auto thumbnail = MakeThumbnail(source, 32, 32);
  ASSERT_TRUE(thumbnail) << BmpErrorText(thumbnail.Error());
  // No single read may exceed 64 KiB, so the stream is taken in pieces, and the result must still
  // match the full decode.
  EXPECT_LE(source.Largest, 64 * 1024u);
  ExpectThumbnailsMatchDecode(bytes);
}

// A source that fails from its nth read on, like a file on a medium that goes away.
class TFailingSource final : public IByteSource {
public:
  TFailingSource(std::span<const std::uint8_t> bytes, int goodReads) : Inner(bytes), GoodReads(goodReads) {}
  std::uint64_t Length() const override { return Inner.Length(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // The first `goodReads` reads go to the inner source; every later read fails without reaching
    // it.
    return GoodReads-- > 0 && Inner.ReadAt(offset, out);
  }

private:
  TMemorySource Inner;
  int GoodReads;
};

TEST(BitmapReading, ReadErrorsAreReportedAsSuch) {
  for (const TFixture& fixture : BitmapFixtures()) {
    if (fixture.Error != TBmpError::None)
      continue;
    // goodReads grows until both calls succeed; for each smaller count, a failure must be reported
    // as ReadFailed and never as another error.
    for (int goodReads = 0;; ++goodReads) {
      TFailingSource decodeSource(fixture.Bytes, goodReads);
      TFailingSource thumbnailSource(fixture.Bytes, goodReads);
      const auto decoded = DecodeBitmap(decodeSource);
      const auto thumbnail = MakeThumbnail(thumbnailSource, 16, 16);
      if (decoded && thumbnail)
        break;
      EXPECT_TRUE(decoded || decoded.Error() == TBmpError::ReadFailed) << fixture.Name << " " << goodReads;
      EXPECT_TRUE(thumbnail || thumbnail.Error() == TBmpError::ReadFailed) << fixture.Name << " " << goodReads;
      ASSERT_LT(goodReads, 10000) << fixture.Name;
    }
  }
}

// Random pictures of every stored form, and random run-length streams, whole or cut: thumbnails
// and full decoding must keep agreeing.
TEST(BitmapRandom, ThumbnailsAgreeWithDecodingOnRandomFiles) {
  // A fixed seed makes every round the same from run to run.
  std::mt19937 random(20240601);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 300; ++round) {
    test::TBmpLayout layout;
    layout.Width = pick(1, 70);
    const std::int32_t height = pick(1, 70);
    // About one round in four stores its rows top-down, through a negative height.
    layout.Height = pick(0, 3) == 0 ? -height : height;
    // Forms 0 to 4 are uncompressed at 1, 4, 8, 16 or 24 bits; form 5 is RLE8 and form 6 is RLE4.
    const int form = pick(0, 6);
    if (form <= 4) {
      const std::uint16_t bits[] = {1, 4, 8, 16, 24};
      layout.BitCount = bits[form];
      if (layout.BitCount <= 8)
        for (int i = 0; i < (1 << layout.BitCount); ++i)
          layout.Palette.push_back(static_cast<std::uint32_t>(random()) & 0xFFFFFF);
      // Rows are padded to whole 32-bit words: width 5 at 4 bits is 20 bits, so one word or 4
      // bytes per row.
      layout.Pixels.resize((static_cast<std::size_t>(layout.Width) * layout.BitCount + 31) / 32 * 4 *
                         static_cast<std::size_t>(height));
    } else {
      layout.Compression = form == 5 ? Compression::Rle8 : Compression::Rle4;
      layout.BitCount = form == 5 ? 8 : 4;
      for (int i = 0; i < 16; ++i)
        layout.Palette.push_back(static_cast<std::uint32_t>(random()) & 0xFFFFFF);
      // Run-length streams get a random length of 0 to 600 bytes, so they may stop anywhere in the
      // picture.
      layout.Pixels.resize(static_cast<std::size_t>(pick(0, 600)));
    }
    for (std::uint8_t& byte : layout.Pixels) {
      // Small values make run-length commands (ends of line, deltas, short runs) frequent.
      byte = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 3) : pick(0, 255));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectThumbnailsMatchDecode(test::BuildBmp(layout));
  }
}

TEST(BitmapFiles, ReadsByUtf8PathAndReportsMissingFiles) {
  test::TTempDir dir;
  const TFixture fixture = BitmapFixtures()[3];  // 8-bit
  // The file name holds non-ASCII characters, written as UTF-8 bytes.
  const std::string path = dir.Path() + "/Bild \xC3\xA4\xE2\x82\xAC.bmp";
  {
    // Building the filesystem path from a u8string makes it read the bytes as UTF-8.
    std::ofstream out(std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size())),
                      std::ios::binary);
    out.write(reinterpret_cast<const char*>(fixture.Bytes.data()), static_cast<std::streamsize>(fixture.Bytes.size()));
  }
  TMemorySource memory(fixture.Bytes);
  TFileReader file(path);
  ASSERT_TRUE(file.IsOpen());
  const auto fromFile = DecodeBitmap(file);
  ASSERT_TRUE(fromFile) << BmpErrorText(fromFile.Error());
  // Read from the file, the picture must equal the decode from memory.
  EXPECT_EQ(fromFile->Image, DecodeBitmap(memory)->Image);
  const auto thumbnail = MakeThumbnail(file, 32, 32);
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->Cell, MakeThumbnail(memory, 32, 32)->Cell);

  // What cannot be opened as a file reads nothing.
  for (const std::string& unreadable : {dir.Path() + "/missing.bmp", dir.Path(), std::string("\xFF\xFE not text")}) {
    TFileReader none(unreadable);
    EXPECT_FALSE(none.IsOpen()) << unreadable;
    EXPECT_FALSE(MakeThumbnail(none, 32, 32)) << unreadable;
  }
}

} // namespace
} // namespace valtura
