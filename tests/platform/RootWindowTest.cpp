// The picture drawn on the root window of a real X server with two monitors, read back pixel by
// pixel and compared with where each mode puts each pixel of the picture.

#include "platform/desktop/RootWindow.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace valtura {
namespace {

using test::TMonitorRect;

// The screen is exactly as wide as the two monitors side by side (700 + 580) and as tall as the
// taller one. The second monitor spans y 40 to 440, so the bands y 0 to 40 and 440 to 480 right of
// x 700 belong to no monitor.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 480;
// Of different sizes, the second one lower down, so a strip of the screen lies outside both.
const std::vector<TMonitorRect> Monitors{{0, 0, 700, 480}, {700, 40, 580, 400}};

// One Xvfb server serves every test of the suite, so every test draws on the same root window and
// checks only what it drew itself.
class RootWindowTest : public ::testing::Test {
protected:
  // Created once for the whole suite with the screen size and monitor layout above, and deleted
  // again in TearDownTestSuite.
  static void SetUpTestSuite() { Server = new test::TXvfb(ScreenWidth, ScreenHeight, Monitors); }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  // An empty display name means the server did not start, and Error says why; each test stops here
  // instead of drawing on no server.
  void SetUp() override { ASSERT_FALSE(Server->Display().empty()) << Server->Error(); }

  // Reads the root window back and compares it with where `mode` puts each pixel of `picture` on
  // each of Monitors; an empty text means no pixel differs.
  static std::string Mismatch(const TPixelImage& picture, TWallpaperMode mode) {
    return test::RootMismatch(Server->Display(), picture, mode, Monitors);
  }

