/*
 * Tests the picture reader and its codecs. File names map to formats, and the fixture files the
 * build makes are compared with their reference decoders' PPM or PGM output. Small PNGs are built
 * in memory to cover the kinds and lying headers the fixtures lack. Every read goes through a byte
 * source, mostly a TMemorySource over a vector, so a test controls exactly what the reader sees.
 * Whole pictures and thumbnails are checked by mean channel difference against a tolerance per
 * case, and facts, sizes and error codes are checked exactly.
 */
#include "picture/Picture.h"

#include "bitmap/Bitmap.h"

#include "tests/picture/PictureFixtures.h"
#include "tests/picture/PngWriter.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace valtura {
namespace {

using test::MakePng;
using test::MakeRows;

using test::ReadBytes;
using test::ReadPnm;

std::string Fixture(const std::string& name) { return test::PictureFixture(name); }

// The mean difference of two images' channels, or a large number for different sizes.
double MeanDifference(const TPixelImage& a, const TPixelImage& b) {
  // Different sizes return 1e9, far above any tolerance here, so a size mismatch always fails the
  // EXPECT_LE that follows.
  if (a.Width != b.Width || a.Height != b.Height)
    return 1e9;
  double sum = 0;
  // All four bytes of each pixel are summed, alpha too, but the sum is divided by three per pixel.
  // For example, two pixels where one red differs by 6 give 6 / (2 * 3) = 1.
  for (std::size_t i = 0; i < a.Pixels.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      sum += std::abs(static_cast<int>((a.Pixels[i] >> shift) & 0xFF) - static_cast<int>((b.Pixels[i] >> shift) & 0xFF));
  // An empty image counts as equal, so there is no division by zero.
  return a.Pixels.empty() ? 0 : sum / static_cast<double>(a.Pixels.size() * 3);
}

// The format is given, not guessed, so each test names the reader it exercises.
TResult<TPictureFacts> FactsOf(const std::vector<std::uint8_t>& bytes, TPictureFormat format) {
  TMemorySource source(bytes);
  return ReadPictureFacts(source, format);
}

TResult<TPixelImage> DecodeOf(const std::vector<std::uint8_t>& bytes, TPictureFormat format,
                              const TDecodeLimits& limits = {}) {
  // With no platform codec for the format, NoCodec comes back before any byte is read.
  IPictureCodec* codec = PlatformCodec(format);
  if (!codec)
    return make_error_code(TPictureError::NoCodec);
  TMemorySource source(bytes);
  return codec->Decode(source, limits);
}

// Only the text after the last dot of the last path part counts, in any case. "png" has no dot,
// "h.png.txt" ends in txt, "dir.png/file" has its dot in a folder, and ".jpg" still counts. BMP
// and GIF are not further formats.
TEST(PictureNames, TheFurtherFormatsGoByTheirExtensionInAnyCase) {
  const std::vector<std::pair<const char*, std::optional<TPictureFormat>>> cases{
      {"a.png", TPictureFormat::Png},     {"a.PNG", TPictureFormat::Png},    {"/x/b.jpg", TPictureFormat::Jpeg},
      {"b.JpEg", TPictureFormat::Jpeg},  {"c.webp", TPictureFormat::Webp},  {"d.jxl", TPictureFormat::JpegXl},
      {"e.SVG", TPictureFormat::Svg},    {"f.bmp", std::nullopt},           {"g.gif", std::nullopt},
      {"png", std::nullopt},             {"h.png.txt", std::nullopt},       {"dir.png/file", std::nullopt},
      {"i.svgz", std::nullopt},          {".jpg", TPictureFormat::Jpeg},
  };
  for (const auto& [name, format] : cases)
    EXPECT_EQ(FurtherFormatOfName(name), format) << name;
  // The flag decides whether the further formats are named at all. With false a .png name gives
  // nothing, while a BMP name is a Bitmap.
  EXPECT_EQ(PictureFormatOfName("x.BMP", false), TPictureFormat::Bitmap);
  EXPECT_EQ(PictureFormatOfName("x.png", false), std::nullopt);
  EXPECT_EQ(PictureFormatOfName("x.png", true), TPictureFormat::Png);
}

struct TFixtureCase {
  const char* File;
  TPictureFormat Format;
  // Width, Height and Depth must equal the facts read from the file.
  std::int32_t Width, Height;
  const char* Depth;
  const char* Reference;  // the reference decoder's output
  double DecodeTolerance;     // mean channel difference of the whole picture
  double ThumbnailTolerance;  // and of its thumbnails
};

// Lossless files must match their reference exactly; a JPEG within the rounding of a decoder of
// the same library; an SVG within cairo's antialiasing. Thumbnails of the formats with a cheaper
// smaller decode (JPEG, WebP, SVG) differ from a nearest-neighbour scaling of the whole picture by
// their filtering, a few levels on average over this scene's edges.
const std::vector<TFixtureCase> FixtureCases{
    {"scene.png", TPictureFormat::Png, 96, 64, "24bit", "scene.ppm", 0, 0},
    {"scene.jxl", TPictureFormat::JpegXl, 96, 64, "24bit", "scene.ppm", 0, 0},
    {"scene.webp", TPictureFormat::Webp, 96, 64, "24bit", "scene.ppm", 0, 3},
    {"scene.jpg", TPictureFormat::Jpeg, 96, 64, "24bit", "scene-jpg.ppm", 0, 3.5},
    {"grey.jpg", TPictureFormat::Jpeg, 96, 64, "8bit", "grey-jpg.pgm", 0, 3},
    {"scene.svg", TPictureFormat::Svg, 96, 64, "SVG", "scene.ppm", 0.5, 3.5},
};

TEST(PictureFixtures, FactsWholePicturesAndThumbnailsMatchTheReferenceDecoders) {
  for (const TFixtureCase& fixture : FixtureCases) {
    SCOPED_TRACE(fixture.File);
    const std::vector<std::uint8_t> bytes = ReadBytes(Fixture(fixture.File));
    const TPixelImage reference = ReadPnm(Fixture(fixture.Reference));
    const TResult<TPictureFacts> facts = FactsOf(bytes, fixture.Format);
    ASSERT_TRUE(facts) << facts.Message();
    EXPECT_EQ(facts.Value().Width, fixture.Width);
    EXPECT_EQ(facts.Value().Height, fixture.Height);
    EXPECT_TRUE(facts.Value().HasSize);
    EXPECT_EQ(facts.Value().DepthText, fixture.Depth);

    const TResult<TPixelImage> whole = DecodeOf(bytes, fixture.Format);
    ASSERT_TRUE(whole) << whole.Message();
    EXPECT_LE(MeanDifference(whole.Value(), reference), fixture.DecodeTolerance);

    // The cells are 32x32 at ratio 1 and 40x18 at ratio 2, so the second test also scales logical
    // sizes to device pixels.
    for (const auto& [cellWidth, cellHeight, ratio] : {std::tuple{32, 32, 1.0}, std::tuple{40, 18, 2.0}}) {
      TMemorySource source(bytes);
      const TResult<TPictureThumbnail> thumbnail =
          MakePictureThumbnail(source, fixture.Format, cellWidth, cellHeight, ratio);
      ASSERT_TRUE(thumbnail) << thumbnail.Message();
      // The expected cell is white at device size. The reference is drawn scaled into a rectangle
      // at the origin, whose right and bottom are the logical fit rectangle's, passed through
      // DevicePixels. The thumbnail's DrawRect must equal that rectangle exactly.
      TPixelImage expected = MakeFilledImage(DevicePixels(cellWidth, ratio), DevicePixels(cellHeight, ratio), WhitePixel);
      const TPixelRect logical = FitRect(fixture.Width, fixture.Height, cellWidth, cellHeight);
      const TPixelRect rect{0, 0, DevicePixels(logical.Right, ratio), DevicePixels(logical.Bottom, ratio)};
      EXPECT_EQ(thumbnail.Value().DrawRect, rect);
      DrawScaled(reference, expected, rect);
      EXPECT_LE(MeanDifference(thumbnail.Value().Cell, expected), fixture.ThumbnailTolerance)
          << cellWidth << "x" << cellHeight;
      EXPECT_EQ(thumbnail.Value().Facts.DepthText, fixture.Depth);
    }
  }
}

TEST(PictureFixtures, TheCheapSmallerDecodesStillCoverTheSizeAskedFor) {
  struct TCase {
    const char* File;
    TPictureFormat Format;
    std::int32_t MinWidth, MinHeight, Width, Height;
  };
  // JPEG scales by eighths; WebP and SVG to the covering size; PNG and JPEG XL stay whole.
  for (const TCase& c : std::vector<TCase>{{"scene.jpg", TPictureFormat::Jpeg, 12, 8, 12, 8},
                                           {"scene.jpg", TPictureFormat::Jpeg, 13, 8, 24, 16},
                                           {"scene.jpg", TPictureFormat::Jpeg, 500, 500, 96, 64},
                                           {"scene.webp", TPictureFormat::Webp, 30, 10, 30, 20},
                                           {"scene.svg", TPictureFormat::Svg, 192, 100, 192, 128},
                                           {"scene.png", TPictureFormat::Png, 10, 10, 96, 64},
                                           {"scene.jxl", TPictureFormat::JpegXl, 10, 10, 96, 64}}) {
    SCOPED_TRACE(testing::Message() << c.File << " " << c.MinWidth << "x" << c.MinHeight);
    const std::vector<std::uint8_t> bytes = ReadBytes(Fixture(c.File));
    TMemorySource source(bytes);
    // The traced cases are as follows. A 96x64 JPEG asked for 12x8 gives an eighth, 12x8. Asked
    // for 13x8, an eighth is too narrow, so a quarter, 24x16. Asked for 500x500, more than it has,
    // it stays whole. WebP at width 30 keeps 3:2, so its height is 20. SVG scaled by 2 covers
    // 192x100 as 192x128.
    const TResult<TPixelImage> image = DecodePictureForSize(source, c.Format, c.MinWidth, c.MinHeight);
    ASSERT_TRUE(image) << image.Message();
    EXPECT_EQ(image.Value().Width, c.Width);
    EXPECT_EQ(image.Value().Height, c.Height);
  }
}

TEST(PictureFixtures, TransparencyIsComposedOverTheBackgroundAskedFor) {
  // clear.svg: a blue square on nothing, and a half-transparent red band along the bottom.
  for (const auto& [file, format] : {std::pair{"clear.png", TPictureFormat::Png}, std::pair{"clear.webp", TPictureFormat::Webp}}) {
    SCOPED_TRACE(file);
    const std::vector<std::uint8_t> bytes = ReadBytes(Fixture(file));
    // "32bit" is the fact for these transparent files.
    EXPECT_EQ(FactsOf(bytes, format).Value().DepthText, "32bit");
    for (const std::uint32_t background : {BlackPixel, WhitePixel}) {
      TDecodeLimits limits;
      limits.Background = background;
      const TResult<TPixelImage> image = DecodeOf(bytes, format, limits);
      ASSERT_TRUE(image) << image.Message();
      // Pixel (2, 2) is fully clear, so it must be exactly the background asked for. Pixel (15,
      // 10) is opaque and the same for both backgrounds.
      EXPECT_EQ(image.Value().At(2, 2), background);
      EXPECT_EQ(image.Value().At(15, 10), 0xFF3FA7D6u);
      const std::uint32_t band = image.Value().At(5, 27);
      const std::uint32_t expected = background == WhitePixel ? 0xFFF6B1A8u : 0xFF77322Au;
      // Only the three colour bytes are compared, each within 2, since blending may round
      // differently.
      for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR(static_cast<int>((band >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 2);
    }
  }
}

TEST(PicturePng, TheDepthSaysWhatTheFileHolds) {
  struct TCase {
    std::uint8_t ColourType, BitDepth;
    std::uint32_t BytesPerPixel, AlphaBytes;
    const char* Depth;
  };
  for (const TCase& c : std::vector<TCase>{{0, 8, 1, 0, "8bit"},
                                           {3, 8, 1, 0, "8bit"},
                                           {4, 8, 2, 1, "16bit"},
                                           {2, 16, 6, 0, "48bit"},
                                           {6, 16, 8, 2, "64bit"},
                                           {6, 8, 4, 1, "32bit"}}) {
    // Opaque, so the samples show unchanged.
    const auto ramp = [&c](std::uint32_t x, std::uint32_t y, std::uint32_t i) {
      // Bytes in the alpha samples are 255 so the colour samples pass through unchanged. Other
      // bytes wrap through the cast. For example, x 4, y 2, i 1 gives 40 * 4 + 7 * 2 + 90 = 264,
      // stored as 8.
      return static_cast<std::uint8_t>(i >= c.BytesPerPixel - c.AlphaBytes ? 255 : x * 40 + y * 7 + i * 90);
    };
    SCOPED_TRACE(c.Depth);
    // A palette of 256 greys, so every index is in it.
    std::vector<std::uint8_t> palette;
    // The palette is written only for type 3. For the other types it stays empty and MakePng
    // writes no PLTE.
    for (int i = 0; i < 256 && c.ColourType == 3; ++i)
      palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)});
    const std::vector<std::uint8_t> png =
        MakePng(5, 3, c.ColourType, c.BitDepth, MakeRows(5, 3, c.BytesPerPixel, ramp), palette);
    const TResult<TPictureFacts> facts = FactsOf(png, TPictureFormat::Png);
    ASSERT_TRUE(facts) << facts.Message();
    EXPECT_EQ(facts.Value().DepthText, c.Depth);
    const TResult<TPixelImage> image = DecodeOf(png, TPictureFormat::Png);
    ASSERT_TRUE(image) << image.Message();
    // Pixel (2, 1): its first sample's (high) byte is 2 * 40 + 7; grey and palette give it to all three.
    const std::uint32_t pixel = image.Value().At(2, 1);
    // For 16-bit samples the first byte is the high one, so red is 87 for every case.
    EXPECT_EQ((pixel >> 16) & 0xFF, 87u);
    if (c.ColourType == 0 || c.ColourType == 3) {
      // Grey and palette both give 87 (0x57) to red, green and blue, with alpha 0xFF.
      EXPECT_EQ(pixel, 0xFF575757u);
    }
  }
}

// A source that is not in memory, as a file is not, and counts the bytes read of it.
class TCountingSource final : public IByteSource {
public:
  // The source keeps a reference, so the vector must outlive it.
  explicit TCountingSource(const std::vector<std::uint8_t>& bytes) : Bytes(bytes) {}
  std::uint64_t Length() const override { return Bytes.size(); }
  // Each call adds the size asked for, whether or not the read succeeds. It then reads through a
  // new TMemorySource over the same bytes.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    Read += out.size();
    TMemorySource memory(Bytes);
    return memory.ReadAt(offset, out);
  }
  std::uint64_t Read = 0;

private:
  const std::vector<std::uint8_t>& Bytes;
};

