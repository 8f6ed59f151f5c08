// The Windows Imaging Component's codecs behind the picture interface, run under Wine in the test
// run: facts, pixels and thumbnails of PNG and JPEG files against their known pixels, damaged and
// cut files, the decode limits, formats the system has no codec for, and COM on the caller's
// threads.

#include "picture/Picture.h"

#include "tests/picture/PngWriter.h"

#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace valtura {
namespace {

using TBytes = std::vector<std::uint8_t>;

// ---- PNG files made here (tests/picture/PngWriter.h), so every pixel is known ----

enum class TPngKind { Rgb8, Rgba8, Grey8, GreyAlpha8, Palette8, Rgb16, Rgba16 };

// A PNG of `pixels` (0xAARRGGBB, straight alpha, row by row) stored as `kind`, 16-bit samples as
// v * 257; a palette holds the distinct colours in their order, with a transparency chunk where
// any has alpha. The header may claim another size than the pixels have.
TBytes BuildPng(TPngKind kind, std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels,
                std::uint32_t claimedWidth = 0, std::uint32_t claimedHeight = 0) {
  std::vector<std::uint32_t> palette;
  TBytes rows;
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[y * width + x];
      const std::uint8_t a = pixel >> 24, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      switch (kind) {
      case TPngKind::Rgb8: rows.insert(rows.end(), {r, g, b}); break;
      case TPngKind::Rgba8: rows.insert(rows.end(), {r, g, b, a}); break;
      case TPngKind::Grey8: rows.push_back(g); break;
      case TPngKind::GreyAlpha8: rows.insert(rows.end(), {g, a}); break;
      case TPngKind::Rgb16: rows.insert(rows.end(), {r, r, g, g, b, b}); break;
      case TPngKind::Rgba16: rows.insert(rows.end(), {r, r, g, g, b, b, a, a}); break;
      case TPngKind::Palette8: {
        auto found = std::find(palette.begin(), palette.end(), pixel);
        if (found == palette.end())
          found = palette.insert(palette.end(), pixel);
        rows.push_back(static_cast<std::uint8_t>(found - palette.begin()));
        break;
      }
      }
    }
  }
  struct TLayout {
    std::uint8_t ColourType, BitDepth;
  };
  static const std::map<TPngKind, TLayout> Layouts{
      {TPngKind::Rgb8, {2, 8}},       {TPngKind::Rgba8, {6, 8}},  {TPngKind::Grey8, {0, 8}},
      {TPngKind::GreyAlpha8, {4, 8}}, {TPngKind::Palette8, {3, 8}}, {TPngKind::Rgb16, {2, 16}},
      {TPngKind::Rgba16, {6, 16}},
  };
  TBytes plte, trns;
  for (const std::uint32_t colour : palette) {
    plte.insert(plte.end(), {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                             static_cast<std::uint8_t>(colour)});
    trns.push_back(static_cast<std::uint8_t>(colour >> 24));
  }
  const TLayout layout = Layouts.at(kind);
  TBytes png = test::MakePng(claimedWidth ? claimedWidth : width, claimedHeight ? claimedHeight : height,
                             layout.ColourType, layout.BitDepth, rows, plte);
  if (std::any_of(trns.begin(), trns.end(), [](std::uint8_t alpha) { return alpha != 0xFF; })) {
    // The transparency chunk goes between the palette and the pixels.
    TBytes chunk;
    test::PutChunk(chunk, "tRNS", trns);
    const auto pixelsChunk = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1) - 4;
    png.insert(pixelsChunk, chunk.begin(), chunk.end());
  }
  return png;
}

const std::vector<std::uint32_t> Colours{0xFFC03020, 0xFF2040E0, 0xFF30A040, 0xFFF0E0D0, 0xFF000000, 0xFFFFFFFF};
const std::vector<std::uint32_t> Greys{0xFF000000, 0xFF404040, 0xFF808080, 0xFFC0C0C0, 0xFFFEFEFE, 0xFF101010};
const std::vector<std::uint32_t> Translucent{0xFFC03020, 0x802040E0, 0x0030A040, 0x40F0E0D0, 0xFF000000, 0x01FFFFFF};
const std::vector<std::uint32_t> TranslucentGreys{0xFF000000, 0x80404040, 0x00808080, 0x40C0C0C0, 0xFFFEFEFE, 0x01101010};

