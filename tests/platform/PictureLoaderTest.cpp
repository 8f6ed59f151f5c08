// The picture loader of the root window reads uncompressed rows itself; for every file of the
// decoder's fixture table it must give exactly what the decoder gives, or nothing when the decoder
// refuses the file.

#include "bitmap/Bitmap.h"
#include "tests/bitmap/BmpFixtures.h"
#include "platform/desktop/PictureLoader.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>

namespace valtura {
namespace {

TEST(PictureLoader, GivesWhatTheDecoderGivesForEveryFixture) {
  test::TTempDir dir;
  const std::string path = dir.Path() + "/picture.bmp";
  int decodable = 0;
  for (const test::TFixture& fixture : test::BitmapFixtures()) {
    SCOPED_TRACE(fixture.Name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(fixture.Bytes.data()), static_cast<std::streamsize>(fixture.Bytes.size()));
    TMemorySource source(fixture.Bytes);
    const TBmpResult<TDecodedBitmap> decoded = DecodeBitmap(source);
    const std::optional<TPicture> loaded = LoadPicture(path);
    ASSERT_EQ(loaded.has_value(), decoded.Ok());
    if (!decoded)
      continue;
    ++decodable;
    const TPixelImage& image = decoded->Image;
    ASSERT_EQ(loaded->Width(), image.Width);
    ASSERT_EQ(loaded->Height(), image.Height);
    EXPECT_TRUE(std::equal(image.Pixels.begin(), image.Pixels.end(), loaded->Pixels()));
  }
  EXPECT_GT(decodable, 0);
  EXPECT_FALSE(LoadPicture(dir.Path() + "/missing.bmp"));
  EXPECT_FALSE(LoadPicture(dir.Path()));
}

TEST(PictureLoader, LargePictureRowsLandInOrder) {
  // Tall enough for several reads of rows, bottom-up as most files are.
  test::TTempDir dir;
  const std::string path = dir.Path() + "/large.bmp";
  test::TBmpLayout layout;
  layout.Width = 1001;
  layout.Height = 700;
  layout.Pixels = test::PackRows(1001, 700, 24, false, [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x * 13 + y * 7) & 0xFFFFFF);
  });
  const std::vector<std::uint8_t> bytes = test::BuildBmp(layout);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  const std::optional<TPicture> loaded = LoadPicture(path);
  ASSERT_TRUE(loaded);
  for (std::int32_t y = 0; y < 700; y += 37)
    for (std::int32_t x = 0; x < 1001; x += 41)
      ASSERT_EQ(loaded->Pixels()[static_cast<std::size_t>(y) * 1001 + x],
                0xFF000000u | static_cast<std::uint32_t>((x * 13 + y * 7) & 0xFFFFFF))
          << x << "," << y;
}

} // namespace
} // namespace valtura
