// The configuration program started with a switch: it switches the wallpaper as the auto program
// does and ends before any window or toolkit exists (no display is reachable here, so a window
// would fail), with the auto program's exit codes and error reports.

#include "Process.h"
#include "Store.h"
#include "TestEnv.h"
#include "UserStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace valtura::test {
namespace {

constexpr const char* SequenceKey = "Software\\Orvik\\Valtura\\SlideBmps";
constexpr const char* SettingsKey = "Software\\Orvik\\Valtura\\Settings";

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
    TStore store(Store.Backend());
    return store.OpenKey(SettingsKey, false) ? store.ReadString("CurrentBitmap") : "<no key>";
  }
};

TEST_F(ValtselSwitchTest, EachSwitchMovesTheWallpaperOnWithoutAWindow) {
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  {
    TStore store(Store.Backend());
    ASSERT_TRUE(store.OpenKey(SequenceKey, true));
    store.WriteString("1", a);
    store.WriteString("2", b);
    ASSERT_TRUE(store.OpenKey(SettingsKey, true));
    store.WriteString("CurrentBitmap", b);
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
