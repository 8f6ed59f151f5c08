// The Linux desktop: the desktop key of the hive, then the hand-over to the running desktop's
// backend, with backends that record what they were given.

#include "platform/DesktopBackend.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace valtura {
namespace {

using layout::DesktopKey;

struct TShown {
  std::string Backend, Path;
  TWallpaperMode Mode;
  bool operator==(const TShown&) const = default;
};

class TRecordingBackend final : public IDesktopBackend {
public:
  TRecordingBackend(std::string name, std::vector<TShown>& shown, bool serves = true, bool succeeds = true)
      : Name(std::move(name)), Shown(shown), Serving(serves), Succeeds(succeeds) {}
  bool Serves(const TDesktopSession& session) const override {
    return Serving && !session.CurrentDesktops.empty() && session.CurrentDesktops[0] == "TEST";
  }
  bool Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    Shown.push_back({Name, path, mode});
    return Succeeds;
  }

private:
  std::string Name;
  std::vector<TShown>& Shown;
  bool Serving, Succeeds;
};

class LinuxDesktopTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  std::vector<TShown> Shown;
  TDesktopSession Session{{"TEST"}, "", ":0"};

  std::unique_ptr<TLinuxDesktop> Make(std::vector<std::unique_ptr<IDesktopBackend>> backends) {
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
    const std::optional<TStoreKey> key = TStore(Env.Backend()).OpenKey(DesktopKey, false);
    return key ? key->ReadString(name) : "<no key>";
  }
};

TEST_F(LinuxDesktopTest, TheModeComesFromTheStoredStyleValues) {
  const struct {
    const char* Tile;
    const char* Style;
    TWallpaperMode Mode;
  } cases[] = {
      {"1", "2", TWallpaperMode::Stretched}, {"0", "2", TWallpaperMode::Stretched},
      {"1", "0", TWallpaperMode::Tiled},     {"1", nullptr, TWallpaperMode::Tiled},
      {"0", "0", TWallpaperMode::Centred},   {nullptr, nullptr, TWallpaperMode::Centred},
      {"yes", "22", TWallpaperMode::Centred},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Tile ? c.Tile : "-") + "/" + (c.Style ? c.Style : "-"));
    SetDesktop("TileWallpaper", c.Tile);
    SetDesktop("WallpaperStyle", c.Style);
    Shown.clear();
    std::vector<std::unique_ptr<IDesktopBackend>> backends;
    backends.push_back(std::make_unique<TRecordingBackend>("only", Shown));
    EXPECT_TRUE(Make(std::move(backends))->SetWallpaperNow("/p/a.bmp"));
    EXPECT_EQ(Shown, (std::vector<TShown>{{"only", "/p/a.bmp", c.Mode}}));
  }
}

TEST_F(LinuxDesktopTest, StoresTheWallpaperThenTriesServingBackendsInOrder) {
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("other desktop", Shown, false));
  backends.push_back(std::make_unique<TRecordingBackend>("failing", Shown, true, false));
  backends.push_back(std::make_unique<TRecordingBackend>("working", Shown));
  backends.push_back(std::make_unique<TRecordingBackend>("never asked", Shown));
  EXPECT_TRUE(Make(std::move(backends))->SetWallpaperNow("/p/Wolken.bmp"));
  EXPECT_EQ(Desktop("Wallpaper"), "/p/Wolken.bmp");
  EXPECT_EQ(Shown, (std::vector<TShown>{{"failing", "/p/Wolken.bmp", TWallpaperMode::Centred},
                                        {"working", "/p/Wolken.bmp", TWallpaperMode::Centred}}));
}

TEST_F(LinuxDesktopTest, WithoutABackendTheWallpaperIsStillStored) {
  EXPECT_FALSE(Make({})->SetWallpaperNow("/p/a.bmp"));
  EXPECT_EQ(Desktop("Wallpaper"), "/p/a.bmp");
  Session.CurrentDesktops = {"SOMETHING ELSE"};
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("test only", Shown));
  EXPECT_FALSE(Make(std::move(backends))->SetWallpaperNow("/p/b.bmp"));
  EXPECT_EQ(Desktop("Wallpaper"), "/p/b.bmp");
  EXPECT_TRUE(Shown.empty());
}

TEST_F(LinuxDesktopTest, AMissingDesktopKeyIsNotCreated) {
  std::error_code ec;
  ASSERT_TRUE(Env.Backend().DeleteKey(DesktopKey, ec));
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("only", Shown));
  EXPECT_TRUE(Make(std::move(backends))->SetWallpaperNow("/p/a.bmp"));
  EXPECT_EQ(Desktop("Wallpaper"), "<no key>");
  EXPECT_EQ(Shown, (std::vector<TShown>{{"only", "/p/a.bmp", TWallpaperMode::Centred}}));
}

TEST_F(LinuxDesktopTest, ShowsTheStoredWallpaperAtLogOn) {
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  backends.push_back(std::make_unique<TRecordingBackend>("only", Shown));
  auto desktop = Make(std::move(backends));
  EXPECT_FALSE(desktop->ShowStoredWallpaper());
  EXPECT_TRUE(Shown.empty());
  SetDesktop("Wallpaper", "/p/stored.bmp");
  SetDesktop("TileWallpaper", "1");
  EXPECT_TRUE(desktop->ShowStoredWallpaper());
  EXPECT_EQ(Shown, (std::vector<TShown>{{"only", "/p/stored.bmp", TWallpaperMode::Tiled}}));
}

TEST(DesktopSession, ComesFromTheEnvironment) {
  setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  unsetenv("DISPLAY");
  const TDesktopSession session = CurrentDesktopSession();
  EXPECT_EQ(session.CurrentDesktops, (std::vector<std::string>{"ubuntu", "GNOME"}));
  EXPECT_EQ(session.WaylandDisplay, "wayland-0");
  EXPECT_EQ(session.X11Display, "");
  unsetenv("XDG_CURRENT_DESKTOP");
  EXPECT_TRUE(CurrentDesktopSession().CurrentDesktops.empty());
}

} // namespace
} // namespace valtura
