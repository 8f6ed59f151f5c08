// The Linux desktop: the desktop key of the hive, then the hand-over to the running desktop's
// backend, with backends that record what they were given.

#include "platform/desktop/DesktopBackend.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace valtura {
namespace {

using layout::DesktopKey;

// One Show call as a backend saw it; the defaulted == lets a whole list of calls be compared with
// EXPECT_EQ.
struct TShown {
  std::string Backend, Path;
  TWallpaperMode Mode;
  bool operator==(const TShown&) const = default;
};

// Backend that appends every Show call to a vector the fixture owns, so the order of entries
// across several backends shows the order they were asked in.
class TRecordingBackend final : public IDesktopBackend {
public:
  // The vector is held by reference and must outlive the backend; the fixture's Shown does.
  TRecordingBackend(std::string name, std::vector<TShown>& shown, bool serves = true, bool succeeds = true)
      : Name(std::move(name)), Shown(shown), Serving(serves), Succeeds(succeeds) {}
  bool Serves(const TDesktopSession& session) const override {
    // Only the first entry of CurrentDesktops counts, and an empty list never serves.
    return Serving && !session.CurrentDesktops.empty() && session.CurrentDesktops[0] == "TEST";
  }
  TResult<void> Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    // Recorded before the result is chosen, so backends that refuse also appear in Shown.
    Shown.push_back({Name, path, mode});
    return Succeeds ? TResult<void>() : TFailure(Name + " refused");
  }

private:
  std::string Name;
  std::vector<TShown>& Shown;
  bool Serving, Succeeds;
};

class LinuxDesktopTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  test::TTempDir Dir;
  std::vector<TShown> Shown;
  // Current desktops, Wayland display, X11 display, in the order the failure message in
  // WhatIsNotShownSaysWhy lists them.
  TDesktopSession Session{{"TEST"}, "", ":0"};

  // A picture file: only a file that opens is handed to a backend.
  std::string P(const std::string& name) {
    const std::string path = Dir.Path() + "/" + name;
    // Append mode creates the file if it is missing and leaves an existing one alone, so calling P
    // again with one name returns the same path; the temporary stream closes at the end of the
    // statement.
    std::ofstream(path, std::ios::app);
    return path;
  }
  std::unique_ptr<TLinuxDesktop> Make(std::vector<std::unique_ptr<IDesktopBackend>> backends) {
    // The desktop takes the fixture's Session, so a test changes Session before calling Make.
    return std::make_unique<TLinuxDesktop>(Env.Backend(), std::move(backends), Session);
  }
  void SetDesktop(const char* name, const char* text) {
    TStoreKey key = test::MustOpen(Env.Backend(), DesktopKey, false);
    if (text)
      key.WriteString(name, text);
    else
      key.DeleteValue(name);
  }
  std::string Desktop(const char* name) {
    // Yields "<no key>" when the desktop key is absent, which tells a missing key apart from an
    // empty value.
    const std::optional<TStoreKey> key = TStore(Env.Backend()).OpenKey(DesktopKey, false);
    return key ? key->ReadString(name) : "<no key>";
  }
};

// Each row gives the stored TileWallpaper and WallpaperStyle, nullptr meaning the value is
// removed, and the mode the backend must get. Style "2" gives Stretched whatever Tile says; "6"
// gives Fit and "10" gives Fill; style "0" or no style gives Tiled with Tile "1", else Centred;
// unknown text such as "yes"/"22" falls back to Centred.
TEST_F(LinuxDesktopTest, TheModeComesFromTheStoredStyleValues) {
  const struct {
    const char* Tile;
    const char* Style;
    TWallpaperMode Mode;
  } cases[] = {
      {"1", "2", TWallpaperMode::Stretched}, {"0", "2", TWallpaperMode::Stretched},
      {"1", "0", TWallpaperMode::Tiled},     {"1", nullptr, TWallpaperMode::Tiled},
      {"0", "0", TWallpaperMode::Centred},   {nullptr, nullptr, TWallpaperMode::Centred},
      {"yes", "22", TWallpaperMode::Centred},  {"1", "6", TWallpaperMode::Fit},
      {"0", "10", TWallpaperMode::Fill},
  };
  for (const auto& c : cases) {
    // Labels each pass Tile/Style, with "-" for a removed value, so a failure names its row.
    SCOPED_TRACE(std::string(c.Tile ? c.Tile : "-") + "/" + (c.Style ? c.Style : "-"));
    SetDesktop("TileWallpaper", c.Tile);
    SetDesktop("WallpaperStyle", c.Style);
    // Shown is cleared and a fresh backend made for each row, so the comparison sees only that
    // row's call.
    Shown.clear();
    std::vector<std::unique_ptr<IDesktopBackend>> backends;
    backends.push_back(std::make_unique<TRecordingBackend>("only", Shown));
    EXPECT_TRUE(Make(std::move(backends))->SetWallpaperNow(P("a.bmp")));
    EXPECT_EQ(Shown, (std::vector<TShown>{{"only", P("a.bmp"), c.Mode}}));
  }
}

