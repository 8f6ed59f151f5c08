// The configuration program started with a switch: it switches the wallpaper as the auto program
// does and ends before any window or toolkit exists (no display is reachable here, so a window
// would fail), with the auto program's exit codes and error reports.

#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

// After the others: Xlib defines macros such as None.
#include <X11/Xlib.h>

namespace valtura::test {
namespace {

class ValtselSwitchTest : public ::testing::Test {
protected:
  TUserStoreSandbox Store;
  TTempDir Folder;

  std::string Picture(const std::string& name) {
    const std::string path = Folder.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << "BM";
    return path;
  }
  std::string Current() {
    const std::optional<TStoreKey> key = TStore(Store.Backend()).OpenKey(layout::SettingsKey, false);
    return key ? key->ReadString(layout::CurrentBitmapValue) : "<no key>";
  }
};

TEST_F(ValtselSwitchTest, EachSwitchMovesTheWallpaperOnWithoutAWindow) {
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  {
    std::optional<TStoreKey> sequence = TStore(Store.Backend()).OpenKey(layout::SequenceKey, true);
    ASSERT_TRUE(sequence);
    sequence->WriteString("1", a);
    sequence->WriteString("2", b);
    std::optional<TStoreKey> settings = TStore(Store.Backend()).OpenKey(layout::SettingsKey, true);
    ASSERT_TRUE(settings);
    settings->WriteString(layout::CurrentBitmapValue, b);
  }
  const char* switches[] = {"-auto", "/play", "AUTO", "-auto"};
  const std::string expected[] = {a, b, a, b};
  for (std::size_t i = 0; i < std::size(switches); ++i) {
    const TRunResult result = RunProgram(ProgramPath("Valtsel"), {"-lang=en", switches[i]}, Store.Environment());
    EXPECT_EQ(result.ExitCode, 0) << switches[i] << ": " << result.Errors;
    EXPECT_EQ(result.Errors, "") << switches[i];
    EXPECT_EQ(Current(), expected[i]) << switches[i];
  }
}

TEST(ValtselStore, ADamagedHiveEndsASwitchWithExitCode1AndAMessageNamingIt) {
  TTempDir dir;
  const std::string file = dir.Path() + "/valtura/registry.db";
  std::filesystem::create_directories(dir.Path() + "/valtura");
  std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
  const TRunResult result =
      RunProgram(ProgramPath("Valtsel"), {"-now"}, {{"XDG_CONFIG_HOME", dir.Path()}, {"DISPLAY", ""}});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Errors.rfind("Valtsel: ", 0), 0u) << result.Errors;
  EXPECT_NE(result.Errors.find(file), std::string::npos) << result.Errors;
}

// The top-level windows of the display whose title is `title`.
std::vector<Window> WindowsTitled(Display* display, const std::string& title) {
  std::vector<Window> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return found;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (title == name)
        found.push_back(children[i]);
      XFree(name);
    }
  }
  XFree(children);
  return found;
}