TEST(PictureJpeg, FactsOfALargeFileComeFromItsHeadAndFromFurtherOnWhenItsHeaderLiesThere) {
  const std::vector<std::uint8_t> scene = ReadBytes(Fixture("scene.jpg"));
  // Zeros after the end of the picture, which decoders pass over.
  std::vector<std::uint8_t> trailing = scene;
  // The 300000 appended bytes are zeros, so reading the facts must stop within the first 64 KiB.
  trailing.resize(scene.size() + 300000);
  // Two application segments of 50000 bytes before the frame header, as a camera's metadata.
  std::vector<std::uint8_t> late{0xFF, 0xD8};
  for (int segment = 0; segment < 2; ++segment) {
    // The marker is followed by a big-endian length of 50000, which counts its own two bytes. That
    // is why 50000 - 2 filler bytes follow. The two segments put the frame header about 100000
    // bytes in, past the 64 KiB head.
    late.insert(late.end(), {0xFF, 0xEF, 50000 >> 8, 50000 & 0xFF});
    late.resize(late.size() + 50000 - 2, 'x');
  }
  // The scene's own start marker is skipped, since `late` already begins with one.
  late.insert(late.end(), scene.begin() + 2, scene.end());
  // When the header lies late, up to the head plus the whole file's length may be read.
  for (const auto& [bytes, mostRead] : {std::pair{&trailing, std::uint64_t{64 * 1024}},
                                        std::pair{&late, 64 * 1024 + std::uint64_t{late.size()}}}) {
    TCountingSource source(*bytes);
    const TResult<TPictureFacts> facts = ReadPictureFacts(source, TPictureFormat::Jpeg);
    ASSERT_TRUE(facts) << facts.Message();
    EXPECT_EQ(facts.Value().Width, 96);
    EXPECT_EQ(facts.Value().Height, 64);
    EXPECT_EQ(facts.Value().DepthText, "24bit");
    EXPECT_LE(source.Read, mostRead);
  }
}

