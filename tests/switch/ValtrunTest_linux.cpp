// The auto program's failures, made real on the hive: a write lock held by another program, a
// damaged hive, and the first run on a machine without one.

#include "tests/switch/ValtrunFixture.h"

#include <algorithm>
#include <iterator>

namespace valtura::test {
namespace {

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ValtrunTest, AHeldLockFailsTheRecordWithExitCode1AndNoDesktopValueChanges) {
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  for (const char* mode : {"-auto", "-now"}) {
    SCOPED_TRACE(mode);
    SaveSequence({a, b}, a);
    SetMode(2, true, true);
    PresetDesktop();
    TRunResult result;
    {
      TRunningProgram holder(HIVE_WRITER, {Store.Location(), "lock", "30"});
      ASSERT_EQ(holder.ReadLine(), "locked");
      result = Run({mode});
    }
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Output, "");
    const std::string& message = result.Errors;
    EXPECT_EQ(message.rfind("Valtrun: ", 0), 0u) << message;
    EXPECT_NE(message.find("\"CurrentBitmap\""), std::string::npos) << message;
    EXPECT_NE(message.find(Store.Location()), std::string::npos) << message;
    EXPECT_NE(message.find("locked"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), a);
    for (const char* name : DesktopValues)
      EXPECT_EQ(Read(DesktopKey, name), "before") << name;
  }
}

TEST(ValtrunStore, ADamagedHiveIsReportedWithItsFileAndKept) {
  TTempDir dir;
  const std::string file = dir.Path() + "/valtura/registry.db";
  std::filesystem::create_directories(dir.Path() + "/valtura");
  const std::string damaged(8192, 'x');
  std::ofstream(file, std::ios::binary) << damaged;
  const TRunResult result = RunProgram(ProgramPath("Valtrun"), {"-now"}, {{"XDG_CONFIG_HOME", dir.Path()}});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Errors.find(file), std::string::npos) << result.Errors;
  EXPECT_EQ(Slurp(file), damaged);
}

TEST(ValtrunStore, TheFirstRunMakesTheHiveAndChangesNothing) {
  TTempDir dir;
  const TRunResult result = RunProgram(ProgramPath("Valtrun"), {}, {{"XDG_CONFIG_HOME", dir.Path()}});
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Errors, "");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() + "/valtura/registry.db"));
}

} // namespace
} // namespace valtura::test
