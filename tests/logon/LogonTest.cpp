// The log-on step's parts: the expansion of the Run key's commands, the autostart entry and when
// the hive writes it, and the step itself against a fake desktop and a recording starter.

#include "logon/Autostart.h"
#include "logon/Logon.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/Hive.h"
#include "programs/ProgramStore.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "store/WindowsKeyHook.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace valtura {
namespace {

using TArgs = std::vector<std::string>;

// Reads the whole file as bytes; a missing or unreadable file gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// %NAME% is replaced only when NAME is set: the unset name, the lone "100%" and the trailing "%"
// after "/opt/v" all stay as written, and "%%" names nothing.
TEST(Logon, ExpandableCommandsTakeEnvironmentVariables) {
  setenv("VALTURA_TEST_DIR", "/opt/v", 1);
  unsetenv("VALTURA_TEST_UNSET");
  EXPECT_EQ(ExpandEnvironmentText("%VALTURA_TEST_DIR%/Valtrun -auto"), "/opt/v/Valtrun -auto");
  EXPECT_EQ(ExpandEnvironmentText("100% %VALTURA_TEST_UNSET% %VALTURA_TEST_DIR%%"),
            "100% %VALTURA_TEST_UNSET% /opt/v%");
  EXPECT_EQ(ExpandEnvironmentText("%%"), "%%");
}

// A plain path stays unquoted; a blank, quote or line break puts it in double quotes, where ", $
// and ` get two backslashes and a backslash becomes four, while % doubles whether quoted or not.
TEST(Autostart, ExecArgumentsAreQuotedAndEscaped) {
  const struct {
    const char* Path;
    const char* Exec;
  } cases[] = {
      {"/usr/bin/valtura-logon", "/usr/bin/valtura-logon"},
      {"/opt/My Programs/valtura-logon", "\"/opt/My Programs/valtura-logon\""},
      {"/opt/a\"b$c`d/x", "\"/opt/a\\\\\"b\\\\$c\\\\`d/x\""},
      {"/opt/back\\slash/x", "\"/opt/back\\\\\\\\slash/x\""}, // four backslashes in the file
      {"/opt/100%/x", "/opt/100%%/x"},
      {"/opt/it's/x", "\"/opt/it's/x\""},
      {"/opt/line\nbreak/x", "\"/opt/line\\nbreak/x\""},
      {"/opt/Ünïcödé/x", "/opt/Ünïcödé/x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopExecArgument(c.Path), c.Exec) << c.Path;
  // A path holding the byte 0xFF is not UTF-8 and has no Exec argument at all.
  EXPECT_EQ(DesktopExecArgument("/opt/\xFF/x"), std::nullopt);
}

class AutostartFolder : public ::testing::Test {
protected:
  test::TTempDir Dir;
  // Dir is declared above, so it exists when Folder and File are built from its path; members are
  // built in declaration order.
  const std::string Folder = Dir.Path() + "/config/autostart";
  const std::string File = Folder + "/valtura-logon.desktop";
};

TEST_F(AutostartFolder, EntryIsWrittenAndKeptCurrent) {
  ASSERT_TRUE(WriteLogonAutostart(Folder, "/opt/My Programs/valtura-logon"));
  EXPECT_EQ(ReadFile(File), LogonAutostartEntry("/opt/My Programs/valtura-logon"));
  EXPECT_NE(ReadFile(File).find("\nExec=\"/opt/My Programs/valtura-logon\"\n"), std::string::npos);
  // WriteLogonAutostart creates the missing folder with owner-only permissions; masking with
  // perms::all ignores the special bits.
  EXPECT_EQ(std::filesystem::status(Folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A moved program: the entry follows it.
  ASSERT_TRUE(WriteLogonAutostart(Folder, "/usr/bin/valtura-logon"));
  EXPECT_EQ(ReadFile(File), LogonAutostartEntry("/usr/bin/valtura-logon"));
  // An empty program path is refused and the entry already there stays as it was.
  EXPECT_FALSE(WriteLogonAutostart(Folder, ""));
  EXPECT_EQ(ReadFile(File), LogonAutostartEntry("/usr/bin/valtura-logon"));
}

// Either switch-off key in the [Desktop Entry] group keeps the user's file byte for byte, and the
// call still reports success.
TEST_F(AutostartFolder, EntryTheUserSwitchedOffIsLeftAlone) {
  for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    std::filesystem::create_directories(Folder);
    const std::string mine = "[Desktop Entry]\nType=Application\nExec=/old/valtura-logon\n" + std::string(off) + "\n";
    std::ofstream(File, std::ios::binary) << mine;
    EXPECT_TRUE(WriteLogonAutostart(Folder, "/usr/bin/valtura-logon"));
    EXPECT_EQ(ReadFile(File), mine) << off;
  }
  // The same keys in another group switch nothing off.
  std::ofstream(File, std::ios::binary) << "[Desktop Entry]\nExec=/old\n[Desktop Action x]\nHidden=true\n";
  // Here Hidden=true sits under [Desktop Action x], so the file is replaced by the full entry.
  EXPECT_TRUE(WriteLogonAutostart(Folder, "/usr/bin/valtura-logon"));
  EXPECT_EQ(ReadFile(File), LogonAutostartEntry("/usr/bin/valtura-logon"));
}

// Each case must be refused without changing the file's type; symlink_status looks at the link
// itself, not at /dev/zero.
TEST_F(AutostartFolder, WhatIsNoEntryOfOursIsNeitherReadNorReplaced) {
  // A FIFO would keep a reader waiting for a writer for good, a link to an endless device would
  // be read without end, and a huge file is no entry this program wrote.
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Make;
  } cases[] = {
      {"FIFO", [](const std::string& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"link to an endless device", [](const std::string& file) { std::filesystem::create_symlink("/dev/zero", file); }},
      {"file beyond 64 KiB",
       [](const std::string& file) {
         // The header has 26 bytes, so this file is 65562 bytes and refused, while the 61466-byte
         // file at the end is accepted: the limit lies between the two.
         std::ofstream(file, std::ios::binary) << "[Desktop Entry]\nExec=/old\n" << std::string(64 * 1024, '#');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the last case's FIFO or link before the next one is made.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    c.Make(File);
    const auto before = std::filesystem::symlink_status(File);
    EXPECT_FALSE(WriteLogonAutostart(Folder, "/usr/bin/valtura-logon"));
    EXPECT_EQ(std::filesystem::symlink_status(File).type(), before.type());
  }
  // Up to the limit an entry is still read and kept current.
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder);
  std::ofstream(File, std::ios::binary) << "[Desktop Entry]\nExec=/old\n" << std::string(60 * 1024, '#');
  EXPECT_TRUE(WriteLogonAutostart(Folder, "/usr/bin/valtura-logon"));
  EXPECT_EQ(ReadFile(File), LogonAutostartEntry("/usr/bin/valtura-logon"));
}

// The hook fires for writes and actual deletions under Control Panel\Desktop and the Run key,
// matched without case; other keys, Run's subkeys and deleting a missing value leave calls
// unchanged.
TEST(Autostart, TheStoresHookHearsWritesOfTheWindowsKeysOnly) {
  test::TTempDir dir;
  int calls = 0;
  const auto hive = WithWindowsKeyHook(OpenHive(dir.Path() + "/registry.db"), [&] { ++calls; });
  test::MustOpen(*hive, "Software\\Orvik\\Valtura\\Settings").WriteString("CurrentBitmap", "/p/a.bmp");
  EXPECT_EQ(calls, 0);
  // Names compare without case.
  test::MustOpen(*hive, "control panel\\DESKTOP", false).WriteString("Wallpaper", "/p/a.bmp");
  EXPECT_EQ(calls, 1);
  TStoreKey run = test::MustOpen(*hive, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", false);
  run.WriteString("ValturaAuto", "/usr/bin/Valtrun");
  run.DeleteValue("ValturaAuto");
  // One write plus one deletion of ValturaAuto: 1 + 2 = 3.
  EXPECT_EQ(calls, 3);
  run.DeleteValue("ValturaAuto"); // nothing was deleted
  EXPECT_EQ(calls, 3);
  test::MustOpen(*hive, "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Sub").WriteString("x", "y");
  EXPECT_EQ(calls, 3);
}

TEST(Autostart, UserStoreWritesTheEntryBesideTheRunningProgramOnlyWhenThereIsOne) {
  test::TTempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The text is copied, since the getenv pointer may not survive the setenv that follows.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  {
    const auto store = OpenProgramStore();
    test::MustOpen(*store, "Control Panel\\desktop", false).WriteString("TileWallpaper", "1");
  }
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  const std::string entry = dir.Path() + "/autostart/valtura-logon.desktop";
  const std::string program = LogonProgramPath();
  // Without a known log-on program no entry may be written, as it would start nothing.
  if (program.empty()) {
    EXPECT_FALSE(std::filesystem::exists(entry)); // no entry that would start nothing
  } else {
    EXPECT_EQ(ReadFile(entry), LogonAutostartEntry(program));
  }
}

class TRecordingStarter final : public ICommandStarter {
public:
  // Records every argument list and reports failure only for "missing", so the step must carry on
  // after a failed start; args must not be empty.
  bool Start(const std::vector<std::string>& args) noexcept override {
    Started.push_back(args);
    return args[0] != "missing";
  }
  std::vector<TArgs> Started;
};

// Serves every session and writes each shown path and mode into vectors the fixture owns.
class TRecordingBackend final : public IDesktopBackend {
public:
  TRecordingBackend(std::vector<std::string>& shown, std::vector<TWallpaperMode>& modes) : Shown(shown), Modes(modes) {}
  bool Serves(const TDesktopSession&) const override { return true; }
  TResult<void> Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    Shown.push_back(path);
    Modes.push_back(mode);
    return TResult<void>();
  }
  std::vector<std::string>& Shown;
  std::vector<TWallpaperMode>& Modes;
};

class LogonStep : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<std::unique_ptr<IDesktopBackend>> backends;
    backends.push_back(std::make_unique<TRecordingBackend>(Shown, Modes));
    // The desktop reads the test store and has this single recording backend, for an empty
    // session.
    Desktop = std::make_unique<TLinuxDesktop>(Env.Backend(), std::move(backends), TDesktopSession{});
  }
  void Set(const char* key, const char* name, const std::string& text) {
    test::MustOpen(Env.Backend(), key, false).WriteString(name, text);
  }
  // RunLogon must report success in every case here, also with no picture or a vanished one.
  void Run() { EXPECT_TRUE(RunLogon(Env.Backend(), *Desktop, *Files, Starter)); }
  // Writes a real file, since a picture whose file is gone is not shown.
  std::string Picture(const char* name) {
    const std::string path = Folder.Path() + "/" + name;
    std::ofstream(path) << "BM";
    return path;
  }

  static constexpr const char* RunKey = layout::RunKey;
  test::TTestStore Env;
  test::TTempDir Folder;
  const std::unique_ptr<IFileFacts> Files = NativeFileFacts();
  std::vector<std::string> Shown;
  std::vector<TWallpaperMode> Modes;
  // Declared after Shown and Modes, so it is destroyed before the vectors its backend refers to.
  std::unique_ptr<TLinuxDesktop> Desktop;
  TRecordingStarter Starter;
};

// Commands start in the order they were written, not by name; the quoted path stays one argument,
// the failed "missing" does not stop the rest, and the integer value is skipped.
TEST_F(LogonStep, ShowsTheStoredPictureThenStartsEveryCommandInOrder) {
  const std::string here = Picture("here.bmp");
  Set("Control Panel\\desktop", "Wallpaper", here);
  Set(RunKey, "ValturaAuto", "\"/opt/My Programs/Valtrun\"");
  Set(RunKey, "Missing", "missing --flag");
  Set(RunKey, "Other", "tool \"a b\" c");
  test::MustOpen(Env.Backend(), RunKey, false).WriteInteger("NotACommand", 7);
  Run();
  EXPECT_EQ(Shown, std::vector<std::string>{here});
  const std::vector<TArgs> expected{{"/opt/My Programs/Valtrun"}, {"missing", "--flag"}, {"tool", "a b", "c"}};
  EXPECT_EQ(Starter.Started, expected);
}

TEST_F(LogonStep, ShowsTheStoredPictureInTheStoredMode) {
  Set("Control Panel\\desktop", "Wallpaper", Picture("here.bmp"));
  Set("Control Panel\\desktop", "TileWallpaper", "1");
  Run();
  Set("Control Panel\\desktop", "WallpaperStyle", "2");
  Run();
  // TileWallpaper 1 alone gives Tiled; WallpaperStyle 2 then gives Stretched although
  // TileWallpaper is still 1.
  EXPECT_EQ(Modes, (std::vector<TWallpaperMode>{TWallpaperMode::Tiled, TWallpaperMode::Stretched}));
}

// Neither an unset Wallpaper nor one naming a missing file is shown; nothing is started, since no
// Run value was written.
TEST_F(LogonStep, PictureThatIsGoneOrNotSetIsNotShown) {
  Run();
  Set("Control Panel\\desktop", "Wallpaper", Folder.Path() + "/gone.bmp");
  Run();
  EXPECT_TRUE(Shown.empty());
  EXPECT_TRUE(Starter.Started.empty());
}

} // namespace
} // namespace valtura
