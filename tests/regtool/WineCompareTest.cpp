// One script of reg commands, run against Wine's reg.exe and against valtura-reg (on a hive of
// its own): the exit codes, the output and the exported files must agree.
//
// Where Wine is known to differ from Windows, valtura-reg follows Windows, and the comparison
// normalises that difference explicitly (see Normalised below):
// - Wine prefixes its messages with "reg: " and leaves out the full stop of "The operation
//   completed successfully."; Windows prints no message after EXPORT and IMPORT only in Wine.
// - Wine ends a search with "Search complete. Number of matches found: N", Windows with
//   "End of search: N match(es) found.".
// - Wine prints its error messages on stdout in its own words, Windows on stderr in others; for
//   failing commands only the exit codes are compared.
// The script keeps away from the rest of the known differences instead:
// - Wine enumerates values sorted by name, Windows (and the hive) in the order they were made:
//   the script writes values in alphabetical order.
// - Wine shows a REG_QWORD as "(null)" and kinds without a name as "(null)": such values are only
//   compared through exported files.
// - Wine's console output is in the DOS code page: non-ASCII text is only compared through
//   exported files.
// - Wine loops forever when a question meets the end of its input: every command that could ask
//   carries /f or /y.

#include "regtool/RegValueFormat.h"
#include "store/StoreText.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "text/Utf16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace valtura::test {
namespace {

using TArgs = std::vector<std::string>;
using TBytes = std::vector<std::uint8_t>;

const std::string Root = "HKCU\\Software\\ValturaCompare";
const std::string FullRoot = "HKEY_CURRENT_USER\\Software\\ValturaCompare";

enum class TStepKind {
  Run,          // run the command on both; compare
  Prepare,      // run the command on both; compare nothing (setting the stage)
  WriteFile,    // write `Text` into file `Args[0]` for both: UTF-16 when it starts with the
                // version 5 header, as it stands otherwise
  CompareFiles, // file `Args[0]` must be the same for both
  SwapFiles,    // each gets the other's file `Args[0]` as `Args[1]`
};

enum class TCompare { OutputAndExitCode, ExitCode };

struct TStep {
  TStepKind Kind = TStepKind::Run;
  TArgs Args;
  TCompare Compare = TCompare::OutputAndExitCode;
  std::string Text;
};

TStep Cmd(TArgs args) { return {TStepKind::Run, std::move(args), TCompare::OutputAndExitCode, {}}; }
TStep Fails(TArgs args) { return {TStepKind::Run, std::move(args), TCompare::ExitCode, {}}; }
TStep Prepare(TArgs args) { return {TStepKind::Prepare, std::move(args), TCompare::ExitCode, {}}; }
TStep Write(std::string name, std::string text) { return {TStepKind::WriteFile, {std::move(name)}, {}, std::move(text)}; }
TStep SameFile(std::string name) { return {TStepKind::CompareFiles, {std::move(name)}, {}, {}}; }
TStep Swap(std::string name, std::string as) { return {TStepKind::SwapFiles, {std::move(name), std::move(as)}, {}, {}}; }

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
  return text;
}

TBytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TBytes FileBytes(const std::string& text) {
  if (text.rfind("Windows Registry Editor Version 5.00", 0) != 0)
    return TBytes(text.begin(), text.end());
  TBytes bytes = {0xFF, 0xFE};
  const TBytes body = Utf16LeBytes(Utf8ToUtf16(text));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

std::string Decoded(const TBytes& file) {
  if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xFE)
    return Utf16ToUtf8(Utf16FromLeBytes(std::span(file).subspan(2)));
  return std::string(file.begin(), file.end());
}

