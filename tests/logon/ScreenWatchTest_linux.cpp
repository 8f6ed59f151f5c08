// The log-on step on a plain X11 session of a real X server with several RandR monitors: each
// monitor shows its own picture, and monitors added or removed while it runs are drawn anew.

#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace valtura {
namespace {

using test::TMonitorRect;
using test::TMonitorShows;

// The first answer of `mismatch` that is "" within `limit`, else its last answer.
std::string Settles(const std::function<std::string()>& mismatch, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string last = mismatch();
  while (!last.empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    last = mismatch();
  }
  return last;
}

void Reg(const std::vector<std::string>& args) {
  const test::TRunResult run = test::RunProgram(test::ProgramPath("valtura-reg"), args);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
}

TEST(ScreenWatch, EachMonitorShowsItsPictureAndChangesAreDrawnAtOnce) {
  const std::vector<TMonitorRect> two{{0, 0, 300, 200}, {300, 0, 300, 200}};
  test::TXvfb server(900, 200, two);
  ASSERT_FALSE(server.Display().empty()) << server.Error();
  const test::TTempDir dir;
  ASSERT_EQ(mkdir((dir.Path() + "/run").c_str(), 0700), 0);
  setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir.Path() + "/run").c_str(), 1);
  setenv("XDG_CURRENT_DESKTOP", "", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");

  const TPixelImage pictures[] = {test::PatternPicture(40, 30), test::PatternPicture(17, 11),
                                  test::PatternPicture(90, 20)};
  const std::string settings = "HKCU\\Software\\Orvik\\Valtura\\Settings";
  const std::string sequence = "HKCU\\Software\\Orvik\\Valtura\\SlideBmps";
  for (int i = 0; i < 3; ++i) {
    const std::string path = dir.Path() + "/p" + std::to_string(i) + ".bmp";
    test::WriteBitmap24(path, pictures[i]);
    Reg({"ADD", sequence, "/v", std::to_string(i + 1), "/d", path, "/f"});
  }
  // The second picture tiles, the others take the desktop's stretching.
  Reg({"ADD", sequence, "/v", "2Tile", "/t", "REG_DWORD", "/d", "1", "/f"});
  Reg({"ADD", sequence, "/v", "2Zoom", "/t", "REG_DWORD", "/d", "0", "/f"});
  Reg({"ADD", settings, "/v", "EachScreen", "/t", "REG_DWORD", "/d", "1", "/f"});
  Reg({"ADD", "HKCU\\Control Panel\\desktop", "/v", "WallpaperStyle", "/d", "2", "/f"});

  const test::TRunningProgram logon(test::ProgramPath("valtura-logon"), {});
  const std::string& display = server.Display();
  EXPECT_EQ(Settles([&] {
              return test::RootMismatch(display, two,
                                        {{&pictures[0], TWallpaperMode::Stretched}, {&pictures[1], TWallpaperMode::Tiled}});
            },
                    std::chrono::seconds(10)),
            "");

  // A third monitor plugged in takes the next picture within a second; the others keep theirs.
  const std::vector<TMonitorRect> three{two[0], two[1], {600, 0, 300, 200}};
  ASSERT_EQ(test::AddMonitor(display, "test-monitor-2", three[2]), "");
  EXPECT_EQ(Settles([&] {
              return test::RootMismatch(display, three,
                                        {{&pictures[0], TWallpaperMode::Stretched},
                                         {&pictures[1], TWallpaperMode::Tiled},
                                         {&pictures[2], TWallpaperMode::Stretched}});
            },
                    std::chrono::seconds(1)),
            "");

  // The middle one unplugged turns black within a second.
  ASSERT_EQ(test::RemoveMonitor(display, "test-monitor-1"), "");
  EXPECT_EQ(Settles([&] {
              return test::RootMismatch(display, {three[0], three[2]},
                                        {{&pictures[0], TWallpaperMode::Stretched},
                                         {&pictures[2], TWallpaperMode::Stretched}});
            },
                    std::chrono::seconds(1)),
            "");
}

} // namespace
} // namespace valtura
