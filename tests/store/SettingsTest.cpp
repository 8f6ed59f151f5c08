// The settings key's reader and writer: defaults, ranges, each value read on its own.

#include "store/Layout.h"
#include "store/Settings.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace valtura {
namespace {

// Key opens Settings below the test root, making it when it is missing.
class SettingsTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  TStoreKey Key() { return *TStore(Env.Backend()).OpenKey(Env.Root() + "\\Settings", true); }
};

// TSettings holds, in order: random sequence, current bitmap, thumbnail size, the WinDir flag,
// directories and change interval. Each is written by its own writer and read back together by
// ReadSettings.
TEST_F(SettingsTest, WrittenSettingsReadBack) {
  TStoreKey key = Key();
  ASSERT_FALSE(TryWriteRandomSequence(key, true));
  WriteCurrentBitmap(key, "/srv/bilder/ü.bmp");
  WriteThumbnailSize(key, {16, 128});
  WriteWinDir(key, false);
  // The repeated folder and the trailing slash show that directories are kept as given, with no
  // merging or tidying.
  const std::vector<std::string> directories{"/srv/bilder", "/home/anna/Bilder/", "/srv/bilder"};
  WriteDirectories(key, directories);
  WriteChangeEvery(key, 90);
  EXPECT_EQ(ReadSettings(key), (TSettings{true, "/srv/bilder/ü.bmp", {16, 128}, false, directories, 90}));
  // The stored forms other programs and the manual rely on.
  EXPECT_EQ(key.ReadString(layout::DirectoriesValue), "/srv/bilder\r\n/home/anna/Bilder/\r\n/srv/bilder\r\n");
  EXPECT_EQ(key.ReadInteger(layout::IconSizeXValue), 16);
  EXPECT_EQ(key.ReadInteger(layout::RandomSequenceValue), 1);
  EXPECT_EQ(key.ReadInteger(layout::ChangeEveryValue), 90);
}

// Each case deletes and remakes the key, so values from the case before cannot carry over. A value
// that is absent, of the wrong kind or out of range leaves only its own field at the default, and
// the other fields still read.
TEST_F(SettingsTest, EachValueThatIsAbsentUnreadableOrOutOfRangeKeepsItsDefaultAlone) {
  struct TCase {
    const char* What;
    std::function<void(TStoreKey&)> Write;
    TSettings Expected;
  };
  const TCase cases[] = {
      {"an empty key", [](TStoreKey&) {}, TSettings{}},
      {"values of another kind",
       [](TStoreKey& k) {
         k.WriteString(layout::RandomSequenceValue, "1");
         k.WriteInteger(layout::CurrentBitmapValue, 7);
         k.WriteString(layout::IconSizeXValue, "48");
         k.WriteInteger(layout::IconSizeYValue, 48);
         k.WriteString(layout::WinDirValue, "0");
         k.WriteInteger(layout::DirectoriesValue, 3);
         k.WriteString(layout::ChangeEveryValue, "5");
       },
       TSettings{false, "", {32, 48}, true, {}}},
      {"sizes outside 16 to 128, each side on its own",
       [](TStoreKey& k) {
         k.WriteInteger(layout::IconSizeXValue, 1024);
         // Each side is checked against 16 to 128 on its own: 1024 and 15 both fall back to 32.
         k.WriteInteger(layout::IconSizeYValue, 15);
         k.WriteBool(layout::RandomSequenceValue, true);
       },
       TSettings{true, "", {32, 32}, true, {}}},
      {"sizes at the ends of the range and one between the offered ones",
       [](TStoreKey& k) {
         k.WriteInteger(layout::IconSizeXValue, 129);
         // 129 lies just outside the range, while 17 is inside it and is kept although it is not
         // an offered size.
         k.WriteInteger(layout::IconSizeYValue, 17);
       },
       TSettings{false, "", {32, 17}, true, {}}},
      {"a negative and a zero size, any non-zero flag",
       [](TStoreKey& k) {
         k.WriteInteger(layout::IconSizeXValue, -32);
         k.WriteInteger(layout::IconSizeYValue, 0);
         // WinDir is true for any non-zero number, -1 included.
         k.WriteInteger(layout::WinDirValue, -1);
         // Directories split at a bare LF as well as at CR LF, and the repeated /a is kept.
         k.WriteString(layout::DirectoriesValue, "pics\n/a\r\n/a");
       },
       TSettings{false, "", {32, 32}, true, {"pics", "/a", "/a"}}},
      {"a change interval of a week is kept, one longer or negative is not",
       [](TStoreKey& k) { k.WriteInteger(layout::ChangeEveryValue, 10080); },
       TSettings{false, "", {32, 32}, true, {}, 10080}},
      {"a change interval longer than a week", [](TStoreKey& k) { k.WriteInteger(layout::ChangeEveryValue, 10081); },
       TSettings{}},
      {"a negative change interval", [](TStoreKey& k) { k.WriteInteger(layout::ChangeEveryValue, -5); }, TSettings{}},
  };
  for (const TCase& c : cases) {
    std::error_code ec;
    // On the first pass the key may not exist yet, so the failure that ec catches is left
    // unchecked.
    Env.Backend().DeleteKey(Env.Root() + "\\Settings", ec);
    TStoreKey key = Key();
    c.Write(key);
    EXPECT_EQ(ReadSettings(key), c.Expected) << c.What;
  }
}

// ReadThumbnailSize falls back per side to the caller's size: X 1024 is out of range and takes 48,
// while Y 64 is kept. Without a caller's size the fallback is 32.
TEST_F(SettingsTest, AThumbnailSideThatDoesNotReadKeepsTheCallersSize) {
  TStoreKey key = Key();
  key.WriteInteger(layout::IconSizeXValue, 1024);
  key.WriteInteger(layout::IconSizeYValue, 64);
  EXPECT_EQ(ReadThumbnailSize(key, {48, 40}), (TThumbnailSize{48, 64}));
  EXPECT_EQ(ReadThumbnailSize(key), (TThumbnailSize{32, 64}));
}

} // namespace
} // namespace valtura
