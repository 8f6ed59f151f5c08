// The real programs on a real X server with two monitors: `Valtrun -now` in each mode, and the
// log-on step after a deferred switch, started from a folder whose name has blanks.

#include "logon/Autostart.h"
#include "tests/support/Process.h"
#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace valtura {
namespace {

namespace fs = std::filesystem;
using test::TMonitorRect;

using layout::RunKey;
using layout::SequenceKey;
using layout::SettingsKey;
const std::vector<TMonitorRect> Monitors{{0, 0, 600, 400}, {600, 50, 424, 300}};

class DesktopEndToEnd : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Server = new test::TXvfb(1024, 400, Monitors); }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(Server->Display().empty()) << Server->Error();
    Environment = Store.Environment();
    // An X11 session without a desktop of its own: the picture goes on the root window.
    Environment.insert(Environment.end(), {{"DISPLAY", Server->Display()},
                                           {"XDG_CURRENT_DESKTOP", ""},
                                           {"WAYLAND_DISPLAY", ""}});
  }

  // A picture file in a folder whose name needs quoting everywhere.
  std::string Picture(const std::string& name, const TPixelImage& picture) {
    const fs::path folder = fs::path(Folder.Path()) / "Bilder mit Leerzeichen";
    fs::create_directories(folder);
    const std::string path = (folder / name).string();
    test::WriteBitmap24(path, picture);
    return path;
  }
  void SaveSequence(const std::vector<std::string>& pictures, const std::vector<std::pair<bool, bool>>& tileZoom) {
    std::vector<TStoredPicture> sequence;
    for (std::size_t i = 0; i < pictures.size(); ++i)
      sequence.push_back({pictures[i], {tileZoom[i].first, tileZoom[i].second}});
    TStoreKey key = test::MustOpen(Store.Backend(), SequenceKey);
    ASSERT_FALSE(WriteSequence(key, sequence));
    test::MustOpen(Store.Backend(), SettingsKey).WriteString(layout::CurrentBitmapValue, "");
  }
  std::string ConfigHome() const {
    for (const auto& [name, value] : Store.Environment())
      if (name == "XDG_CONFIG_HOME")
        return value;
    return {};
  }

  static test::TXvfb* Server;
  test::TUserStoreSandbox Store;
  test::TTempDir Folder;
  test::TEnvironment Environment;
};

test::TXvfb* DesktopEndToEnd::Server = nullptr;

TEST_F(DesktopEndToEnd, ValtrunNowShowsEachModeOnEveryMonitor) {
  const TPixelImage tiled = test::PatternPicture(61, 37);
  const TPixelImage centred = test::PatternPicture(250, 333);
  const TPixelImage stretched = test::PatternPicture(97, 55);
  SaveSequence({Picture("tiled 'one' $x.bmp", tiled), Picture("centred #2 100%.bmp", centred),
                Picture("-stretched é.bmp", stretched)},
               {{true, false}, {false, false}, {false, true}});
  const struct {
    const TPixelImage* Picture;
    TWallpaperMode Mode;
  } runs[] = {{&tiled, TWallpaperMode::Tiled}, {&centred, TWallpaperMode::Centred},
              {&stretched, TWallpaperMode::Stretched}};
  for (const auto& run : runs) {
    const test::TRunResult result = test::RunProgram(test::ProgramPath("Valtrun"), {"-now"}, Environment);
    ASSERT_EQ(result.ExitCode, 0) << result.Errors;
    EXPECT_EQ(test::RootMismatch(Server->Display(), *run.Picture, run.Mode, Monitors), "")
        << "mode " << static_cast<int>(run.Mode);
  }
}

TEST_F(DesktopEndToEnd, LogonShowsTheStoredPictureAndStartsTheRunCommands) {
  // Both programs in a folder with blanks, as an installation under a folder like that would be.
  const fs::path programs = fs::path(Folder.Path()) / "My Programs";
  fs::create_directories(programs);
  for (const char* name : {"Valtrun", "valtura-logon"}) {
    fs::copy_file(test::ProgramPath(name), programs / name);
    fs::permissions(programs / name, fs::perms::owner_all);
  }
  const TPixelImage picture = test::PatternPicture(45, 29);
  SaveSequence({Picture("log-on.bmp", picture)}, {{true, false}});
  const std::string mark = Folder.Path() + "/mark file";
  {
    TStoreKey run = test::MustOpen(Store.Backend(), RunKey, false);
    run.WriteString("Gone", "/no/such/program --flag");
    run.WriteString("Mark", "touch \"" + mark + "\"");
  }

  // The deferred switch, as at the end of a session: the picture waits for the next log-on.
  const test::TRunResult switched = test::RunProgram((programs / "Valtrun").string(), {}, Environment);
  ASSERT_EQ(switched.ExitCode, 0) << switched.Errors;
  std::ifstream entryFile(ConfigHome() + "/autostart/valtura-logon.desktop");
  const std::string entry{std::istreambuf_iterator<char>(entryFile), std::istreambuf_iterator<char>()};
  EXPECT_NE(entry.find("\nExec=\"" + (programs / "valtura-logon").string() + "\"\n"), std::string::npos) << entry;
  EXPECT_FALSE(fs::exists(mark));

  const test::TRunResult logon = test::RunProgram((programs / "valtura-logon").string(), {}, Environment);
  ASSERT_EQ(logon.ExitCode, 0) << logon.Errors;
  EXPECT_EQ(test::RootMismatch(Server->Display(), picture, TWallpaperMode::Tiled, Monitors), "");
  // Started, not waited for.
  for (int i = 0; i < 200 && !fs::exists(mark); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(mark));
}

TEST_F(DesktopEndToEnd, LogonForAUserWithoutAHiveDoesNothing) {
  test::TTempDir home;
  const test::TRunResult logon =
      test::RunProgram(test::ProgramPath("valtura-logon"), {}, {{"XDG_CONFIG_HOME", home.Path()}});
  EXPECT_EQ(logon.ExitCode, 0) << logon.Errors;
  EXPECT_TRUE(fs::is_empty(home.Path()));
}

} // namespace
} // namespace valtura