// A user who starts the window from a menu sees no standard error: a hive that cannot be opened
// is told in a message box, and closing it ends the program with exit code 1.
TEST(ValtselStore, AHiveThatCannotBeOpenedIsShownInAMessageBoxThenTheProgramEnds) {
  TXvfb xvfb(640, 480, {});
  ASSERT_FALSE(xvfb.Display().empty()) << xvfb.Error();
  TTempDir dir;
  const std::string file = dir.Path() + "/valtura/registry.db";
  std::filesystem::create_directories(dir.Path() + "/valtura");
  std::ofstream(file, std::ios::binary) << std::string(8192, 'x');

  TRunResult result;
  std::atomic<bool> ended = false;
  std::thread program([&] {
    TRunOptions options;
    options.Environment = {{"XDG_CONFIG_HOME", dir.Path()}, {"DISPLAY", xvfb.Display()}, {"WAYLAND_DISPLAY", ""},
                           {"QT_QPA_PLATFORM", "xcb"}};
    options.TimeoutSeconds = 60;
    result = RunProgram(ProgramPath("Valtsel"), {"-lang=en"}, options);
    ended = true;
  });
  Display* display = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_NE(display, nullptr);
  // The box's window exists, titled, a moment before it is shown and takes a close; on a busy
  // machine that moment is long, so the close is sent again until the program has ended.
  bool seen = false;
  for (int wait = 0; wait < 300 && !ended; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<Window> boxes = WindowsTitled(display, "Valtura"); // the box, and Qt's hidden leader
    seen = seen || !boxes.empty();
    for (const Window box : boxes) {
      XEvent close{};
      close.xclient.type = ClientMessage;
      close.xclient.window = box;
      close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      close.xclient.format = 32;
      close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
      close.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, box, False, NoEventMask, &close);
    }
    XFlush(display);
  }
  EXPECT_TRUE(seen);
  program.join();
  XCloseDisplay(display);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Errors.find("Valtsel: cannot open the settings hive " + file), std::string::npos) << result.Errors;
}

// Without a display the window cannot open: exit code 1 and one line saying why, never Qt's abort.
TEST(ValtselDisplay, WithoutADisplayTheWindowEndsWithExitCode1AndOneLine) {
  TUserStoreSandbox store;
  struct TCase {
    TEnvironment Environment;
    std::string Reason;
  };
  const TCase cases[] = {
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", ""}}, "the X display \":987\" cannot be opened"},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "/nonexistent/wayland-9"}}, "cannot connect to /nonexistent/wayland-9"},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}}, "DISPLAY is not set"},
      // A platform that is not checked beforehand fails inside Qt; it still ends the same way.
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "nosuchplatform"}}, "Qt platform plugin"},
  };
  for (const TCase& c : cases) {
    TEnvironment environment = store.Environment();
    environment.push_back({"QT_QPA_PLATFORM", ""});
    environment.insert(environment.end(), c.Environment.begin(), c.Environment.end());
    const TRunResult result = RunProgram(ProgramPath("Valtsel"), {"-lang=en"}, environment);
    EXPECT_EQ(result.ExitCode, 1) << c.Reason << ": " << result.Errors;
    EXPECT_TRUE(result.Errors.starts_with("Valtsel: cannot open the display: ")) << result.Errors;
    EXPECT_NE(result.Errors.find(c.Reason), std::string::npos) << result.Errors;
    EXPECT_EQ(std::count(result.Errors.begin(), result.Errors.end(), '\n'), 1) << result.Errors;
  }
}

// An argument that means nothing is passed over as before, but named on standard error; the
// switches and the language switch are not.
TEST(ValtselArguments, ArgumentsPassedOverAreNamedOnStandardError) {
  TUserStoreSandbox store;
  TEnvironment environment = store.Environment();
  environment.push_back({"DISPLAY", ""});
  const TRunResult result = RunProgram(ProgramPath("Valtsel"), {"--now", "-lang=de", "-lang=xx", "-auto", "-y"}, environment);
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Errors, "Valtsel: passed over \"--now\", which is not an option (see Valtsel --help)\n"
                           "Valtsel: passed over \"-lang=xx\", which is not an option (see Valtsel --help)\n");

  const TRunResult autoRun = RunProgram(ProgramPath("Valtrun"), {"-h", "/NOW", "--x"}, environment);
  EXPECT_EQ(autoRun.ExitCode, 0) << autoRun.Errors;
  EXPECT_EQ(autoRun.Errors, "Valtrun: passed over \"-h\", which is not an option (see Valtrun --help)\n");
  for (const char* quiet : {"-now", "--help"}) {
    const TRunResult run = RunProgram(ProgramPath("Valtrun"), {quiet}, environment);
    EXPECT_EQ(run.ExitCode, 0) << quiet;
    EXPECT_EQ(run.Errors, "") << quiet;
  }
}

} // namespace
} // namespace valtura::test
