// The picture drawn on the root window of a real X server with two monitors, read back pixel by
// pixel and compared with where each mode puts each pixel of the picture.

#include "RootWindow.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <optional>

namespace valtura {
namespace {

using test::TMonitorRect;

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 480;
// Of different sizes, the second one lower down, so a strip of the screen lies outside both.
const std::vector<TMonitorRect> Monitors{{0, 0, 700, 480}, {700, 40, 580, 400}};

TPixelImage MakePicture(int width, int height) {
  TPixelImage picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
                               static_cast<std::uint32_t>((y * 11) & 0xFF) << 8 |
                               static_cast<std::uint32_t>((x + 3 * y) & 0xFF));
  return picture;
}

int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// What the screen must show at (x, y): black outside every monitor.
std::uint32_t Expected(const TPixelImage& picture, TWallpaperMode mode, int x, int y) {
  for (const TMonitorRect& m : Monitors) {
    if (x < m.X || y < m.Y || x >= m.X + m.Width || y >= m.Y + m.Height)
      continue;
    int px = 0, py = 0;
    switch (mode) {
    case TWallpaperMode::Tiled:
      px = (x - m.X) % picture.Width;
      py = (y - m.Y) % picture.Height;
      break;
    case TWallpaperMode::Centred:
      px = x - m.X - FloorDiv2(m.Width - picture.Width);
      py = y - m.Y - FloorDiv2(m.Height - picture.Height);
      if (px < 0 || py < 0 || px >= picture.Width || py >= picture.Height)
        return 0;
      break;
    case TWallpaperMode::Stretched:
      px = static_cast<int>((2 * std::int64_t{x - m.X} + 1) * picture.Width / (2 * std::int64_t{m.Width}));
      py = static_cast<int>((2 * std::int64_t{y - m.Y} + 1) * picture.Height / (2 * std::int64_t{m.Height}));
      break;
    }
    return picture.Pixels[static_cast<std::size_t>(py) * picture.Width + px] & 0xFFFFFF;
  }
  return 0;
}

class RootWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Server = new test::TXvfb(ScreenWidth, ScreenHeight, Monitors); }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(Server->Display().empty()) << Server->Error(); }

  // The first pixel that differs, as a message; empty when the screen shows what it should.
  static std::string Mismatch(const TPixelImage& picture, TWallpaperMode mode) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = test::ReadRootPixels(Server->Display(), width, height);
    if (shown.empty())
      return "cannot read the root window";
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t want = Expected(picture, mode, x, y);
        const std::uint32_t got = shown[static_cast<std::size_t>(y) * width + x];
        if (got != want) {
          char text[96];
          std::snprintf(text, sizeof text, "at (%d, %d): 0x%06X, expected 0x%06X", x, y, got, want);
          return text;
        }
      }
    return {};
  }

  static test::TXvfb* Server;
};

test::TXvfb* RootWindowTest::Server = nullptr;

struct TDrawCase {
  const char* Name;
  int Width;
  int Height;
  TWallpaperMode Mode;
};

TEST_F(RootWindowTest, EveryModeCoversEveryMonitor) {
  const TDrawCase cases[] = {
      {"small picture tiled", 37, 23, TWallpaperMode::Tiled},
      {"small picture centred", 37, 23, TWallpaperMode::Centred},
      {"small picture stretched", 37, 23, TWallpaperMode::Stretched},
      {"picture wider and taller than a monitor, tiled", 900, 500, TWallpaperMode::Tiled},
      {"picture wider and taller than a monitor, centred", 901, 503, TWallpaperMode::Centred},
      {"picture larger than the monitors, stretched (shrunk)", 901, 503, TWallpaperMode::Stretched},
      {"one-pixel picture stretched", 1, 1, TWallpaperMode::Stretched},
  };
  for (const TDrawCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPixelImage picture = MakePicture(c.Width, c.Height);
    ASSERT_TRUE(DrawOnRootWindow(Server->Display(), picture, c.Mode));
    EXPECT_EQ(Mismatch(picture, c.Mode), "");
  }
}

TEST_F(RootWindowTest, PixmapIsAnnouncedKeptAndFreedByTheNextSetter) {
  const TPixelImage picture = MakePicture(16, 16);
  ASSERT_TRUE(DrawOnRootWindow(Server->Display(), picture, TWallpaperMode::Tiled));
  const unsigned long first = test::RootPixmapProperty(Server->Display(), "_XROOTPMAP_ID");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(test::RootPixmapProperty(Server->Display(), "ESETROOT_PMAP_ID"), first);
  // Kept after the drawing program's connection closed.
  EXPECT_TRUE(test::PixmapExists(Server->Display(), first));

  ASSERT_TRUE(DrawOnRootWindow(Server->Display(), picture, TWallpaperMode::Centred));
  const unsigned long second = test::RootPixmapProperty(Server->Display(), "_XROOTPMAP_ID");
  EXPECT_NE(second, first);
  EXPECT_EQ(test::RootPixmapProperty(Server->Display(), "ESETROOT_PMAP_ID"), second);
  EXPECT_TRUE(test::PixmapExists(Server->Display(), second));
  EXPECT_FALSE(test::PixmapExists(Server->Display(), first));
  EXPECT_EQ(Mismatch(picture, TWallpaperMode::Centred), "");
}

TEST_F(RootWindowTest, UnreachableDisplayOrEmptyPictureFails) {
  const TPixelImage picture = MakePicture(4, 4);
  EXPECT_FALSE(DrawOnRootWindow(":65000", picture, TWallpaperMode::Tiled));
  EXPECT_FALSE(DrawOnRootWindow(Server->Display(), TPixelImage{}, TWallpaperMode::Tiled));
}

} // namespace
} // namespace valtura