// Brings Wine's output into the form Windows gives, as far as the two differ only in wording.
std::string Normalised(const TArgs& args, const TRunResult& wine) {
  std::string out = ReplaceAll(wine.Output, "\r\n", "\n");
  out = ReplaceAll(out, "reg: The operation completed successfully\n", "The operation completed successfully.\n");
  const std::string searchEnd = "Search complete. Number of matches found: ";
  if (const std::size_t pos = out.find(searchEnd); pos != std::string::npos) {
    const std::size_t end = out.find('\n', pos);
    out.replace(pos, end - pos,
                "End of search: " + out.substr(pos + searchEnd.size(), end - pos - searchEnd.size()) + " match(es) found.");
  }
  const bool fileOperation = !args.empty() && (args[0] == "export" || args[0] == "import");
  if (fileOperation && wine.ExitCode == 0 && out.empty())
    out = "The operation completed successfully.\n";
  return out;
}

std::string Show(const TArgs& args) {
  std::string text = "reg";
  for (const std::string& a : args)
    text += " [" + a + "]";
  return text;
}

class WineCompareTest : public ::testing::Test {
protected:
  TTempDir Dir;
  std::string WineDir, OurDir;

  void SetUp() override {
    WineDir = Dir.Path() + "/wine";
    OurDir = Dir.Path() + "/ours";
    std::filesystem::create_directories(WineDir);
    std::filesystem::create_directories(OurDir);
  }

  static TArgs Expand(const TArgs& args) {
    TArgs out;
    for (const std::string& a : args)
      out.push_back(ReplaceAll(a, "$K", Root));
    return out;
  }