// ---- JPEG files made by a reference encoder (4:4:4, quality 95) ----

// 16x16: four flat 8x8 blocks, a reference decoder reads them as
// #BF3020 #2040E0 over #31A041 #F0E0D0.
const TBytes ColourJpeg{
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,
    0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
    0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06,
    0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0B, 0x08, 0x09, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x06, 0x08,
    0x0B, 0x0C, 0x0B, 0x0A, 0x0C, 0x09, 0x0A, 0x0A, 0x0A, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x02, 0x02,
    0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0A, 0x07, 0x06, 0x07, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0xFF, 0xC0,
    0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xFF, 0xC4, 0x00, 0x16, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x09, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0xC4, 0x00, 0x16, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x09, 0x07, 0x08, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00,
    0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x31, 0xB3, 0xF9, 0x24, 0x4F,
    0xCE, 0xA0, 0x67, 0x2B, 0x01, 0xBA, 0x66, 0xDB, 0xC5, 0x21, 0xB9, 0x1F, 0xFF, 0xD9,
};
// 16x8 grey, #808080 throughout.
const TBytes GreyJpeg{
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,
    0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
    0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06,
    0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0B, 0x08, 0x09, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x06, 0x08,
    0x0B, 0x0C, 0x0B, 0x0A, 0x0C, 0x09, 0x0A, 0x0A, 0x0A, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08,
    0x00, 0x10, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x14,
    0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x0F, 0xFF, 0xD9,
};

// The channel-wise largest difference of two 0xFFRRGGBB pixels.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// `pixel` (straight alpha) over an opaque background.
std::uint32_t Over(std::uint32_t pixel, std::uint32_t background) {
  const double alpha = (pixel >> 24) / 255.0;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double mixed = ((pixel >> shift) & 0xFF) * alpha + ((background >> shift) & 0xFF) * (1 - alpha);
    out |= static_cast<std::uint32_t>(mixed + 0.5) << shift;
  }
  return out;
}

TDecodeLimits Over(std::uint32_t background) {
  TDecodeLimits limits;
  limits.Background = background;
  return limits;
}

// ---- Facts, pixels and thumbnails against the pixels the file holds ----

struct TPngCase {
  const char* Name;
  TPngKind Kind;
  const std::vector<std::uint32_t>* Pixels;
  const char* Depth;
};

void PrintTo(const TPngCase& png, std::ostream* out) { *out << png.Name; }

class PngCodecTest : public ::testing::TestWithParam<TPngCase> {};

