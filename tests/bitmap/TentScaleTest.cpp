// The tent scaler against a plain double-precision resampler, its edges, the parts it makes for
// pictures cut to the screen, and where fit and fill put a picture.

#include "bitmap/TentScale.h"
#include "tests/support/TentReference.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace valtura {
namespace {

// Neighbours differ in every channel, in a different rhythm on each axis, and large areas carry
// gradients: a misplaced or badly weighted tap shows.
TPixelImage Pattern(std::int32_t width, std::int32_t height) {
  TPixelImage picture{width, height, {}};
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      picture.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>((x * 37 + y * 3) & 0xFF) << 16 |
                               static_cast<std::uint32_t>((y * 53 + x) & 0xFF) << 8 |
                               static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1)));
  return picture;
}

TEST(TentScale, AgreesWithTheReferenceAtEverySize) {
  const struct {
    const char* Name;
    std::int32_t Width, Height, ToWidth, ToHeight;
  } cases[] = {
      {"larger", 48, 32, 161, 100},
      {"smaller", 161, 100, 48, 32},
      {"the same size", 23, 17, 23, 17},
      {"wider, lower", 40, 60, 97, 21},
      {"narrower, taller", 97, 21, 40, 60},
      {"one column made wide", 1, 40, 33, 40},
      {"one row made short", 40, 1, 40, 1},
      {"a column to a row", 1, 50, 50, 1},
      {"one pixel to many", 1, 1, 13, 7},
      {"many to one pixel", 300, 200, 1, 1},
      {"huge reduction", 1000, 3, 3, 3},
      {"huge enlargement", 3, 2, 1000, 5},
      {"odd sizes", 37, 23, 701, 48},
      {"odd reduction", 901, 503, 70, 48},
      {"by almost one", 120, 100, 119, 101},
      {"only the height grows", 61, 23, 61, 40},
      {"only the height shrinks", 61, 40, 61, 23},
      {"only the width grows", 40, 31, 97, 31},
      {"only the width shrinks", 97, 31, 40, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPixelImage source = Pattern(c.Width, c.Height);
    const TPixelImage scaled = ScaleTent(source, c.ToWidth, c.ToHeight);
    ASSERT_EQ(scaled.Width, c.ToWidth);
    ASSERT_EQ(scaled.Height, c.ToHeight);
    // Half a level for the final rounding, a little more for the fixed-point weights.
    EXPECT_LE(test::TentDeviation(source, scaled), 0.75);
  }
}

// Both passes in full, whatever the sizes: along the rows to 6 bits below the channel's 8, then
// along the columns, each sum rounded half up.
TPixelImage BothPasses(const TPixelImage& source, std::int32_t width, std::int32_t height) {
  const TTentAxis columns(source.Width, width, 0, width);
  const TTentAxis rows(source.Height, height, 0, height);
  std::vector<std::int32_t> filtered(static_cast<std::size_t>(source.Height) * static_cast<std::size_t>(width) * 3);
  for (std::int32_t y = 0; y < source.Height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      for (std::int32_t c = 0; c < 3; ++c) {
        std::int32_t sum = 0;
        for (std::int32_t k = 0; k < columns.Count(x); ++k)
          sum += columns.Weights(x)[k] * static_cast<std::int32_t>(source.At(columns.First(x) + k, y) >> (16 - 8 * c) & 0xFF);
        filtered[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 +
                 static_cast<std::size_t>(c)] = (sum + (1 << 7)) >> 8;
      }
  TPixelImage out = MakeFilledImage(width, height, 0xFF000000u);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      for (std::int32_t c = 0; c < 3; ++c) {
        std::int32_t sum = 0;
        for (std::int32_t k = 0; k < rows.Count(y); ++k)
          sum += rows.Weights(y)[k] *
                 filtered[(static_cast<std::size_t>(rows.First(y) + k) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 3 + static_cast<std::size_t>(c)];
        out.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] |=
            static_cast<std::uint32_t>((sum + (1 << 19)) >> 20) << (16 - 8 * c);
      }
  return out;
}

TEST(TentScale, AnAxisThatKeepsItsLengthGivesWhatBothPassesGive) {
  // The pass of such an axis is left out; its rounding must not go with it. Random pixels, so
  // every rounding case turns up; the alpha byte of the source is not kept.
  std::uint32_t seed = 7;
  const auto noise = [&](std::int32_t width, std::int32_t height) {
    TPixelImage picture{width, height, {}};
    for (std::int32_t i = 0; i < width * height; ++i)
      picture.Pixels.push_back(seed = seed * 1664525u + 1013904223u);
    return picture;
  };
  const struct {
    const char* Name;
    std::int32_t Width, Height, ToWidth, ToHeight;
  } cases[] = {
      {"the height grows", 53, 20, 53, 47},   {"the height shrinks", 53, 120, 53, 47},
      {"the width grows", 20, 41, 61, 41},    {"the width shrinks", 150, 41, 61, 41},
      {"nothing changes", 29, 13, 29, 13},    {"one column, taller", 1, 9, 1, 40},
      {"both change (the model itself)", 37, 23, 70, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPixelImage source = noise(c.Width, c.Height);
    EXPECT_EQ(ScaleTent(source, c.ToWidth, c.ToHeight), BothPasses(source, c.ToWidth, c.ToHeight));
  }
}

TEST(TentScale, EdgesKeepTheirColourWithoutWrapOrDarkBorder) {
  // A plain colour stays that colour everywhere, at every scale, up to the very edge.
  const TPixelImage grey = MakeFilledImage(7, 5, 0xFF8040C0u);
  for (const auto& [w, h] : {std::pair{31, 3}, std::pair{2, 2}, std::pair{1, 9}, std::pair{640, 400}}) {
    const TPixelImage scaled = ScaleTent(grey, w, h);
    EXPECT_EQ(scaled, MakeFilledImage(w, h, 0xFF8040C0u)) << w << "x" << h;
  }
  // A red left half and a blue right half: the outer target columns are the pure colour of their
  // own side, never mixed with the other edge.
  TPixelImage halves = MakeFilledImage(8, 4, 0xFFFF0000u);
  for (std::int32_t y = 0; y < 4; ++y)
    std::fill(halves.Row(y) + 4, halves.Row(y) + 8, 0xFF0000FFu);
  for (const std::int32_t width : {3, 8, 50}) {
    const TPixelImage scaled = ScaleTent(halves, width, 3);
    for (std::int32_t y = 0; y < 3; ++y) {
      EXPECT_EQ(scaled.At(0, y), 0xFFFF0000u) << width;
      EXPECT_EQ(scaled.At(width - 1, y), 0xFF0000FFu) << width;
    }
  }
}

TEST(TentScale, APartIsThatPartOfTheWholeAndReadsOnlyTheRowsItTakes) {
  const TPixelImage source = Pattern(300, 200);
  const TPixelImage whole = ScaleTent(source, 90, 120);
  const TPixelRect part{20, 30, 70, 41};
  const TTentScale scale(300, 200, 90, 120, part);
  std::vector<std::int32_t> asked;
  TPixelImage made = MakeFilledImage(part.Width(), part.Height(), 0);
  ASSERT_TRUE(scale.Run(
      [&](std::int32_t row) {
        asked.push_back(row);
        return source.Pixels.data() + static_cast<std::size_t>(row) * 300 + scale.FirstColumn();
      },
      made.Pixels.data(), static_cast<std::size_t>(part.Width())));
  for (std::int32_t y = 0; y < part.Height(); ++y)
    for (std::int32_t x = 0; x < part.Width(); ++x)
      ASSERT_EQ(made.At(x, y), whole.At(part.Left + x, part.Top + y)) << x << "," << y;
  // Ascending, each once, and only those of the part's tents.
  ASSERT_FALSE(asked.empty());
  EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
  EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end());
  EXPECT_EQ(asked.front(), scale.FirstRow());
  EXPECT_EQ(asked.back(), scale.FirstRow() + scale.RowCount() - 1);
  EXPECT_GT(scale.FirstRow(), 0);
  EXPECT_LT(scale.FirstRow() + scale.RowCount(), 200);
  EXPECT_LT(scale.ColumnCount(), 300);

  // A row that cannot be read ends the run.
  EXPECT_FALSE(scale.Run([](std::int32_t) { return nullptr; }, made.Pixels.data(), 50));
}

TEST(TentScale, SizesAreChecked) {
  const TPixelImage source = Pattern(4, 4);
  EXPECT_THROW(ScaleTent(source, 0, 4), std::invalid_argument);
  EXPECT_THROW(ScaleTent(source, 4, -1), std::invalid_argument);
  EXPECT_THROW(ScaleTent(source, 1 << 15, 1 << 14), std::invalid_argument); // more than MaxBitmapPixels
  EXPECT_THROW(TTentScale(0, 4, 8, 8, {0, 0, 8, 8}), std::invalid_argument);
  EXPECT_THROW(TTentScale(4, 4, 8, 8, {0, 0, 9, 8}), std::invalid_argument);
  EXPECT_THROW(TTentScale(4, 4, 8, 8, {-1, 0, 8, 8}), std::invalid_argument);
  EXPECT_THROW(TTentScale(4, 4, 8, 8, {3, 3, 3, 8}), std::invalid_argument);
  EXPECT_THROW(FitPlace(0, 4, 8, 8), std::invalid_argument);
}

TEST(TentScale, FitShowsTheWholePictureAndFillCoversTheScreen) {
  const struct {
    const char* Name;
    std::int32_t Width, Height, ScreenWidth, ScreenHeight;
    TScreenPlace Fit, Fill;
  } cases[] = {
      {"wider than the screen", 200, 100, 700, 480, {700, 350, {0, 0, 700, 350}, 0, 65},
       {960, 480, {130, 0, 830, 480}, 0, 0}},
      {"taller than the screen", 100, 200, 580, 400, {200, 400, {0, 0, 200, 400}, 190, 0},
       {580, 1160, {0, 380, 580, 780}, 0, 0}},
      {"the screen's own shape", 16, 9, 1920, 1080, {1920, 1080, {0, 0, 1920, 1080}, 0, 0},
       {1920, 1080, {0, 0, 1920, 1080}, 0, 0}},
      // 7 * 480 / 3 = 1120; 3 * 700 / 7 = 300, offsets rounded down: 180 / 2 = 90, (1120 - 700) / 2 = 210.
      {"odd bars", 7, 3, 700, 480, {700, 300, {0, 0, 700, 300}, 0, 90}, {1120, 480, {210, 0, 910, 480}, 0, 0}},
      // 1 * 101 / 3 = 33.67 rounds to 34; 101 - 34 = 67 gives bars of 33 and 34.
      {"a rounded side and odd bars", 1, 3, 101, 101, {34, 101, {0, 0, 34, 101}, 33, 0},
       {101, 303, {0, 101, 101, 202}, 0, 0}},
      // A sliver keeps at least one pixel.
      {"a sliver", 10000, 1, 100, 100, {100, 1, {0, 0, 100, 1}, 0, 49}, {1000000, 100, {499950, 0, 500050, 100}, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FitPlace(c.Width, c.Height, c.ScreenWidth, c.ScreenHeight), c.Fit);
    EXPECT_EQ(FillPlace(c.Width, c.Height, c.ScreenWidth, c.ScreenHeight), c.Fill);
  }
}

} // namespace
} // namespace valtura
