// The auto program from end to end, on every platform.

#include "tests/switch/ValtrunFixture.h"

#include "switch/Slide.h"

namespace valtura::test {
namespace {

TEST_F(ValtrunTest, EveryCommandLineSwitchesOnceToTheNextPicture) {
  const std::vector<std::vector<std::string>> commandLines = {
      {}, {"-now"}, {"/AUTO"}, {"play"}, {"-x"}, {"now please"}, {"--now"}, {"-x", "-auto", "-now"},
  };
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp"), c = Picture("c.bmp");
  for (const auto& args : commandLines) {
    std::string trace;
    for (const std::string& arg : args)
      trace += "[" + arg + "]";
    SCOPED_TRACE(trace);
    SaveSequence({a, b, c}, Stored(b));
    SetMode(3, true, false);
    PresetDesktop();
    const TRunResult result = Run(args);
    const std::string report = args == std::vector<std::string>{"-now"} ? NowReport(Stored(c)) : "";
    EXPECT_EQ(result.ExitCode, report.empty() ? 0 : 1) << result.Errors;
    // Each argument passed over before the switch is named (the standard error of Windows
    // programs ends its lines in CR LF).
    const std::optional<TSwitch> found = FindSwitch(args);
    std::string passedOver;
    for (std::size_t i = 0; i < (found ? found->Index : args.size()); ++i)
      passedOver += "Valtrun: passed over \"" + args[i] + "\", which is not an option (see Valtrun --help)\n";
    std::string errors = result.Errors;
    std::erase(errors, '\r');
    std::string expected = passedOver + report;
    std::erase(expected, '\r');
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), Stored(c));
    EXPECT_EQ(Read(DesktopKey, "Wallpaper"), Stored(c));
    EXPECT_EQ(Read(DesktopKey, "TileWallpaper"), "1");
    EXPECT_EQ(Read(DesktopKey, "WallpaperStyle"), "0");
  }
}

TEST_F(ValtrunTest, FitAndFillAreWrittenAsWindowsStoresThem) {
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  const struct {
    const char* Current;
    const char* Style;
  } runs[] = {{"", "6"}, {"a", "10"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Style);
    SaveSequence({a, b}, std::string(run.Current) == "a" ? Stored(a) : "");
    // Tiled as well: fit and fill are never tiled.
    SetMode(1, true, true);
    SetMode(2, true, true);
    MustOpen(Store.Backend(), SequenceKey, false).WriteInteger(layout::ZoomValue(1), 6);
    MustOpen(Store.Backend(), SequenceKey, false).WriteInteger(layout::ZoomValue(2), 10);
    PresetDesktop();
    const TRunResult result = Run({"-auto"});
    ASSERT_EQ(result.ExitCode, 0) << result.Errors;
    EXPECT_EQ(Read(DesktopKey, "TileWallpaper"), "0");
    EXPECT_EQ(Read(DesktopKey, "WallpaperStyle"), run.Style);
  }
}

TEST_F(ValtrunTest, CapitalLettersFollowThePlatformRule) {
  // Windows: the stored path arrives lower-cased, and the lowered file is the one that exists.
  // Linux: the path is kept, so the file of that exact name must be the one found.
  const std::filesystem::path upper = std::filesystem::path("Bilder") / "WOLKEN.BMP";
  const std::filesystem::path lower = std::filesystem::path("bilder") / "wolken.bmp";
  const std::string stored = Picture(upper, !Folding);
  const std::string expected = Folding ? Stored(Picture(lower)) : stored;
  for (const char* mode : {"-auto", "-now"}) {
    SCOPED_TRACE(mode);
    SaveSequence({stored}, "");
    PresetDesktop();
    const TRunResult result = Run({mode});
    const std::string report = std::string(mode) == "-now" ? NowReport(expected) : "";
    EXPECT_EQ(result.ExitCode, report.empty() ? 0 : 1) << result.Errors;
    EXPECT_EQ(result.Errors, report);
    EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), expected);
    EXPECT_EQ(Read(DesktopKey, "Wallpaper"), expected);
  }
}

TEST_F(ValtrunTest, RandomOrderNeverShowsTheSamePictureOfTwoTwice) {
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  for (int run = 0; run < 5; ++run) {
    SaveSequence({a, b}, Stored(a), true);
    ASSERT_EQ(Run({}).ExitCode, 0);
    EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), Stored(b));
  }
}

TEST_F(ValtrunTest, APictureForEachScreenWhereTheScreensCannotBeToldSwitchesAsWithout) {
  // Windows without the per-monitor interface (as under Wine), and Linux without a display: the
  // deferred switch at log-on neither reports nor records anything more than with one picture.
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  SaveSequence({a, b}, Stored(a));
  MustOpen(Store.Backend(), SettingsKey, false).WriteInteger(layout::EachScreenValue, 1);
  MustOpen(Store.Backend(), layout::ScreensKey).WriteString("Screen-1", "centred\t" + a);
  PresetDesktop();
  const TRunResult result = Run({"-auto"});
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Errors, "");
  EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), Stored(b));
  EXPECT_EQ(Read(DesktopKey, "Wallpaper"), Stored(b));
  EXPECT_EQ(Read(layout::ScreensKey, "Screen-1"), "centred\t" + a);
}

TEST_F(ValtrunTest, NothingChangesWithoutAPictureToShow) {
  const struct {
    const char* Name;
    std::vector<std::string> Sequence;
    bool SaveSettings;
  } cases[] = {
      {"nothing stored yet", {}, false},
      {"empty sequence", {}, true},
      {"no file of the sequence exists", {Picture("gone1.bmp", false), Picture("gone2.bmp", false)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.SaveSettings)
      SaveSequence(c.Sequence, "previous");
    PresetDesktop();
    for (const char* mode : {"-auto", "-now"}) {
      const TRunResult result = Run({mode});
      EXPECT_EQ(result.ExitCode, 0) << result.Errors;
      EXPECT_EQ(result.Errors, "");
    }
    EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), c.SaveSettings ? "previous" : "<no key>");
    EXPECT_EQ(KeyExists(SequenceKey), c.SaveSettings); // the switch never makes a key
    for (const char* name : DesktopValues)
      EXPECT_EQ(Read(DesktopKey, name), "before") << name;
  }
}

} // namespace
} // namespace valtura::test
