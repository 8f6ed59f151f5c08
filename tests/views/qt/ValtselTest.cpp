// The configuration program started with a switch: it switches the wallpaper as the auto program
// does and ends before any window or toolkit exists (no display is reachable here, so a window
// would fail), with the auto program's exit codes and error reports.

#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace
} // namespace valtura::test
