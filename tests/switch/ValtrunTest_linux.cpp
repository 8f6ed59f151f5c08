// The auto program's failures, made real on the hive: a write lock held by another program, a
// damaged hive, and the first run on a machine without one.

#include "tests/switch/ValtrunFixture.h"

#include <algorithm>
#include <iterator>
#include <sys/stat.h>

namespace valtura::test {
namespace {

// The file's whole content is read as raw bytes, so that it can be compared exactly.
std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Another process holds the hive's write lock during the run. Valtrun must exit with 1 and write
// one error line naming the value, the hive file and the lock, and it must leave the stored values
// as they were.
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
      // Waiting for "locked" makes sure the lock is held before Valtrun starts.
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
    // Exactly one newline means a single error line.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), a);
    for (const char* name : DesktopValues)
      EXPECT_EQ(Read(DesktopKey, name), "before") << name;
  }
}

TEST_F(ValtrunTest, AnAutostartEntryThatIsNoFileIsLeftAloneAndTheSwitchEnds) {
  // A FIFO kept every write of the desktop key waiting for a writer; a link to an endless device
  // was read without end.
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  // The sandbox's XDG_CONFIG_HOME tells where the autostart folder lies.
  std::string configHome;
  for (const auto& [name, value] : Store.Environment())
    if (name == "XDG_CONFIG_HOME")
      configHome = value;
  const std::string entry = configHome + "/autostart/valtura-logon.desktop";
  std::filesystem::create_directories(configHome + "/autostart");
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
    // The entry of the previous pass is removed first, because mkfifo and create_symlink both fail
    // on a path that exists.
    std::filesystem::remove(entry);
    if (fifo)
      ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/zero", entry);
    SaveSequence({a, b}, a);
    const TRunResult result = Run({});
    EXPECT_EQ(result.ExitCode, 0) << result.Errors;
    EXPECT_EQ(Read(DesktopKey, "Wallpaper"), b);
    // symlink_status does not follow the link, so this checks that the entry itself is still a
    // FIFO or a link.
    EXPECT_EQ(std::filesystem::symlink_status(entry).type(),
              fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink);
  }
}

TEST(ValtrunStore, ADamagedHiveIsReportedWithItsFileAndKept) {
  TTempDir dir;
  const std::string file = dir.Path() + "/valtura/registry.db";
  std::filesystem::create_directories(dir.Path() + "/valtura");
  // The hive file is 8192 bytes of 'x'. Valtrun must exit with 1, name the file in its error, and
  // leave the file's bytes unchanged.
  const std::string damaged(8192, 'x');
  std::ofstream(file, std::ios::binary) << damaged;
  const TRunResult result = RunProgram(ProgramPath("Valtrun"), {"-now"}, {{"XDG_CONFIG_HOME", dir.Path()}});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Errors.find(file), std::string::npos) << result.Errors;
  EXPECT_EQ(Slurp(file), damaged);
}

// Nothing to do, nothing written: a user without a hive is left without one.
TEST(ValtrunStore, TheFirstRunChangesNothingAndMakesNoHive) {
  TTempDir dir;
  // The same empty folder serves all three runs, so each later run also starts without a hive.
  for (const char* mode : {"", "-auto", "-now"}) {
    SCOPED_TRACE(mode);
    // The empty mode stands for a run with no argument at all.
    const TRunResult result =
        RunProgram(ProgramPath("Valtrun"), *mode ? std::vector<std::string>{mode} : std::vector<std::string>{},
                   {{"XDG_CONFIG_HOME", dir.Path()}});
    EXPECT_EQ(result.ExitCode, 0) << result.Errors;
    EXPECT_EQ(result.Errors, "");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/valtura"));
  }
}

} // namespace
} // namespace valtura::test