  static test::TXvfb* Server;
};

test::TXvfb* RootWindowTest::Server = nullptr;

// One drawing: a pattern picture of Width x Height shown in Mode on every monitor.
struct TDrawCase {
  const char* Name;
  int Width;
  int Height;
  TWallpaperMode Mode;
};

TEST_F(RootWindowTest, EveryModeCoversEveryMonitor) {
  // Worked numbers for the fitted and filled cases: 200x100 on 700x480 scales by min(3.5, 4.8) =
  // 3.5 to 700x350, leaving 65-pixel bars above and below; on 580x400 it scales by 2.9 to 580x290.
  // Filled, the larger factor 4.8 gives 960x480 and cuts 130 pixels on each side.
  const TDrawCase cases[] = {
      {"small picture tiled", 37, 23, TWallpaperMode::Tiled},
      {"small picture centred", 37, 23, TWallpaperMode::Centred},
      {"small picture stretched", 37, 23, TWallpaperMode::Stretched},
      {"picture wider and taller than a monitor, tiled", 900, 500, TWallpaperMode::Tiled},
      {"picture larger than one monitor and smaller than the other, tiled", 650, 420, TWallpaperMode::Tiled},
      {"picture wider and taller than a monitor, centred", 901, 503, TWallpaperMode::Centred},
      {"picture larger than the monitors, stretched (shrunk)", 901, 503, TWallpaperMode::Stretched},
      {"one-pixel picture stretched", 1, 1, TWallpaperMode::Stretched},
      // 700x480 and 580x400: bars above and below on both monitors.
      {"wide picture fitted", 200, 100, TWallpaperMode::Fit},
      // Bars left and right; the second monitor's picture is 186.67 pixels wide, rounded up.
      {"tall picture fitted", 70, 150, TWallpaperMode::Fit},
      {"wide picture filled (cut left and right)", 200, 100, TWallpaperMode::Fill},
      {"tall picture filled (cut above and below), shrunk", 701, 1503, TWallpaperMode::Fill},
      {"one-pixel picture fitted", 1, 1, TWallpaperMode::Fit},
  };
  // Each drawing replaces the one before, so each comparison sees only that case's picture.
  for (const TDrawCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPixelImage picture = test::PatternPicture(c.Width, c.Height);
    ASSERT_TRUE(DrawOnRootWindow(Server->Display(), PictureOf(picture), c.Mode));
    EXPECT_EQ(Mismatch(picture, c.Mode), "");
  }
}

TEST_F(RootWindowTest, PixmapIsAnnouncedKeptAndFreedByTheNextSetter) {
  const TPixelImage picture = test::PatternPicture(16, 16);
  ASSERT_TRUE(DrawOnRootWindow(Server->Display(), PictureOf(picture), TWallpaperMode::Tiled));
  // The same pixmap must be named by both root window properties that other programs read to find
  // the background.
  const unsigned long first = test::RootPixmapProperty(Server->Display(), "_XROOTPMAP_ID");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(test::RootPixmapProperty(Server->Display(), "ESETROOT_PMAP_ID"), first);
  // Kept after the drawing program's connection closed.
  EXPECT_TRUE(test::PixmapExists(Server->Display(), first));

  // A second drawing must bring a new pixmap, point both properties at it and free the first one.
  ASSERT_TRUE(DrawOnRootWindow(Server->Display(), PictureOf(picture), TWallpaperMode::Centred));
  const unsigned long second = test::RootPixmapProperty(Server->Display(), "_XROOTPMAP_ID");
  EXPECT_NE(second, first);
  EXPECT_EQ(test::RootPixmapProperty(Server->Display(), "ESETROOT_PMAP_ID"), second);
  EXPECT_TRUE(test::PixmapExists(Server->Display(), second));
  EXPECT_FALSE(test::PixmapExists(Server->Display(), first));
  EXPECT_EQ(Mismatch(picture, TWallpaperMode::Centred), "");
}

TEST_F(RootWindowTest, EachMonitorShowsItsOwnPictureInItsOwnMode) {
  // The monitors as the server lists them, with the names the Xvfb helper gives them; the pictures
  // below are matched to monitors by these names.
  const std::vector<TScreen> screens = X11Screens(Server->Display());
  ASSERT_EQ(screens, (std::vector<TScreen>{{"test-monitor-0", 0, 0, 700, 480}, {"test-monitor-1", 700, 40, 580, 400}}));

  // Two pictures of different sizes, so a picture shown on the wrong monitor is caught.
  const TPixelImage tall = test::PatternPicture(70, 150);
  const TPixelImage small = test::PatternPicture(37, 23);
  const TPicture tallPicture = PictureOf(tall), smallPicture = PictureOf(small);
  struct TCase {
    const char* Name;
    TWallpaperMode First;
    TWallpaperMode Second;
  };
  // Each case gives the first monitor the tall picture and the second monitor the small one, each
  // in its own mode.
  const TCase cases[] = {
      {"fitted beside tiled", TWallpaperMode::Fit, TWallpaperMode::Tiled},
      {"filled beside centred", TWallpaperMode::Fill, TWallpaperMode::Centred},
      {"tiled beside stretched", TWallpaperMode::Tiled, TWallpaperMode::Stretched},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Memory-backed sources, one per picture, each drawn on the monitor named for it.
    struct TSource final : IPictureSource {
      explicit TSource(const TPicture& p) : Picture(p) {}
      std::int32_t Width() const override { return Picture.Width(); }
      std::int32_t Height() const override { return Picture.Height(); }
      // Output row r, column k is the source pixel at (columns[k], rows[r]); with columns {1, 3}
      // and rows {2} on the 70-pixel-wide tall picture, that is Pixels()[141] and Pixels()[143].
      TBmpResult<TPicture> Select(std::span<const std::uint32_t> columns, std::span<const std::uint32_t> rows) override {
        TPicture out(static_cast<std::int32_t>(columns.size()), static_cast<std::int32_t>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r)
          for (std::size_t k = 0; k < columns.size(); ++k)
            out.Row(static_cast<std::int32_t>(r))[k] = Picture.Pixels()[rows[r] * Picture.Width() + columns[k]];
        return out;
      }
      // A reference only: tallPicture and smallPicture are declared before the loop and outlive
      // both sources.
      const TPicture& Picture;
    } first(tallPicture), second(smallPicture);
    // The second monitor is listed first, so pictures must be matched to monitors by name and not
    // by their place in the list.
    ASSERT_TRUE(DrawOnRootWindow(Server->Display(), std::vector<TRootPicture>{{"test-monitor-1", second, c.Second},
                                                                              {"test-monitor-0", first, c.First}}));
    EXPECT_EQ(test::RootMismatch(Server->Display(), Monitors, {{&tall, c.First}, {&small, c.Second}}), "");
  }
  // A monitor no picture names stays black.
  std::vector<TRootPicture> none;
  // With an empty list, no monitor is named, so nothing may be drawn on any of them.
  ASSERT_TRUE(DrawOnRootWindow(Server->Display(), none));
  int width = 0, height = 0;
  // Only the low 24 bits, the colour, are checked, so any value in the top byte passes.
  const std::vector<std::uint32_t> pixels = test::ReadRootPixels(Server->Display(), width, height);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; }));
}

// A display number no server is started on, and a picture with no pixels: both must be refused.
TEST_F(RootWindowTest, UnreachableDisplayOrEmptyPictureFails) {
  const TPixelImage picture = test::PatternPicture(4, 4);
  EXPECT_FALSE(DrawOnRootWindow(":65000", PictureOf(picture), TWallpaperMode::Tiled));
  EXPECT_FALSE(DrawOnRootWindow(Server->Display(), TPicture{}, TWallpaperMode::Tiled));
}

} // namespace
} // namespace valtura
