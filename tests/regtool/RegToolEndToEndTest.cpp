// The real program, started as a user starts it: its hive under XDG_CONFIG_HOME, its output on
// stdout and stderr, its exit code, its questions on stdin, and .reg files of both forms.

#include "regtool/RegValueFormat.h"
#include "store/StoreText.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "text/Utf16.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura::test {
namespace {

using TArgs = std::vector<std::string>;
using TBytes = std::vector<std::uint8_t>;

constexpr const char* Success = "The operation completed successfully.\n";

class RegToolEndToEndTest : public ::testing::Test {
protected:
  TTempDir Dir;
  const std::string Key = "HKCU\\Software\\E2E";

  void SetUp() override { std::filesystem::create_directories(Dir.Path() + "/work"); }

  std::string File(const std::string& name) const { return Dir.Path() + "/work/" + name; }

  TRunResult Run(const TArgs& args, const std::string& input = "") const {
    TArgs argv = {VALTURA_REG};
    argv.insert(argv.end(), args.begin(), args.end());
    TRunOptions options;
    options.Environment = {{"XDG_CONFIG_HOME", Dir.Path() + "/config"}};
    options.WorkDir = Dir.Path() + "/work";
    options.Input = input;
    options.TimeoutSeconds = 60;
    TRunResult result = RunCommand(argv, options);
    EXPECT_TRUE(result.Started);
    EXPECT_FALSE(result.TimedOut);
    return result;
  }

  void MustRun(const TArgs& args) const {
    const TRunResult r = Run(args);
    ASSERT_EQ(r.ExitCode, 0) << r.Errors;
  }