TEST_P(PngCodecTest, FactsPixelsAndThumbnailAreTheFilesOwn) {
  const TPngCase& png = GetParam();
  const TBytes bytes = BuildPng(png.Kind, 3, 2, *png.Pixels);
  TMemorySource source(bytes);

  const TResult<TPictureFacts> facts = ReadPictureFacts(source, TPictureFormat::Png);
  ASSERT_TRUE(facts) << facts.Message();
  EXPECT_EQ(facts.Value().Width, 3);
  EXPECT_EQ(facts.Value().Height, 2);
  EXPECT_TRUE(facts.Value().HasSize);
  EXPECT_EQ(facts.Value().DepthText, png.Depth);

  for (const std::uint32_t background : {BlackPixel, WhitePixel}) {
    const TResult<TPixelImage> image = PlatformCodec(TPictureFormat::Png)->Decode(source, Over(background));
    ASSERT_TRUE(image) << image.Message();
    ASSERT_EQ(image.Value().Width, 3);
    ASSERT_EQ(image.Value().Height, 2);
    for (std::size_t i = 0; i < png.Pixels->size(); ++i) {
      // Only the rounding of a partly transparent pixel may differ by one.
      const std::uint32_t pixel = (*png.Pixels)[i];
      const int tolerance = (pixel >> 24) == 0xFF || (pixel >> 24) == 0 ? 0 : 1;
      EXPECT_LE(ChannelDistance(image.Value().Pixels[i], Over(pixel, background)), tolerance)
          << std::hex << "pixel " << i << ": " << image.Value().Pixels[i] << " over " << background;
    }
  }

  // The thumbnail is the scaled whole picture, its transparency showing the white cell.
  const TResult<TPixelImage> whole = DecodePictureForSize(source, TPictureFormat::Png, 1, 1, Over(WhitePixel));
  ASSERT_TRUE(whole);
  for (const auto& [w, h] : {std::pair{7, 5}, {2, 2}, {32, 32}}) {
    const TResult<TPictureThumbnail> thumbnail = MakePictureThumbnail(source, TPictureFormat::Png, w, h);
    ASSERT_TRUE(thumbnail) << thumbnail.Message();
    TPixelImage expected = MakeFilledImage(w, h, WhitePixel);
    DrawScaled(whole.Value(), expected, FitRect(3, 2, w, h));
    EXPECT_EQ(thumbnail.Value().Cell, expected) << w << "x" << h;
    EXPECT_EQ(thumbnail.Value().Facts.DepthText, png.Depth);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngCodecTest,
                         ::testing::Values(TPngCase{"Rgb8", TPngKind::Rgb8, &Colours, "24bit"},
                                           TPngCase{"Rgba8", TPngKind::Rgba8, &Translucent, "32bit"},
                                           TPngCase{"Grey8", TPngKind::Grey8, &Greys, "8bit"},
                                           TPngCase{"GreyAlpha8", TPngKind::GreyAlpha8, &TranslucentGreys, "16bit"},
                                           TPngCase{"Palette8", TPngKind::Palette8, &Colours, "8bit"},
                                           TPngCase{"PaletteWithAlpha", TPngKind::Palette8, &Translucent, "8bit"},
                                           TPngCase{"Rgb16", TPngKind::Rgb16, &Colours, "48bit"},
                                           TPngCase{"Rgba16", TPngKind::Rgba16, &Translucent, "64bit"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JpegCodec, FactsAndPixelsMatchAReferenceDecode) {
  struct TProbe {
    std::int32_t X, Y;
    std::uint32_t Colour;
  };
  struct TCase {
    const TBytes* Bytes;
    std::int32_t Width, Height;
    const char* Depth;
    std::vector<TProbe> Probes;  // block centres, as the reference decoder reads them
  };
  const TCase cases[] = {
      {&ColourJpeg, 16, 16, "24bit", {{3, 3, 0xFFBF3020}, {12, 3, 0xFF2040E0}, {3, 12, 0xFF31A041}, {12, 12, 0xFFF0E0D0}}},
      {&GreyJpeg, 16, 8, "8bit", {{0, 0, 0xFF808080}, {15, 7, 0xFF808080}}},
  };
  for (const TCase& jpeg : cases) {
    TMemorySource source(*jpeg.Bytes);
    const TResult<TPictureFacts> facts = ReadPictureFacts(source, TPictureFormat::Jpeg);
    ASSERT_TRUE(facts) << facts.Message();
    EXPECT_EQ(facts.Value().Width, jpeg.Width);
    EXPECT_EQ(facts.Value().Height, jpeg.Height);
    EXPECT_EQ(facts.Value().DepthText, jpeg.Depth);
    const TResult<TPixelImage> image = PlatformCodec(TPictureFormat::Jpeg)->Decode(source, {});
    ASSERT_TRUE(image) << image.Message();
    ASSERT_EQ(image.Value().Width, jpeg.Width);
    // Decoders may differ in the rounding of their inverse DCT and colour conversion.
    for (const TProbe& probe : jpeg.Probes)
      EXPECT_LE(ChannelDistance(image.Value().At(probe.X, probe.Y), probe.Colour), 3)
          << std::hex << probe.X << "," << probe.Y << ": " << image.Value().At(probe.X, probe.Y);
  }
}

TEST(JpegCodec, ThumbnailKeepsTheQuarters) {
  TMemorySource source(ColourJpeg);
  const TResult<TPictureThumbnail> thumbnail = MakePictureThumbnail(source, TPictureFormat::Jpeg, 4, 4);
  ASSERT_TRUE(thumbnail) << thumbnail.Message();
  EXPECT_EQ(thumbnail.Value().DrawRect, (TPixelRect{0, 0, 4, 4}));
  const TPixelImage& cell = thumbnail.Value().Cell;
  // A smaller decode blurs the blocks' edges; the middle of each quarter keeps its colour.
  EXPECT_LE(ChannelDistance(cell.At(0, 0), 0xFFBF3020), 8);
  EXPECT_LE(ChannelDistance(cell.At(3, 0), 0xFF2040E0), 8);
  EXPECT_LE(ChannelDistance(cell.At(0, 3), 0xFF31A041), 8);
  EXPECT_LE(ChannelDistance(cell.At(3, 3), 0xFFF0E0D0), 8);
}

// ---- Damaged, cut and lying files: an error of their own, never a picture, a crash or a hang ----

TBytes Cut(TBytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

TBytes Flipped(TBytes bytes, std::size_t at) {
  bytes[at] ^= 0x5A;
  return bytes;
}

// `jpeg` with the size in its frame header replaced.
TBytes WithFrameSize(TBytes jpeg, std::uint16_t width, std::uint16_t height) {
  const std::uint8_t frame[] = {0xFF, 0xC0};
  const auto at = std::search(jpeg.begin(), jpeg.end(), std::begin(frame), std::end(frame));
  at[5] = static_cast<std::uint8_t>(height >> 8);
  at[6] = static_cast<std::uint8_t>(height);
  at[7] = static_cast<std::uint8_t>(width >> 8);
  at[8] = static_cast<std::uint8_t>(width);
  return jpeg;
}

TEST(PictureCodecFailures, BrokenFilesGiveTheirError) {
  const TBytes png = BuildPng(TPngKind::Rgb8, 3, 2, Colours);
  const std::size_t idat = 8 + 25;  // signature, then the header chunk
  struct TCase {
    const char* Name;
    TPictureFormat Format;
    TBytes Bytes;
    TPictureError Error;
  };
  const TCase cases[] = {
      {"empty file", TPictureFormat::Png, {}, TPictureError::Truncated},
      {"PNG cut in its header", TPictureFormat::Png, Cut(png, 20), TPictureError::Truncated},
      {"PNG cut in its pixels", TPictureFormat::Png, Cut(png, idat + 16), TPictureError::Truncated},
      {"PNG with a damaged header", TPictureFormat::Png, Flipped(png, 18), TPictureError::Corrupt},
      {"PNG whose header claims more rows", TPictureFormat::Png, BuildPng(TPngKind::Rgb8, 3, 2, Colours, 3, 200),
       TPictureError::Corrupt},
      {"PNG read as JPEG", TPictureFormat::Jpeg, png, TPictureError::NotPicture},
      {"JPEG read as PNG", TPictureFormat::Png, ColourJpeg, TPictureError::NotPicture},
      {"JPEG cut before its pixels", TPictureFormat::Jpeg, Cut(ColourJpeg, 160), TPictureError::Truncated},
      {"JPEG cut in its pixels", TPictureFormat::Jpeg, Cut(ColourJpeg, ColourJpeg.size() - 6), TPictureError::Truncated},
      {"JPEG without its end", TPictureFormat::Jpeg, Cut(ColourJpeg, ColourJpeg.size() - 2), TPictureError::Truncated},
  };
  for (const TCase& broken : cases) {
    SCOPED_TRACE(broken.Name);
    IPictureCodec* codec = PlatformCodec(broken.Format);
    ASSERT_NE(codec, nullptr);
    TMemorySource source(broken.Bytes);
    const TResult<TPixelImage> whole = codec->Decode(source, {});
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.Error(), make_error_code(broken.Error)) << whole.Message();
    EXPECT_FALSE(codec->DecodeForSize(source, 4, 4, {}));
    EXPECT_FALSE(MakePictureThumbnail(source, broken.Format, 8, 8));
  }
}

TEST(PictureCodecFailures, PicturesBeyondTheLimitsAreRefused) {
  IPictureCodec* png = PlatformCodec(TPictureFormat::Png);
  const TBytes bytes = BuildPng(TPngKind::Rgb8, 3, 2, Colours);
  TMemorySource source(bytes);
  TDecodeLimits limits;
  limits.MaxPixels = 6;
  EXPECT_TRUE(png->Decode(source, limits));
  limits.MaxPixels = 5;
  EXPECT_EQ(png->Decode(source, limits).Error(), make_error_code(TPictureError::TooLarge));
  EXPECT_EQ(png->DecodeForSize(source, 1, 1, limits).Error(), make_error_code(TPictureError::TooLarge));
  limits = {};
  limits.MaxBytes = 6 * 4;  // the output alone, without room for the decoder's frame
  EXPECT_EQ(png->Decode(source, limits).Error(), make_error_code(TPictureError::TooLarge));

  // Headers that claim 40000 x 40000 and 65535 x 65535 pixels over a few bytes of them: the lists
  // show the size, and nothing is decoded, before the system's decoder sees the file.
  const TBytes lyingPng = BuildPng(TPngKind::Rgb8, 3, 2, Colours, 40000, 40000);
  const TBytes lyingJpeg = WithFrameSize(ColourJpeg, 65535, 65535);
  for (const auto& [bytes, format, side] :
       {std::tuple{&lyingPng, TPictureFormat::Png, 40000}, std::tuple{&lyingJpeg, TPictureFormat::Jpeg, 65535}}) {
    TMemorySource lying(*bytes);
    IPictureCodec* codec = PlatformCodec(format);
    const TResult<TPictureFacts> facts = codec->ReadFacts(lying);
    ASSERT_TRUE(facts) << facts.Message();
    EXPECT_EQ(facts.Value().Width, side);
    EXPECT_EQ(codec->Decode(lying, {}).Error(), make_error_code(TPictureError::TooLarge));
    EXPECT_EQ(codec->DecodeForSize(lying, 32, 32, {}).Error(), make_error_code(TPictureError::TooLarge));
  }
}

TEST(JpegCodec, TheFileIsWalkedBySegmentsNotByTheirBytes) {
  // An application segment that holds the bytes of a frame header of 1 x 1 pixels and of an end
  // marker, as an embedded preview does: the picture's own frame header comes after it. Bytes
  // after the picture's end marker are no part of it.
  const TBytes segment{0xFF, 0xE1, 0x00, 0x0F, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x01, 0x00, 0x01, 0x03, 0x01, 0xFF, 0xD9};
  TBytes jpeg = ColourJpeg;
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  jpeg.insert(jpeg.end(), {0x00, 0x13, 0xFF, 0xD8});
  TMemorySource source(jpeg);
  const TResult<TPictureFacts> facts = ReadPictureFacts(source, TPictureFormat::Jpeg);
  ASSERT_TRUE(facts) << facts.Message();
  EXPECT_EQ(facts.Value().Width, 16);
  EXPECT_EQ(facts.Value().Height, 16);
  const TResult<TPixelImage> image = PlatformCodec(TPictureFormat::Jpeg)->Decode(source, {});
  ASSERT_TRUE(image) << image.Message();
  EXPECT_LE(ChannelDistance(image.Value().At(12, 12), 0xFFF0E0D0), 3);
}

// A source whose reads fail from `failFrom` on, as a file on a vanished network share does.
class TFailingSource final : public IByteSource {
public:
  TFailingSource(const TBytes& bytes, std::uint64_t failFrom) : Bytes(bytes), FailFrom(failFrom) {}
  std::uint64_t Length() const override { return Bytes.size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset + out.size() > FailFrom)
      return false;
    return TMemorySource(Bytes).ReadAt(offset, out);
  }

private:
  const TBytes& Bytes;
  std::uint64_t FailFrom;
};

TEST(PictureCodecFailures, AReadErrorIsReportedAsSuch) {
  const TBytes bytes = BuildPng(TPngKind::Rgb8, 3, 2, Colours);
  for (const std::uint64_t failFrom : {std::uint64_t{4}, std::uint64_t{40}}) {
    TFailingSource source(bytes, failFrom);
    EXPECT_EQ(PlatformCodec(TPictureFormat::Png)->Decode(source, {}).Error(),
              make_error_code(TPictureError::ReadFailed))
        << failFrom;
  }
}

// ---- Formats without a codec ----

TEST(PictureCodecPresence, FormatsWithoutACodecSayNoCodec) {
  // Windows has no SVG decoder; the bitmap has its own.
  EXPECT_EQ(PlatformCodec(TPictureFormat::Svg), nullptr);
  EXPECT_EQ(PlatformCodec(TPictureFormat::Bitmap), nullptr);
  EXPECT_NE(PlatformCodec(TPictureFormat::Png), nullptr);
  EXPECT_NE(PlatformCodec(TPictureFormat::Jpeg), nullptr);
  // WebP and JPEG XL come with optional codecs: Wine has neither, a Windows may have both.
  const TBytes png = BuildPng(TPngKind::Rgb8, 3, 2, Colours);
  for (const TPictureFormat format : {TPictureFormat::Webp, TPictureFormat::JpegXl, TPictureFormat::Svg}) {
    TMemorySource source(png);
    const TResult<TPictureThumbnail> thumbnail = MakePictureThumbnail(source, format, 8, 8);
    ASSERT_FALSE(thumbnail);
    if (PlatformCodec(format)) {
      EXPECT_EQ(thumbnail.Error(), make_error_code(TPictureError::NotPicture));
    } else {
      EXPECT_EQ(thumbnail.Error(), make_error_code(TPictureError::NoCodec));
      EXPECT_EQ(ReadPictureFacts(source, format).Error(), make_error_code(TPictureError::NoCodec));
    }
  }
}

// ---- COM on the caller's threads ----

// Runs `work` on a new thread and waits for it.
template <class TWork>
void OnNewThread(TWork work) {
  std::thread thread(work);
  thread.join();
}

TEST(PictureCodecThreads, ComIsLeftAsTheThreadHadIt) {
  const TBytes bytes = BuildPng(TPngKind::Rgb8, 3, 2, Colours);
  // A thread without COM: the codec's own initialisation is undone, so the thread can still
  // choose a single-threaded apartment afterwards.
  OnNewThread([&] {
    TMemorySource source(bytes);
    EXPECT_TRUE(PlatformCodec(TPictureFormat::Png)->Decode(source, {}));
    const HRESULT after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(after, S_OK);
    if (SUCCEEDED(after))
      CoUninitialize();
  });
  // A window's thread in its single-threaded apartment decodes there and stays in it.
  OnNewThread([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    TMemorySource source(bytes);
    EXPECT_TRUE(PlatformCodec(TPictureFormat::Png)->Decode(source, {}));
    const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(again, S_FALSE);
    if (SUCCEEDED(again))
      CoUninitialize();
    CoUninitialize();
  });
}

TEST(PictureCodecThreads, TwoThreadsDecodeAtOnce) {
  const TBytes png = BuildPng(TPngKind::Rgba8, 3, 2, Translucent);
  TMemorySource reference(png);
  const TResult<TPixelImage> expected = PlatformCodec(TPictureFormat::Png)->Decode(reference, {});
  ASSERT_TRUE(expected);
  std::array<int, 2> mismatches{};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 25; ++round) {
        TMemorySource source(round % 2 ? png : ColourJpeg);
        const TPictureFormat format = round % 2 ? TPictureFormat::Png : TPictureFormat::Jpeg;
        const TResult<TPixelImage> image = PlatformCodec(format)->Decode(source, {});
        if (!image || (format == TPictureFormat::Png && !(image.Value() == expected.Value())))
          ++mismatches[t];
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(mismatches, (std::array<int, 2>{}));
}

} // namespace
} // namespace valtura
