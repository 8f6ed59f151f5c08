// The real program, started as a user starts it: its hive under XDG_CONFIG_HOME, its output on
// stdout and stderr, its exit code, its questions on stdin, and .reg files of both forms.

#include "Process.h"
#include "RegValueFormat.h"
#include "TestEnv.h"
#include "Utf16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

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

  TProcessResult Run(const TArgs& args, const std::string& input = "") const {
    TArgs argv = {VALTURA_REG};
    argv.insert(argv.end(), args.begin(), args.end());
    TProcessOptions options;
    options.Environment = {{"XDG_CONFIG_HOME", Dir.Path() + "/config"}};
    options.WorkDir = Dir.Path() + "/work";
    options.Input = input;
    options.TimeoutSeconds = 60;
    TProcessResult result = RunProcess(argv, options);
    EXPECT_TRUE(result.Started);
    EXPECT_FALSE(result.TimedOut);
    return result;
  }

  void MustRun(const TArgs& args) const {
    const TProcessResult r = Run(args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }

  static void WriteFile(const std::string& path, const TBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  static TBytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static TBytes Unicode(std::string_view text) {
    TBytes bytes = {0xFF, 0xFE};
    const TBytes body = regtool::Utf16Bytes(Utf8ToUtf16(text));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }
};

TEST_F(RegToolEndToEndTest, KeepsItsHiveUnderXdgConfigHomeAndPrintsLinuxLines) {
  const TProcessResult added = Run({"add", Key, "/v", "Name", "/d", "Wert", "/f"});
  EXPECT_EQ(added.ExitCode, 0);
  EXPECT_EQ(added.Out, Success);
  EXPECT_EQ(added.Err, "");
  struct stat st {};
  ASSERT_EQ(stat((Dir.Path() + "/config/valtura/registry.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const TProcessResult query = Run({"query", Key});
  EXPECT_EQ(query.ExitCode, 0);
  EXPECT_EQ(query.Out, "\nHKEY_CURRENT_USER\\Software\\E2E\n    Name    REG_SZ    Wert\n\n");
  EXPECT_EQ(query.Out.find('\r'), std::string::npos);

  // Errors go to stderr alone, so that "2>/dev/null" silences them as it does reg.exe's.
  const TProcessResult missing = Run({"query", Key, "/v", "Missing"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_EQ(missing.Err, "ERROR: The system was unable to find the specified registry key or value.\n");

  const TProcessResult syntax = Run({"frobnicate"});
  EXPECT_EQ(syntax.ExitCode, 1);
  EXPECT_EQ(syntax.Err, "ERROR: Invalid syntax.\nType \"valtura-reg /?\" for usage.\n");
}

TEST_F(RegToolEndToEndTest, QuestionsReadStandardInputAndItsEndMeansNo) {
  MustRun({"add", Key, "/v", "x", "/d", "old", "/f"});
  const TProcessResult refused = Run({"add", Key, "/v", "x", "/d", "new"});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_EQ(refused.Out, "Value x exists, overwrite(Yes/No)? \nThe operation was cancelled by the user.\n");
  EXPECT_EQ(Run({"query", Key, "/v", "x"}).Out, "\nHKEY_CURRENT_USER\\Software\\E2E\n    x    REG_SZ    old\n\n");

  const TProcessResult accepted = Run({"delete", Key}, "yes\n");
  EXPECT_EQ(accepted.ExitCode, 0);
  EXPECT_EQ(accepted.Out, "Permanently delete the registry key HKEY_CURRENT_USER\\Software\\E2E (Yes/No)? " +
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
  const TProcessResult setup = Run({"import", "setup.reg"});
  EXPECT_EQ(setup.ExitCode, 0) << setup.Err;
  EXPECT_EQ(setup.Out, Success);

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
  const TProcessResult before = Run({"query", Key, "/s"});
  EXPECT_EQ(before.Out, expected);

  MustRun({"export", Key, "out.reg"});
  const TBytes exported = ReadFile(File("out.reg"));
  const TBytes header = Unicode("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\E2E]\r\n");
  ASSERT_GE(exported.size(), header.size());
  EXPECT_EQ(TBytes(exported.begin(), exported.begin() + static_cast<std::ptrdiff_t>(header.size())), header);

  MustRun({"delete", Key, "/f"});
  MustRun({"import", "out.reg"});
  EXPECT_EQ(Run({"query", Key, "/s"}).Out, expected);

  // Exporting again over the file needs /y, or a Yes.
  EXPECT_EQ(Run({"export", Key, "out.reg"}).ExitCode, 1);
  EXPECT_EQ(Run({"export", Key, "out.reg", "/y"}).ExitCode, 0);
  EXPECT_EQ(ReadFile(File("out.reg")), exported);
}

} // namespace
} // namespace valtura::test