// The non-serving backend is skipped without a call, the refusing one is called and recorded, and
// the working one ends the search, so the fourth is never reached.
TEST_F(LinuxDesktopTest, StoresTheWallpaperThenTriesServingBackendsInOrder) {
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("other desktop", Shown, false));
  backends.push_back(std::make_unique<TRecordingBackend>("failing", Shown, true, false));
  backends.push_back(std::make_unique<TRecordingBackend>("working", Shown));
  backends.push_back(std::make_unique<TRecordingBackend>("never asked", Shown));
  EXPECT_TRUE(Make(std::move(backends))->SetWallpaperNow(P("Wolken.bmp")));
  // Besides being shown, the path is written to the desktop key's Wallpaper value.
  EXPECT_EQ(Desktop("Wallpaper"), P("Wolken.bmp"));
  EXPECT_EQ(Shown, (std::vector<TShown>{{"failing", P("Wolken.bmp"), TWallpaperMode::Centred},
                                        {"working", P("Wolken.bmp"), TWallpaperMode::Centred}}));
}

TEST_F(LinuxDesktopTest, WithoutABackendTheWallpaperIsStillStored) {
  // With no backends at all the call fails, yet the path is still stored.
  EXPECT_FALSE(Make({})->SetWallpaperNow(P("a.bmp")));
  EXPECT_EQ(Desktop("Wallpaper"), P("a.bmp"));
  // Set before the second Make so its only backend does not serve and must not be called.
  Session.CurrentDesktops = {"SOMETHING ELSE"};
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("test only", Shown));
  EXPECT_FALSE(Make(std::move(backends))->SetWallpaperNow(P("b.bmp")));
  EXPECT_EQ(Desktop("Wallpaper"), P("b.bmp"));
  EXPECT_TRUE(Shown.empty());
}

TEST_F(LinuxDesktopTest, AMissingDesktopKeyIsNotCreated) {
  std::error_code ec;
  // With the key gone, showing still succeeds in Centred mode, but the key must not be made anew.
  ASSERT_TRUE(Env.Backend().DeleteKey(DesktopKey, ec));
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("only", Shown));
  EXPECT_TRUE(Make(std::move(backends))->SetWallpaperNow(P("a.bmp")));
  EXPECT_EQ(Desktop("Wallpaper"), "<no key>");
  EXPECT_EQ(Shown, (std::vector<TShown>{{"only", P("a.bmp"), TWallpaperMode::Centred}}));
}

TEST_F(LinuxDesktopTest, ShowsAPictureThatOpensInTheModeItIsGiven) {
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("only", Shown));
  auto desktop = Make(std::move(backends));
  // A path that does not open fails before any backend is asked.
  EXPECT_FALSE(desktop->ShowPicture(Dir.Path() + "/absent.bmp", TWallpaperMode::Tiled));
  EXPECT_TRUE(Shown.empty());
  // The stored TileWallpaper "0" does not override the mode passed to ShowPicture: Tiled reaches
  // the backend as given.
  SetDesktop("TileWallpaper", "0");
  EXPECT_TRUE(desktop->ShowPicture(P("stored.bmp"), TWallpaperMode::Tiled));
  EXPECT_EQ(Shown, (std::vector<TShown>{{"only", P("stored.bmp"), TWallpaperMode::Tiled}}));
}

