// The log-on step on a plain X11 session of a real X server with several RandR monitors: each
// monitor shows its own picture, and monitors added or removed while it runs are drawn anew.

#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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

// The argument vector of every running process, by process id.
std::vector<std::pair<int, std::vector<std::string>>> RunningPrograms() {
  std::vector<std::pair<int, std::vector<std::string>>> programs;
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  while (const dirent* entry = proc ? readdir(proc.get()) : nullptr) {
    const int pid = std::atoi(entry->d_name);
    std::ifstream file("/proc/" + std::string(entry->d_name) + "/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (pid <= 0 || text.empty())
      continue;
    std::vector<std::string> args;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\0', at);
      args.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    programs.emplace_back(pid, std::move(args));
  }
  return programs;
}

// Whether `pid` still runs: a process that ended but was not yet waited for counts as ended.
bool Runs(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && text[name + 2] != 'Z';
}

void Reg(const std::vector<std::string>& args) {
  const test::TRunResult run = test::RunProgram(test::ProgramPath("valtura-reg"), args);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
}

// A session on `display` whose root window nobody but this program draws, with its store and
// runtime folder in `dir`.
void PlainSession(const test::TTempDir& dir, const std::string& display) {
  ASSERT_EQ(mkdir((dir.Path() + "/run").c_str(), 0700), 0);
  setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir.Path() + "/run").c_str(), 1);
  setenv("XDG_CURRENT_DESKTOP", "", 1);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
}

TEST(ScreenWatch, EachMonitorShowsItsPictureAndChangesAreDrawnAtOnce) {
  const std::vector<TMonitorRect> two{{0, 0, 300, 200}, {300, 0, 300, 200}};
  test::TXvfb server(900, 200, two);
  ASSERT_FALSE(server.Display().empty()) << server.Error();
  const test::TTempDir dir;
  PlainSession(dir, server.Display());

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

// The watch stays for the session with the change timer beside it, and both end with the X server.
TEST(ScreenWatch, TheWatchAndItsTimerEndWithTheXSession) {
  auto server = std::make_unique<test::TXvfb>(600, 200, std::vector<TMonitorRect>{{0, 0, 600, 200}});
  ASSERT_FALSE(server->Display().empty()) << server->Error();
  const std::string display = server->Display();
  const test::TTempDir dir;
  PlainSession(dir, display);
  Reg({"ADD", "HKCU\\Software\\Orvik\\Valtura\\Settings", "/v", "ChangeEvery", "/t", "REG_DWORD", "/d", "60", "/f"});
  // The step itself ends at once; what stays for the session is looked for by its arguments.
  test::RunProgram(test::ProgramPath("valtura-logon"), {});

  const std::string watchProgram = test::ProgramPath("valtura-watch");
  int watch = -1;
  int timer = -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((watch < 0 || timer < 0) && std::chrono::steady_clock::now() < end) {
    const auto programs = RunningPrograms();
    for (const auto& [pid, args] : programs)
      if (args.size() == 4 && args[0] == watchProgram && args[2] == display)
        watch = pid;
    for (const auto& [pid, args] : programs) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const std::size_t name = text.rfind(')');
      if (watch > 0 && args.size() == 2 && args[1] == "--timer" && name != std::string::npos &&
          std::atoi(text.c_str() + text.find(' ', name + 2) + 1) == watch)
        timer = pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(watch, 0) << "no watch of the screens runs";
  ASSERT_GT(timer, 0) << "the watch runs no timer";

  server.reset();
  const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((Runs(watch) || Runs(timer)) && std::chrono::steady_clock::now() < gone)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(Runs(watch)) << "the watch outlived the X server";
  EXPECT_FALSE(Runs(timer)) << "the timer outlived the X session";
  for (const int pid : {watch, timer})
    if (Runs(pid))
      kill(pid, SIGTERM);
}

} // namespace
} // namespace valtura