TEST(PictureBroken, CutShortDamagedOrTooLargeFilesAreErrorsAndNeverCrash) {
  for (const TFixtureCase& fixture : FixtureCases) {
    SCOPED_TRACE(fixture.File);
    const std::vector<std::uint8_t> bytes = ReadBytes(Fixture(fixture.File));
    // The cuts are empty, 8 bytes, a third and two thirds. Each must give a failed thumbnail.
    for (const std::size_t length : {std::size_t{0}, std::size_t{8}, bytes.size() / 3, bytes.size() * 2 / 3}) {
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      TMemorySource source(cut);
      const TResult<TPictureThumbnail> thumbnail = MakePictureThumbnail(source, fixture.Format, 32, 32);
      EXPECT_FALSE(thumbnail) << "cut at " << length;
    }
    // Every byte after the first 20 inverted: an error or some picture, never a crash or a hang.
    std::vector<std::uint8_t> damaged = bytes;
    // The loop inverts bytes 20, 27, 34 and so on. Only the absence of a crash or hang is checked,
    // so the result is discarded.
    for (std::size_t i = 20; i < damaged.size(); i += 7)
      damaged[i] = static_cast<std::uint8_t>(~damaged[i]);
    TMemorySource source(damaged);
    (void)MakePictureThumbnail(source, fixture.Format, 32, 32);

    TDecodeLimits small;
    // One pixel under 96 x 64 = 6144, so every raster fixture exceeds the limit by exactly one.
    // SVG cases are left out of this check.
    small.MaxPixels = 96 * 64 - 1;
    if (fixture.Format != TPictureFormat::Svg) {
      EXPECT_EQ(DecodeOf(bytes, fixture.Format, small).Error(), make_error_code(TPictureError::TooLarge));
    }
  }
  // A header that claims 100000 x 100000 pixels over a few bytes of them.
  const std::vector<std::uint8_t> lying = MakePng(100000, 100000, 2, 8, MakeRows(1, 1, 3, [](auto...) { return 0; }));
  // The facts come from the header alone, so they report the claimed width even though the rows
  // are for one pixel.
  EXPECT_EQ(FactsOf(lying, TPictureFormat::Png).Value().Width, 100000);
  // With default limits, a decode of 100000 x 100000 pixels must be refused as TooLarge.
  EXPECT_EQ(DecodeOf(lying, TPictureFormat::Png).Error(), make_error_code(TPictureError::TooLarge));
  // Rows missing from a file whose header is right.
  const std::vector<std::uint8_t> short_ = MakePng(4, 4, 2, 8, MakeRows(4, 2, 3, [](auto...) { return 9; }));
  EXPECT_FALSE(DecodeOf(short_, TPictureFormat::Png));
}

