// The desktop key's reader and writer: which texts mean tiled and stretched, and what is written.

#include "store/DesktopKey.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

// Each test gets its own store. Raw opens the desktop key as a plain key and makes it when it is
// missing, so values can be written behind TDesktopKey's back. Open goes through
// TDesktopKey::Open, which gives nullopt for an absent key.
class DesktopKeyTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  std::string Path() const { return Env.Root() + "\\desktop"; }
  TStoreKey Raw() { return test::MustOpen(Env.Backend(), Path()); }
  std::optional<TDesktopKey> Open() { return TDesktopKey::Open(TStore(Env.Backend()), Path()); }
};

// Only the exact text "1" tiles and only "2" stretches. Padded or zero-led texts read as false,
// not as unreadable. A style of "2", "6" or "10" picks Stretched, Fit or Fill whatever the tile
// text says. With no style value, "1" still gives Tiled.
TEST_F(DesktopKeyTest, OnlyExactTextsTileOrScaleAndScalingWins) {
  const struct {
    // An absent value is deleted before the key is opened, so a value left by the row before
    // cannot leak into this row.
    const char* Tile;  // nullptr: absent
    const char* Style; // nullptr: absent
    // nullopt would mean unreadable; since every row writes texts or nothing, every expectation is
    // a plain true or false.
    std::optional<bool> Tiled, Stretched;
    TWallpaperMode Mode;
  } cases[] = {
      {nullptr, nullptr, false, false, TWallpaperMode::Centred},
      {"1", "0", true, false, TWallpaperMode::Tiled},
      {"1", "2", true, true, TWallpaperMode::Stretched},
      {"0", "2", false, true, TWallpaperMode::Stretched},
      {" 1", "02", false, false, TWallpaperMode::Centred},
      {"01", "2 ", false, false, TWallpaperMode::Centred},
      {"1", nullptr, true, false, TWallpaperMode::Tiled},
      {"0", "6", false, false, TWallpaperMode::Fit},
      {"1", "10", true, false, TWallpaperMode::Fill},
      {"0", "06", false, false, TWallpaperMode::Centred},
      {"0", "10 ", false, false, TWallpaperMode::Centred},
  };
  for (const auto& c : cases) {
    // The trace names the row, for example "1/-" when the tile text is "1" and the style is
    // absent.
    SCOPED_TRACE(std::string(c.Tile ? c.Tile : "-") + "/" + (c.Style ? c.Style : "-"));
    TStoreKey raw = Raw();
    for (const auto& [name, text] : {std::pair{"TileWallpaper", c.Tile}, std::pair{"WallpaperStyle", c.Style}}) {
      if (text)
        raw.WriteString(name, text);
      else
        raw.DeleteValue(name);
    }
    // The key is opened after the writes, so it sees this row's values.
    const std::optional<TDesktopKey> key = Open();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Tiled(), c.Tiled);
    EXPECT_EQ(key->Stretched(), c.Stretched);
    EXPECT_EQ(key->Mode(), c.Mode);
  }
}

// An integer under TileWallpaper reads as unreadable (nullopt), while an integer under Wallpaper
// reads as empty text.
TEST_F(DesktopKeyTest, AValueOfAnotherKindIsUnreadable) {
  Raw().WriteInteger("TileWallpaper", 1);
  Raw().WriteInteger("Wallpaper", 1);
  const std::optional<TDesktopKey> key = Open();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->Tiled(), std::nullopt);
  EXPECT_EQ(key->Wallpaper(), "");
}

TEST_F(DesktopKeyTest, WritesTheTextsWindowsReads) {
  (void)Raw();
  std::optional<TDesktopKey> key = Open();
  ASSERT_TRUE(key);
  key->WriteTiled(true);
  key->WriteStretched(false);
  EXPECT_EQ(Raw().ReadString("TileWallpaper"), "1");
  EXPECT_EQ(Raw().ReadString("WallpaperStyle"), "0");
  // The Try writers return false on success, and in this test each write is read back raw.
  EXPECT_FALSE(key->TryWriteTiled(false));
  EXPECT_FALSE(key->TryWriteStretched(true));
  // A non-ASCII path must come back byte for byte through Wallpaper.
  EXPECT_FALSE(key->TryWriteWallpaper("C:\\ü.bmp"));
  EXPECT_EQ(Raw().ReadString("TileWallpaper"), "0");
  EXPECT_EQ(Raw().ReadString("WallpaperStyle"), "2");
  EXPECT_EQ(key->Wallpaper(), "C:\\ü.bmp");
  // The style texts written: Fit "6", Fill "10", Stretched "2", Unscaled "0"; Style() maps each
  // text back to its style.
  for (const auto& [style, text] : {std::pair{TWallpaperStyle::Fit, "6"}, std::pair{TWallpaperStyle::Fill, "10"},
                                    std::pair{TWallpaperStyle::Stretched, "2"},
                                    std::pair{TWallpaperStyle::Unscaled, "0"}}) {
    EXPECT_FALSE(key->TryWriteStyle(style));
    EXPECT_EQ(Raw().ReadString("WallpaperStyle"), text);
    EXPECT_EQ(key->Style(), style);
  }
}

// The failed Open leaves the key absent, which the plain open without create confirms.
TEST_F(DesktopKeyTest, AKeyThatIsNotThereIsNeverMade) {
  EXPECT_FALSE(Open());
  EXPECT_FALSE(TStore(Env.Backend()).OpenKey(Path(), false));
}

} // namespace
} // namespace valtura
