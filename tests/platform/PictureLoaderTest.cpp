// The picture files of the root window are decoded only as far as a monitor shows them; for every
// file of the decoder's fixture table, any choice of columns and rows must give exactly what the
// decoder gives there, or nothing when the decoder refuses the file.

#include "bitmap/Bitmap.h"
#include "bitmap/BmpPixels.h"
#include "platform/desktop/PictureLoader.h"
#include "tests/bitmap/BmpFixtures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace valtura {
namespace {

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pixels of `image` at `columns` x `rows`.
std::vector<std::uint32_t> Expected(const TPixelImage& image, const std::vector<std::uint32_t>& columns,
                                    const std::vector<std::uint32_t>& rows) {
  std::vector<std::uint32_t> pixels;
  for (const std::uint32_t y : rows)
    for (const std::uint32_t x : columns)
      pixels.push_back(image.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
  return pixels;
}

std::vector<std::uint32_t> Pixels(const TPicture& picture) {
  return {picture.Pixels(), picture.Pixels() + static_cast<std::size_t>(picture.Width()) * picture.Height()};
}

TEST(PictureLoader, EveryChoiceOfPixelsIsWhatTheDecoderGivesThere) {
  test::TTempDir dir;
  const std::string path = dir.Path() + "/picture.bmp";
  int decodable = 0;
  for (const test::TFixture& fixture : test::BitmapFixtures()) {
    SCOPED_TRACE(fixture.Name);
    WriteFile(path, fixture.Bytes);
    TMemorySource source(fixture.Bytes);
    const TBmpResult<TDecodedBitmap> decoded = DecodeBitmap(source);
    const TOpenedPicture opened = OpenPicture(path);
    if (!opened) {
      // Refused from the headers alone, as the decoder refuses it.
      EXPECT_FALSE(decoded);
      EXPECT_EQ(opened.Message(), BmpErrorText(ParseBmpHeader(source).Error()));
      continue;
    }
    IPictureSource& picture = *opened.Value();
    const auto width = static_cast<std::uint32_t>(picture.Width());
    const auto height = static_cast<std::uint32_t>(picture.Height());
    // All of it, a cut-out of its middle, and every other pixel of every third row.
    std::vector<std::uint32_t> sparseColumns, sparseRows;
    for (std::uint32_t x = 0; x < width; x += 2)
      sparseColumns.push_back(x);
    for (std::uint32_t y = height - 1; y < height; y = y >= 3 ? y - 3 : height)
      sparseRows.insert(sparseRows.begin(), y);
    const std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> choices[] = {
        {IndexRange(0, width), IndexRange(0, height)},
        {IndexRange(width / 3, width - width / 3 - width / 4), IndexRange(height / 4, height - height / 4 - height / 3)},
        {sparseColumns, sparseRows},
    };
    for (const auto& [columns, rows] : choices) {
      const TBmpResult<TPicture> part = picture.Select(columns, rows);
      ASSERT_EQ(part.Error(), decoded.Error()); // a damaged stream shows when it is read
      if (!part)
        break;
      ASSERT_EQ(part->Width(), static_cast<std::int32_t>(columns.size()));
      ASSERT_EQ(part->Height(), static_cast<std::int32_t>(rows.size()));
      EXPECT_EQ(Pixels(part.Value()), Expected(decoded->Image, columns, rows));
    }
    decodable += decoded.Ok();
  }
  EXPECT_GT(decodable, 0);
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
  WriteFile(path, test::BuildBmp(layout));
  const TOpenedPicture opened = OpenPicture(path);
  ASSERT_TRUE(opened) << opened.Message();
  const TBmpResult<TPicture> loaded = opened.Value()->Select(IndexRange(0, 1001), IndexRange(0, 700));
  ASSERT_TRUE(loaded);
  for (std::int32_t y = 0; y < 700; y += 37)
    for (std::int32_t x = 0; x < 1001; x += 41)
      ASSERT_EQ(loaded->Pixels()[static_cast<std::size_t>(y) * 1001 + x],
                0xFF000000u | static_cast<std::uint32_t>((x * 13 + y * 7) & 0xFFFFFF))
          << x << "," << y;
}

TEST(PictureLoader, OnlyARegularFileOpensAndWithoutWaiting) {
  test::TTempDir dir;
  const std::string fifo = dir.Path() + "/fifo.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.Path() + "/device.bmp";
  ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
  const struct {
    std::string Path;
    const char* Problem;
  } cases[] = {
      {fifo, "not a regular file"},
      {link, "not a regular file"},
      {dir.Path(), "not a regular file"},
      {dir.Path() + "/missing.bmp", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const TOpenedPicture opened = OpenPicture(c.Path);
    EXPECT_FALSE(opened) << c.Path;
    EXPECT_EQ(opened.Message(), c.Problem) << c.Path;
  }
}

} // namespace
} // namespace valtura