TEST_F(LinuxDesktopTest, WhatIsNotShownSaysWhy) {
  const std::string fifo = Dir.Path() + "/fifo.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* Name;
    std::string Path;
    std::vector<bool> Serving; // one backend each, all failing
    std::string Reason;
  } cases[] = {
      // Never handed to a desktop: it would wait on a FIFO for a writer as this program would.
      {"FIFO", fifo, {true}, "not a regular file"},
      {"folder", Dir.Path(), {true}, "not a regular file"},
      {"missing file", Dir.Path() + "/gone.bmp", {true}, "No such file or directory"},
      {"no backend serves the session", P("a.bmp"), {false},
       "no way is known to reach the desktop of this session (XDG_CURRENT_DESKTOP \"TEST\", "
       "WAYLAND_DISPLAY \"\", DISPLAY \":0\")"},
      {"every serving backend refuses", P("a.bmp"), {true, false, true}, "0 refused; 2 refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown.clear();
    std::vector<std::unique_ptr<IDesktopBackend>> backends;
    for (std::size_t i = 0; i < c.Serving.size(); ++i)
      backends.push_back(std::make_unique<TRecordingBackend>(std::to_string(i), Shown, c.Serving[i], false));
    const TResult<void> shown = Make(std::move(backends))->SetWallpaperNow(c.Path);
    EXPECT_FALSE(shown);
    EXPECT_EQ(shown.Message(), c.Reason);
    EXPECT_EQ(Desktop("Wallpaper"), c.Path); // stored all the same, as on Windows
  }
  // Only the last row's two serving backends are ever called; the FIFO, folder and missing file
  // stop before any backend.
  EXPECT_TRUE(Shown.size() == 2 && Shown[0].Path == P("a.bmp")) << "only files that open reach a backend";
}

// Changes the process environment, which later tests in the same program also see.
TEST(DesktopSession, ComesFromTheEnvironment) {
  setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  unsetenv("DISPLAY");
  const TDesktopSession session = CurrentDesktopSession();
  // XDG_CURRENT_DESKTOP is split at colons: "ubuntu:GNOME" gives {"ubuntu", "GNOME"}.
  EXPECT_EQ(session.CurrentDesktops, (std::vector<std::string>{"ubuntu", "GNOME"}));
  EXPECT_EQ(session.WaylandDisplay, "wayland-0");
  EXPECT_EQ(session.X11Display, "");
  // Clears every variable the session can name its desktop from, so the list comes out empty.
  for (const char* name : {"XDG_CURRENT_DESKTOP", "HYPRLAND_INSTANCE_SIGNATURE", "SWAYSOCK", "WAYFIRE_CONFIG_FILE",
                           "LABWC_PID"})
    unsetenv(name);
  EXPECT_TRUE(CurrentDesktopSession().CurrentDesktops.empty());
  // A compositor started by hand sets no XDG_CURRENT_DESKTOP; its own variable names it.
  setenv("LABWC_PID", "4242", 1);
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  // With only LABWC_PID set, labwc becomes both the desktop list and the compositor, and
  // XDG_RUNTIME_DIR becomes RuntimeFolder.
  TDesktopSession labwc = CurrentDesktopSession();
  EXPECT_EQ(labwc.CurrentDesktops, (std::vector<std::string>{"labwc"}));
  EXPECT_EQ(labwc.Compositor, "labwc");
  EXPECT_EQ(labwc.RuntimeFolder, "/run/user/1000");
  setenv("XDG_CURRENT_DESKTOP", "Hyprland", 1);
  setenv("HYPRLAND_INSTANCE_SIGNATURE", "abc_123", 1);
  // LABWC_PID is still set, yet XDG_CURRENT_DESKTOP "Hyprland" with its signature variable decides
  // both the list and the compositor.
  labwc = CurrentDesktopSession();
  EXPECT_EQ(labwc.CurrentDesktops, (std::vector<std::string>{"Hyprland"}));
  EXPECT_EQ(labwc.Compositor, "Hyprland");
  for (const char* name : {"XDG_CURRENT_DESKTOP", "HYPRLAND_INSTANCE_SIGNATURE", "LABWC_PID"})
    unsetenv(name);
}

} // namespace
} // namespace valtura