TEST(PictureSvg, WithoutASizeItShowsAsSquareAndHasNoWholePicture) {
  const std::vector<std::uint8_t> bytes = ReadBytes(Fixture("nosize.svg"));
  const TResult<TPictureFacts> facts = FactsOf(bytes, TPictureFormat::Svg);
  ASSERT_TRUE(facts) << facts.Message();
  // An SVG with no size has facts but no HasSize, and its whole decode fails with NoSize.
  EXPECT_FALSE(facts.Value().HasSize);
  EXPECT_EQ(facts.Value().DepthText, "SVG");
  EXPECT_EQ(DecodeOf(bytes, TPictureFormat::Svg).Error(), make_error_code(TPictureError::NoSize));
  TMemorySource source(bytes);
  const TResult<TPictureThumbnail> thumbnail = MakePictureThumbnail(source, TPictureFormat::Svg, 32, 20);
  ASSERT_TRUE(thumbnail) << thumbnail.Message();
  // In a 32x20 cell it is drawn as a 20x20 square at the origin. Pixel (25, 10) lies outside it
  // and stays white.
  EXPECT_EQ(thumbnail.Value().DrawRect, (TPixelRect{0, 0, 20, 20}));
  EXPECT_EQ(thumbnail.Value().Cell.At(10, 10), 0xFF59CD90u);
  EXPECT_EQ(thumbnail.Value().Cell.At(25, 10), WhitePixel);
}