  static void WriteFile(const std::string& path, const TBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  static TBytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static std::string Text(const TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

  // A key path `levels` names deep below Software\Deep.
  static std::string DeepKey(std::size_t levels) {
    std::string key = "HKCU\\Software\\Deep";
    for (std::size_t i = 1; i < levels; ++i)
      key += "\\k";
    return key;
  }

  static TBytes Unicode(std::string_view text) {
    TBytes bytes = {0xFF, 0xFE};
    const TBytes body = Utf16LeBytes(Utf8ToUtf16(text));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }
};

TEST_F(RegToolEndToEndTest, KeepsItsHiveUnderXdgConfigHomeAndPrintsLinuxLines) {
  const TRunResult added = Run({"add", Key, "/v", "Name", "/d", "Wert", "/f"});
  EXPECT_EQ(added.ExitCode, 0);
  EXPECT_EQ(added.Output, Success);
  EXPECT_EQ(added.Errors, "");
  struct stat st {};
  ASSERT_EQ(stat((Dir.Path() + "/config/valtura/registry.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const TRunResult query = Run({"query", Key});
  EXPECT_EQ(query.ExitCode, 0);
  EXPECT_EQ(query.Output, "\nHKEY_CURRENT_USER\\Software\\E2E\n    Name    REG_SZ    Wert\n\n");
  EXPECT_EQ(query.Output.find('\r'), std::string::npos);

  // Errors go to stderr alone, so that "2>/dev/null" silences them as it does reg.exe's.
  const TRunResult missing = Run({"query", Key, "/v", "Missing"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Output, "");
  EXPECT_EQ(missing.Errors, "ERROR: The system was unable to find the specified registry key or value.\n");

  const TRunResult syntax = Run({"frobnicate"});
  EXPECT_EQ(syntax.ExitCode, 1);
  EXPECT_EQ(syntax.Errors, "ERROR: Invalid syntax.\nType \"valtura-reg /?\" for usage.\n");
}

// Reads, exports and deletions of what is not there, on a user without a hive, leave the user
// without one; the first write makes it.
TEST_F(RegToolEndToEndTest, AUserWithoutAHiveReadsANewOneAndOnlyAWriteMakesIt) {
  const std::string folder = Dir.Path() + "/config/valtura";
  const struct {
    TArgs Args;
    int ExitCode;
  } reads[] = {
      {{"query", "HKCU\\Control Panel\\desktop"}, 0},
      {{"query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "/s"}, 0},
      {{"query", Key}, 1},
      {{"export", "HKCU\\Control Panel", File("out.reg"), "/y"}, 0},
      {{"delete", Key, "/f"}, 1},
      {{"delete", "HKCU\\Control Panel\\desktop", "/v", "Wallpaper", "/f"}, 1},
  };
  for (const auto& read : reads) {
    SCOPED_TRACE(read.Args[0] + " " + read.Args[1]);
    const TRunResult r = Run(read.Args);
    EXPECT_EQ(r.ExitCode, read.ExitCode) << r.Errors;
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
  const TBytes exported = ReadFile(File("out.reg"));
  const TBytes desktopKey = Utf16LeBytes(Utf8ToUtf16("[HKEY_CURRENT_USER\\Control Panel\\desktop]"));
  EXPECT_NE(std::search(exported.begin(), exported.end(), desktopKey.begin(), desktopKey.end()), exported.end());
  MustRun({"add", Key, "/f"});
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/registry.db"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/registry.db-wal"));
}

TEST_F(RegToolEndToEndTest, QuestionsReadStandardInputAndItsEndMeansNo) {
  MustRun({"add", Key, "/v", "x", "/d", "old", "/f"});
  const TRunResult refused = Run({"add", Key, "/v", "x", "/d", "new"});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_EQ(refused.Output, "Value x exists, overwrite(Yes/No)? \nThe operation was cancelled by the user.\n");
  EXPECT_EQ(Run({"query", Key, "/v", "x"}).Output, "\nHKEY_CURRENT_USER\\Software\\E2E\n    x    REG_SZ    old\n\n");

  const TRunResult accepted = Run({"delete", Key}, "yes\n");
  EXPECT_EQ(accepted.ExitCode, 0);
  EXPECT_EQ(accepted.Output, "Permanently delete the registry key HKEY_CURRENT_USER\\Software\\E2E (Yes/No)? " +
                              std::string(Success));
  EXPECT_EQ(Run({"query", Key}).ExitCode, 1);
}

// A REGEDIT4 file (UTF-8) sets up keys and values, a version 5.00 file (UTF-16) deletes some of
// them; the result is exported, deleted and imported again, and must look the same.
TEST_F(RegToolEndToEndTest, ImportAndExportRoundTripWithBothFileForms) {
  const std::string regedit4 = "REGEDIT4\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\Software\\E2E]\r\n"
                               "@=\"Vorgabe \\\"zitiert\\\"\"\r\n"
                               "\"Grüße\"=\"Ärger € 日本 😀\"\r\n"
                               "\"Pfad\"=\"C:\\\\Windows\\\\Web\\\\\"\r\n"
                               "\"Zahl\"=dword:0000002a\r\n"
                               "\"Liste\"=hex(7):61,00,c3,bc,00,00\r\n"
                               "\"Weg\"=hex(2):25,48,4f,4d,45,25,00\r\n"
                               "\"gone\"=\"soon\"\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\Software\\E2E\\Unter \"Schlüssel\"]\r\n"
                               "\"x\"=\"1\"\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\Software\\E2E\\Weg]\r\n"
                               "\"y\"=\"2\"\r\n";
  WriteFile(File("setup.reg"), TBytes(regedit4.begin(), regedit4.end()));
  const TRunResult setup = Run({"import", "setup.reg"});
  EXPECT_EQ(setup.ExitCode, 0) << setup.Errors;
  EXPECT_EQ(setup.Output, Success);

  const std::string changes = "Windows Registry Editor Version 5.00\r\n"
                              "\r\n"
                              "[-HKEY_CURRENT_USER\\Software\\E2E\\Weg]\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\Software\\E2E]\r\n"
                              "\"gone\"=-\r\n"
                              "\"Neu ö\"=\"\\\\\\\\server\\\\share\"\r\n";
  WriteFile(File("changes.reg"), Unicode(changes));
  MustRun({"import", File("changes.reg")});

  const std::string expected = "\n"
                               "HKEY_CURRENT_USER\\Software\\E2E\n"
                               "    (Default)    REG_SZ    Vorgabe \"zitiert\"\n"
                               "    Grüße    REG_SZ    Ärger € 日本 😀\n"
                               "    Pfad    REG_SZ    C:\\Windows\\Web\\\n"
                               "    Zahl    REG_DWORD    0x2a\n"
                               "    Liste    REG_MULTI_SZ    a\\0ü\n"
                               "    Weg    REG_EXPAND_SZ    %HOME%\n"
                               "    Neu ö    REG_SZ    \\\\server\\share\n"
                               "\n"
                               "HKEY_CURRENT_USER\\Software\\E2E\\Unter \"Schlüssel\"\n"
                               "    x    REG_SZ    1\n"
                               "\n";
  const TRunResult before = Run({"query", Key, "/s"});
  EXPECT_EQ(before.Output, expected);

  MustRun({"export", Key, "out.reg"});
  const TBytes exported = ReadFile(File("out.reg"));
  const TBytes header = Unicode("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\E2E]\r\n");
  ASSERT_GE(exported.size(), header.size());
  EXPECT_EQ(TBytes(exported.begin(), exported.begin() + static_cast<std::ptrdiff_t>(header.size())), header);

  MustRun({"delete", Key, "/f"});
  MustRun({"import", "out.reg"});
  EXPECT_EQ(Run({"query", Key, "/s"}).Output, expected);

  // Exporting again over the file needs /y, or a Yes.
  EXPECT_EQ(Run({"export", Key, "out.reg"}).ExitCode, 1);
  EXPECT_EQ(Run({"export", Key, "out.reg", "/y"}).ExitCode, 0);
  EXPECT_EQ(ReadFile(File("out.reg")), exported);
}


// EXPORT over what already stands at the target: the file stays the file it was (its mode, its
// links), a link is followed to its file, and what is no regular file is refused and left alone.
TEST_F(RegToolEndToEndTest, ExportKeepsTheTargetFileAndRefusesWhatIsNoFile) {
  MustRun({"add", Key, "/v", "Secret", "/d", "s3cr3t", "/f"});
  namespace fs = std::filesystem;
  const auto exported = [&](const std::string& name) {
    const std::string text = Text(ReadFile(File(name)));
    return text.find(Text(Utf16LeBytes(u"\"Secret\"=\"s3cr3t\""))) != std::string::npos;
  };

  WriteFile(File("private.reg"), {'o', 'l', 'd'});
  ASSERT_EQ(chmod(File("private.reg").c_str(), 0600), 0);
  MustRun({"export", Key, "private.reg", "/y"});
  EXPECT_TRUE(exported("private.reg"));
  EXPECT_EQ(fs::status(File("private.reg")).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  WriteFile(File("real.reg"), {'o', 'l', 'd'});
  ASSERT_EQ(chmod(File("real.reg").c_str(), 0640), 0);
  fs::create_symlink("real.reg", File("link.reg"));
  MustRun({"export", Key, "link.reg", "/y"});
  EXPECT_TRUE(fs::is_symlink(File("link.reg")));
  EXPECT_TRUE(exported("real.reg"));
  EXPECT_EQ(fs::status(File("real.reg")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  fs::create_symlink("made/through/../new.reg", File("dangling.reg"));
  fs::create_directories(File("made/through"));
  MustRun({"export", Key, "dangling.reg"});
  EXPECT_TRUE(fs::is_symlink(File("dangling.reg")));
  EXPECT_TRUE(exported("made/new.reg"));

  WriteFile(File("one.reg"), {'o', 'l', 'd'});
  fs::create_hard_link(File("one.reg"), File("two.reg"));
  MustRun({"export", Key, "one.reg", "/y"});
  EXPECT_EQ(fs::hard_link_count(File("one.reg")), 2u);
  EXPECT_TRUE(exported("two.reg"));

  ASSERT_EQ(mkfifo(File("pipe.reg").c_str(), 0600), 0);
  fs::create_symlink("/dev/full", File("device.reg"));
  for (const char* name : {"pipe.reg", "device.reg"}) {
    SCOPED_TRACE(name);
    const fs::file_type before = fs::status(File(name)).type();
    const TRunResult refused = Run({"export", Key, name, "/y"});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Output, "");
    EXPECT_EQ(refused.Errors, "ERROR: " + std::string(name) + " is not a regular file; nothing was written.\n");
    EXPECT_EQ(fs::status(File(name)).type(), before);
  }
  EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character);
  EXPECT_EQ(Run({"export", Key, "."}).Errors,
            "ERROR: Error opening the file. There may be a disk or file system error.\nERROR: .: Is a directory.\n");
  // Nothing of a temporary file is left beside the targets.
  for (const auto& entry : fs::directory_iterator(Dir.Path() + "/work"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A file the user may write, in a folder the user may not: the export writes into the file
// itself. As root, whom modes do not stop, the tool runs as the unprivileged user "nobody".
TEST_F(RegToolEndToEndTest, ExportWritesAFileInAFolderThatCannotBeWritten) {
  const bool root = geteuid() == 0;
  const std::string folder = Dir.Path() + "/locked";
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/out.reg", {'o', 'l', 'd'});
  MustRun({"add", Key, "/v", "Secret", "/d", "s3cr3t", "/f"});
  TArgs argv = {VALTURA_REG, "export", Key, folder + "/out.reg", "/y"};
  if (root) {
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    for (const std::string& top : {Dir.Path() + "/config", folder}) {
      ASSERT_EQ(chown(top.c_str(), 65534, 65534), 0) << top;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
        ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
  }
  ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod((folder + "/out.reg").c_str(), 0640), 0);
  TRunOptions options;
  options.Environment = {{"XDG_CONFIG_HOME", Dir.Path() + "/config"}};
  options.TimeoutSeconds = 60;
  const TRunResult exported = RunCommand(argv, options);
  EXPECT_EQ(exported.ExitCode, 0) << exported.Errors;
  const std::string text = Text(ReadFile(folder + "/out.reg"));
  EXPECT_NE(text.find(Text(Utf16LeBytes(u"\"Secret\"=\"s3cr3t\""))), std::string::npos);
  EXPECT_EQ(std::filesystem::status(folder + "/out.reg").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
}

// The registry nests keys at most 512 deep: deeper keys are refused by ADD and IMPORT, and the
// deepest allowed tree can be queried, exported and deleted.
TEST_F(RegToolEndToEndTest, KeysDeeperThanTheRegistryAllowsAreRefused) {
  const std::string tooDeep = "ERROR: The key is nested deeper than the registry allows (512 levels).\n";
  MustRun({"add", DeepKey(512 - 1), "/v", "bottom", "/d", "here", "/f"});
  const TRunResult refused = Run({"add", DeepKey(512), "/v", "x", "/d", "1", "/f"});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_EQ(refused.Errors, tooDeep);
  EXPECT_EQ(Run({"query", DeepKey(512)}).ExitCode, 1);

  // 20,000 levels in a file of 40 KB, with a key of allowed depth after it.
  std::string text = "REGEDIT4\r\n\r\n[" + DeepKey(20000) + "]\r\n\"x\"=\"1\"\r\n\r\n[" + Key + "]\r\n\"after\"=\"kept\"\r\n";
  for (std::size_t pos; (pos = text.find("HKCU")) != std::string::npos;)
    text.replace(pos, 4, "HKEY_CURRENT_USER");
  WriteFile(File("deep.reg"), TBytes(text.begin(), text.end()));
  const TRunResult imported = Run({"import", "deep.reg"});
  EXPECT_EQ(imported.ExitCode, 1);
  EXPECT_EQ(imported.Errors, tooDeep);
  EXPECT_EQ(Run({"query", Key, "/v", "after"}).ExitCode, 0);

  // The whole tree, 511 keys below Software\Deep, each shown with its full path.
  const TRunResult all = Run({"query", "HKCU\\Software\\Deep", "/s"});
  EXPECT_EQ(all.ExitCode, 0);
  EXPECT_NE(all.Output.find("\n" + std::string(DeepKey(512 - 1)).replace(0, 4, "HKEY_CURRENT_USER") +
                         "\n    bottom    REG_SZ    here\n"),
            std::string::npos);
  MustRun({"export", "HKCU\\Software\\Deep", "deep-out.reg"});
  MustRun({"delete", "HKCU\\Software\\Deep", "/f"});
  EXPECT_EQ(Run({"query", "HKCU\\Software\\Deep"}).ExitCode, 1);
  MustRun({"import", "deep-out.reg"});
  EXPECT_EQ(Run({"query", "HKCU\\Software\\Deep", "/s"}).Output, all.Output);
}

// reg.exe ends a line at CR LF, LF or CR alone; each form imports the same values.
TEST_F(RegToolEndToEndTest, ImportReadsEveryFormOfLineEnd) {
  const std::vector<std::string> lines = {"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\E2E]", "\"a\"=\"one\"",
                                          "\"b\"=dword: 2", "\"c\"=hex:01,02,\\", "  03,\\"};
  const std::string expected = "\nHKEY_CURRENT_USER\\Software\\E2E\n    a    REG_SZ    one\n"
                               "    b    REG_DWORD    0x2\n    c    REG_BINARY    010203\n\n";
  const std::pair<const char*, std::string> ends[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
  for (const auto& [what, end] : ends) {
    SCOPED_TRACE(what);
    std::string text;
    for (const std::string& line : lines)
      text += line + end;
    text.resize(text.size() - end.size()); // the list's last ",\" ends the file
    WriteFile(File("ends.reg"), TBytes(text.begin(), text.end()));
    const TRunResult imported = Run({"import", "ends.reg"});
    EXPECT_EQ(imported.ExitCode, 0) << imported.Errors;
    EXPECT_EQ(Run({"query", Key}).Output, expected);
    MustRun({"delete", Key, "/f"});
  }
  const std::string doubled = "REGEDIT4\r\r\n[HKEY_CURRENT_USER\\Software\\E2E]\r\r\n\"a\"=\"one\"\r\r\n";
  WriteFile(File("doubled.reg"), TBytes(doubled.begin(), doubled.end()));
  MustRun({"import", "doubled.reg"});
  EXPECT_EQ(Run({"query", Key, "/v", "a"}).Output, "\nHKEY_CURRENT_USER\\Software\\E2E\n    a    REG_SZ    one\n\n");
}

TEST_F(RegToolEndToEndTest, ImportRefusesEndlessInput) {
  const TRunResult endless = Run({"import", "/dev/zero"});
  EXPECT_EQ(endless.ExitCode, 1);
  EXPECT_EQ(endless.Output, "");
  EXPECT_EQ(endless.Errors, "ERROR: /dev/zero is larger than 64 MB, more than a .reg file holds; nothing was imported.\n");
}

// Names of files on Linux may hold any bytes; stored and read back, they are the same bytes.
TEST_F(RegToolEndToEndTest, DataOfAnyBytesReadsBackUnchanged) {
  for (const std::string bytes : {"/p/\xED\xA0\x80\x80.bmp", "/p/\xED\xB2\x80.bmp", "/p/\xFF\xC3.bmp"}) {
    MustRun({"add", Key, "/v", "Name", "/d", bytes, "/f"});
    EXPECT_EQ(Run({"query", Key, "/v", "Name"}).Output, "\nHKEY_CURRENT_USER\\Software\\E2E\n    Name    REG_SZ    " + bytes + "\n\n");
  }
}

// A user who may read the hive but not write it, nor its folder, can still query it. As root,
// whom modes do not stop, the tool runs as the unprivileged user "nobody".
TEST_F(RegToolEndToEndTest, ReadOnlyHiveCanBeQueried) {
  const bool root = geteuid() == 0;
  const uid_t uid = root ? 65534 : geteuid();
  const gid_t gid = root ? 65534 : getegid();
  const std::string folder = Dir.Path() + "/config/valtura";
  const std::string hive = folder + "/registry.db";
  const auto asReader = [&](const TArgs& args) {
    TArgs argv = {VALTURA_REG};
    if (root)
      argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", VALTURA_REG};
    argv.insert(argv.end(), args.begin(), args.end());
    TRunOptions options;
    options.Environment = {{"XDG_CONFIG_HOME", Dir.Path() + "/config"}};
    options.TimeoutSeconds = 60;
    return RunCommand(argv, options);
  };
  std::filesystem::create_directories(Dir.Path() + "/config");
  ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
  const std::string expected = "\nHKEY_CURRENT_USER\\Software\\E2E\n    Name    REG_SZ    Wert\n\n";
  // As a program that died while it wrote leaves it (the log beside the hive), and as the last
  // program to close it leaves it (the log back in the hive).
  for (const bool withLog : {true, false}) {
    SCOPED_TRACE(withLog ? "with the write-ahead log" : "without the write-ahead log");
    ASSERT_EQ(chmod((Dir.Path() + "/config").c_str(), 0755), 0);
    std::filesystem::remove_all(folder);
    MustRun({"add", "HKCU\\Software", "/v", "Made", "/d", "", "/f"});
    sqlite3* keeper = nullptr; // another program that keeps the log: the tool's close is not the last
    ASSERT_EQ(sqlite3_open_v2(hive.c_str(), &keeper, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(keeper, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, withLog ? 1 : 0, nullptr);
    EXPECT_EQ(sqlite3_exec(keeper, "SELECT count(*) FROM Keys", nullptr, nullptr, nullptr), SQLITE_OK);
    MustRun({"add", Key, "/v", "Name", "/d", "Wert", "/f"});
    sqlite3_close(keeper);
    ASSERT_EQ(std::filesystem::exists(hive + "-wal"), withLog);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      ASSERT_EQ(chown(entry.path().c_str(), uid, gid), 0);
    ASSERT_EQ(chown(folder.c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(hive.c_str(), 0400), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);

    const TRunResult query = asReader({"query", Key});
    EXPECT_EQ(query.ExitCode, 0) << query.Errors;
    EXPECT_EQ(query.Output, expected);
    const TRunResult write = asReader({"add", Key, "/v", "Name", "/d", "new", "/f"});
    EXPECT_EQ(write.ExitCode, 1);
    EXPECT_EQ(write.Errors.rfind("ERROR: ", 0), 0u) << write.Errors;
    EXPECT_EQ(asReader({"query", Key}).Output, expected);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  }
}

} // namespace
} // namespace valtura::test