  TRunResult Wine(const TArgs& args) const {
    TArgs argv = {"wine", "reg.exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    TRunOptions options;
    options.Environment = {{"WINEPREFIX", VALTURA_WINEPREFIX},
                           {"WINEDEBUG", "-all"},
                           {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                           {"LC_ALL", "C.UTF-8"}}; // command-line arguments in UTF-8
    options.WorkDir = WineDir;                      // a folder without a reg.exe of its own
    options.TimeoutSeconds = 300;                   // the first run makes the Wine prefix
    return RunCommand(argv, options);
  }

  TRunResult Ours(const TArgs& args) const {
    TArgs argv = {VALTURA_REG};
    argv.insert(argv.end(), args.begin(), args.end());
    TRunOptions options;
    options.Environment = {{"XDG_CONFIG_HOME", Dir.Path() + "/config"}};
    options.WorkDir = OurDir;
    options.TimeoutSeconds = 60;
    return RunCommand(argv, options);
  }

  void Perform(const TStep& step, std::size_t index) {
    const std::string label = "step " + std::to_string(index) + ": ";
    switch (step.Kind) {
    case TStepKind::Run:
    case TStepKind::Prepare: {
      const TArgs args = Expand(step.Args);
      const TRunResult wine = Wine(args);
      const TRunResult ours = Ours(args);
      ASSERT_TRUE(wine.Started && !wine.TimedOut) << label << Show(args);
      ASSERT_TRUE(ours.Started && !ours.TimedOut) << label << Show(args);
      if (step.Kind == TStepKind::Prepare)
        return;
      EXPECT_EQ(ours.ExitCode, wine.ExitCode) << label << Show(args) << "\nWine said: " << wine.Output << wine.Errors
                                              << "\nwe said: " << ours.Output << ours.Errors;
      if (ours.ExitCode == 0) {
        EXPECT_EQ(ours.Errors, "") << label << Show(args);
      } else { // failures are told on stderr alone, in reg.exe's words
        EXPECT_EQ(ours.Errors.rfind("ERROR: ", 0), 0u) << label << Show(args) << ": " << ours.Errors;
        EXPECT_EQ(ours.Output, "") << label << Show(args);
      }
      if (step.Compare == TCompare::OutputAndExitCode) {
        EXPECT_EQ(ours.Output, Normalised(args, wine)) << label << Show(args);
      }
      return;
    }
    case TStepKind::WriteFile:
      WriteFile(WineDir + "/" + step.Args[0], FileBytes(ReplaceAll(step.Text, "$K", FullRoot)));
      WriteFile(OurDir + "/" + step.Args[0], FileBytes(ReplaceAll(step.Text, "$K", FullRoot)));
      return;
    case TStepKind::CompareFiles: {
      const TBytes wine = ReadFile(WineDir + "/" + step.Args[0]);
      const TBytes ours = ReadFile(OurDir + "/" + step.Args[0]);
      ASSERT_FALSE(wine.empty()) << label << step.Args[0];
      EXPECT_EQ(Decoded(ours), Decoded(wine)) << label << step.Args[0];
      EXPECT_EQ(ours, wine) << label << step.Args[0];
      return;
    }
    case TStepKind::SwapFiles: {
      const TBytes wine = ReadFile(WineDir + "/" + step.Args[0]);
      const TBytes ours = ReadFile(OurDir + "/" + step.Args[0]);
      WriteFile(WineDir + "/" + step.Args[1], ours);
      WriteFile(OurDir + "/" + step.Args[1], wine);
      return;
    }
    }
  }
};

TEST_F(WineCompareTest, ScriptGivesTheSameResultsAsWinesRegExe) {
  if (!RunCommand({"wine", "--version"}).Started)
    GTEST_SKIP() << "wine is not installed";
  // The first command of a new prefix sets it up; that takes long and may print anything.
  const TRunResult warmUp = Wine({"/?"});
  ASSERT_EQ(warmUp.ExitCode, 0) << "Wine's reg.exe does not start: " << warmUp.Output << warmUp.Errors;

  const std::vector<TStep> script = {
      Prepare({"delete", "$K", "/f"}),

      // ADD of every kind; QUERY of a key, a value, the default value.
      Cmd({"add", "$K", "/f"}), // sets the default value to an empty string
      Cmd({"query", "$K"}),
      Cmd({"add", "$K", "/v", "Alpha", "/d", "Hello, World", "/f"}),
      Cmd({"add", "$K", "/v", "Beta", "/t", "REG_EXPAND_SZ", "/d", "%PATH%;C:\\x", "/f"}),
      Cmd({"add", "$K", "/v", "Chars", "/d", "say \"hi\" C:\\dir\\ 50% \\0", "/f"}),
      Cmd({"add", "$K", "/v", "Dec", "/t", "REG_DWORD", "/d", "4294967295", "/f"}),
      Cmd({"add", "$K", "/v", "Hex", "/t", "reg_dword", "/d", "0X1f", "/f"}),
      Cmd({"add", "$K", "/v", "Lead", "/t", "REG_DWORD", "/d", "0123", "/f"}),
      Cmd({"add", "$K", "/v", "Multi", "/t", "REG_MULTI_SZ", "/d", "a\\0b\\0c", "/f"}),
      Cmd({"add", "$K", "/v", "MultiSep", "/t", "REG_MULTI_SZ", "/s", "#", "/d", "x#y#", "/f"}),
      Cmd({"add", "$K", "/v", "None", "/t", "REG_NONE", "/d", "abc", "/f"}),
      Cmd({"add", "$K", "/v", "Odd", "/t", "REG_BINARY", "/d", "abc", "/f"}),
      Cmd({"add", "$K", "/v", "Raw", "/t", "REG_BINARY", "/d", "0aFF10", "/f"}),
      Cmd({"add", "$K", "/v", "Zero", "/t", "REG_BINARY", "/f"}),
      Cmd({"query", "$K"}),
      Cmd({"query", "$K", "/v", "alpha"}),
      Cmd({"query", "hkey_current_user\\Software\\ValturaCompare\\", "-V", "MULTI"}),
      Cmd({"query", "$K", "/ve"}),
      Cmd({"add", "$K", "/ve", "/d", "Default text", "-F"}),
      Cmd({"query", "$K", "/ve"}),

      // Subkeys, recursion and the search for a value name.
      Cmd({"add", "$K\\Sub1", "/v", "x", "/d", "1", "/f"}),
      Cmd({"add", "$K\\Sub2\\Deep", "/v", "x", "/t", "REG_DWORD", "/d", "7", "/f"}),
      Cmd({"add", "$K\\Sub2", "/v", "y", "/d", "2", "/f"}),
      Cmd({"query", "$K"}),
      Cmd({"query", "$K\\Sub2"}),
      Cmd({"query", "$K", "/s"}),
      Cmd({"query", "$K", "/s", "/v", "x"}),
      Cmd({"query", "$K", "/v", "Missing", "/s"}),
      Cmd({"query", "$K", "/ve", "/s"}),

      // What fails in both; none of it changes anything.
      Fails({"query", "$K\\Missing"}),
      Fails({"query", "$K", "/v", "Missing"}),
      Fails({"query"}),
      Fails({"query", "$K", "/v"}),
      Fails({"query", "$K", "/v", "a", "/ve"}),
      Fails({"query", "$K", "/s", "/s"}),
      Fails({"query", "$K", "extra"}),
      Fails({"query", "HKXX\\Software"}),
      Fails({"query", "HKCU\\"}),
      Fails({"query", "$K\\\\"}),
      Fails({"frobnicate", "$K"}),
      Fails({"add", "$K", "/v", "a", "/x"}),
      Fails({"add", "$K", "/v", "a", "/d", "1", "/f", "/f"}),
      Fails({"add", "$K", "/v"}),
      Fails({"add", "$K", "/v", "a", "/ve", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_FOO", "/d", "1", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_DWORD", "/d", "abc", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_DWORD", "/d", "-1", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_DWORD", "/d", "4294967296", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_DWORD", "/d", "0x1ffffffff", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_BINARY", "/d", "xyz", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b", "/f"}),
      Fails({"add", "$K", "/v", "a", "/t", "REG_MULTI_SZ", "/s", "##", "/d", "a#b", "/f"}),
      Fails({"delete", "$K\\Missing", "/f"}),
      Fails({"delete", "$K", "/v", "Missing", "/f"}),
      Fails({"delete", "$K", "/v", "Alpha", "/va", "/f"}),
      Fails({"export", "$K"}),
      Fails({"export", "$K\\Missing", "missing.reg"}),
      Fails({"import", "missing.reg"}),
      Fails({"import"}),
      Cmd({"query", "$K", "/s"}),

      // DELETE of a value, the default value, all values, a key.
      Cmd({"delete", "$K", "/v", "Alpha", "/f"}),
      Cmd({"delete", "$K", "/ve", "/f"}),
      Fails({"delete", "$K", "/ve", "/f"}),
      Cmd({"delete", "$K\\Sub1", "/va", "/f"}),
      Cmd({"query", "$K\\Sub1"}),
      Cmd({"delete", "$K\\Sub1", "/f"}),
      Cmd({"query", "$K", "/s"}),

      // EXPORT writes the same file; each imports the other's file and ends with the same keys.
      Cmd({"export", "$K", "tree.reg"}),
      SameFile("tree.reg"),
      Swap("tree.reg", "other.reg"),
      Cmd({"delete", "$K", "/f"}),
      Cmd({"import", "other.reg"}),
      Cmd({"query", "$K", "/s"}),
      Cmd({"export", "$K", "tree.reg", "/y"}),
      SameFile("tree.reg"),

      // Non-ASCII text and the kinds that Wine does not show, through an exported file.
      Cmd({"add", "$K\\Kinds", "/v", "Grüße 日本", "/d", "Ärger € 😀", "/f"}),
      Cmd({"add", "$K\\Kinds", "/v", "Long", "/t", "REG_BINARY", "/d", std::string(200, 'a') + "0123456789", "/f"}),
      Cmd({"add", "$K\\Kinds", "/v", "Q", "/t", "REG_QWORD", "/d", "0x123456789abcdef", "/f"}),
      Cmd({"add", "$K\\Kinds", "/v", "Quote\"Back\\", "/t", "REG_EXPAND_SZ", "/d", "%ö%", "/f"}),
      Cmd({"export", "$K\\Kinds", "kinds.reg", "/y"}),
      SameFile("kinds.reg"),

      // IMPORT of hand-written files in both forms: what counts as a comment, as a broken line,
      // continued hex lists, escapes, key names with blanks.
      Write("edge4.reg", "REGEDIT4\r\n"
                         "\r\n"
                         "; a comment\r\n"
                         "[$K\\Edge]\r\n"
                         "@=\"default\"\r\n"
                         "\"A\"=\"Value 1\";comment\r\n"
                         "\"B\"=\"Value 2\"#no comment\r\n"
                         "\"C\"=dword:00000782\r\n"
                         "\"D\"=dword:1234 ;comment\r\n"
                         "\"E\"=dword:123456789\r\n"
                         "\"F\"=hex(7):4c,69,6e,65,20,\\\r\n"
                         "  63,6f,6e,63,61,74,65,6e,61,74,69,6f,6e,00,00\r\n"
                         "\"G\"=hex:11,22,33,44,\\ ;comment\r\n"
                         "  ;comment\r\n"
                         "\r\n"
                         "  55,66\r\n"
                         "\"H\"=hex:11,22\\\r\n"
                         "  ,33\r\n"
                         "\"I\"=\"double\\\"quote \\\\ back\"\r\n"
                         "\"J\"=hex(2):25,50,41,54,48,25,00\r\n"
                         "\"K\"=hex(0):56,00,61,00,00,00\r\n"
                         "\"L\"=\"open\r\n"
                         "\"M\"=hex:,11\r\n"
                         "\"N\"=hex:11,\\\r\n"
                         "#comment\r\n"
                         "\"O\"=hex:\r\n"
                         "\"P\" = \"spaced\"\r\n"
                         "\r\n"
                         "[$K\\Edge\\Blank ]\r\n"
                         "\"x\"=\"1\"\r\n"
                         "\r\n"
                         "[$K\\Edge\\No bracket\r\n"),
      Cmd({"import", "edge4.reg"}),
      Cmd({"query", "$K\\Edge", "/s"}),
      Write("edge5.reg", "Windows Registry Editor Version 5.00\r\n"
                         "\r\n"
                         "[$K\\Edge5]\r\n"
                         "\"A\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00\r\n"
                         "\"B\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                         "\"C\"=\"\"\r\n"
                         "\"D\"=hex(4):01,02,03,04\r\n"
                         "\"E\"=dword:ffffffff\r\n"),
      Cmd({"import", "edge5.reg"}),
      Cmd({"query", "$K\\Edge5"}),
      Write("gone.reg", "Windows Registry Editor Version 5.00\r\n"
                        "\r\n"
                        "[-$K\\Edge\\Blank ]\r\n"
                        "\r\n"
                        "[$K\\Edge]\r\n"
                        "\"A\"=-\r\n"
                        "@=-\r\n"
                        "\"Q\"=\"added\"\r\n"),
      Cmd({"import", "gone.reg"}),
      Cmd({"query", "$K\\Edge", "/s"}),
      Write("other4.reg", "REGEDIT3\r\n\r\n[$K\\Skipped]\r\n\"a\"=\"b\"\r\n"),
      Cmd({"import", "other4.reg"}),
      Fails({"query", "$K\\Skipped"}),
      Write("bad.reg", "regedit4\r\n\r\n[$K\\Bad]\r\n\"a\"=\"b\"\r\n"),
      Fails({"import", "bad.reg"}),
      Fails({"query", "$K\\Bad"}),

      // Line ends of every form (CR alone, a header ending in CR CR LF), a list that the end of
      // the file closes, blanks between "dword:" and the number.
      Write("ends.reg", "REGEDIT4\r[$K\\Ends]\r\"a\"=\"1\"\r\"b\"=dword: 1\r\"c\"=hex:01,02,\\\r  03,\\"),
      Cmd({"import", "ends.reg"}),
      Write("doubled.reg", "REGEDIT4\r\r\n\r\n[$K\\Ends\\Two]\r\n\"d\"=dword:\t4\r\n\"e\"=dword : 3\r\n"
                           "\"f\"=hex:05,\\\r\n\r\n"),
      Cmd({"import", "doubled.reg"}),
      Cmd({"query", "$K\\Ends", "/s"}),

      Cmd({"delete", "$K", "/f"}),
      Fails({"query", "$K"}),
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    Perform(script[i], i);
    if (HasFatalFailure())
      return;
  }
}

} // namespace
} // namespace valtura::test