TEST(PictureSvg, NeverLoadsAFileOrUrlItNames) {
  const test::TTempDir dir;
  const std::string red = dir.Path() + "/red.png";
  {
    // The file is solid red, so any reference that reached it would show red.
    const std::vector<std::uint8_t> png = test::MakeSolidPng(8, 8, 0xFF0000);
    std::ofstream(red, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)"
                           R"(<rect width="20" height="20" fill="#00ff00"/>)";
  const std::vector<std::string> bodies{
      R"(<image href="red.png" width="20" height="20"/>)",
      R"(<image xlink:href="file://)" + red + R"(" width="20" height="20"/>)",
      R"(<image href=")" + red + R"(" width="20" height="20"/>)",
      R"(<use href="file://)" + dir.Path() + R"(/other.svg#r"/>)",
      R"(<style>@import url("file://)" + dir.Path() + R"(/red.css");</style>)",
  };
  {
    // The named SVG and CSS exist and are red, so following either reference would change pixels.
    std::ofstream(dir.Path() + "/other.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="r" width="20" height="20" fill="red"/></svg>)";
    std::ofstream(dir.Path() + "/red.css") << "rect { fill: red; }";
  }
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const std::string svg = head + body + "</svg>";
    const std::vector<std::uint8_t> bytes(svg.begin(), svg.end());
    const TResult<TPixelImage> image = DecodeOf(bytes, TPictureFormat::Svg);
    ASSERT_TRUE(image) << image.Message();
    // Every pixel must be the green of the first rect, so nothing named was drawn over it.
    for (const std::uint32_t pixel : image.Value().Pixels)
      ASSERT_EQ(pixel, 0xFF00FF00u);
  }
}

} // namespace
} // namespace valtura
