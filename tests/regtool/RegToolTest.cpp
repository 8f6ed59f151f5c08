// The tool's operations in process, on a hive in a temporary folder: output, messages, exit
// codes, questions, and .reg files through export and import.

#include "platform/Hive.h"
#include "regtool/RegFileWriter.h"
#include "regtool/RegTool.h"
#include "regtool/RegValueFormat.h"
#include "store/StoreText.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace valtura::regtool {
namespace {

using TBytes = std::vector<std::uint8_t>;
using TArgs = std::vector<std::string>;

// Every operation that completes prints this line on standard output, and the tests compare whole
// outputs against it.
constexpr const char* Success = "The operation completed successfully.\n";
constexpr const char* NotFound = "ERROR: The system was unable to find the specified registry key or value.\n";

// This holds one run in process: its exit code and everything it wrote to standard output and
// standard error. The code is -1 until a run sets it.
struct TRun {
  int Code = -1;
  std::string Out;
  std::string Err;
};

// Each test gets a new temporary folder, so each starts with no hive. Key is the short form given
// to the tool, and Full is the form the tool prints back.
class RegToolTest : public ::testing::Test {
protected:
  test::TTempDir Dir;
  const std::string Key = "HKCU\\Software\\Test";
  const std::string Full = "HKEY_CURRENT_USER\\Software\\Test";

  // The tests and the tool both open the hive at this path, so a test can check what a run wrote
  // there.
  std::string HivePath() const { return Dir.Path() + "/valtura/registry.db"; }
  std::string File(const std::string& name) const { return Dir.Path() + "/" + name; }

  // The input string stands in for standard input, where the tool reads its answers to questions.
  // The hive is handed over as a callback, so a run can finish without ever opening it.
  TRun Run(const TArgs& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    TRun run;
    run.Code = RunRegTool(args, [&] { return OpenHive(HivePath()); }, {in, out, err});
    run.Out = out.str();
    run.Err = err.str();
    return run;
  }

  // This runs a step of setup whose output does not matter. It fails with the tool's error text
  // unless the exit code is 0.
  void MustRun(const TArgs& args) {
    const TRun run = Run(args);
    ASSERT_EQ(run.Code, 0) << run.Err;
  }

  // This reads one value without going through the tool. It returns nullopt when either the key or
  // the value does not exist.
  std::optional<TRawValue> Value(const std::string& relative, const std::string& name) {
    auto store = OpenHive(HivePath());
    std::error_code ec;
    auto key = store->OpenKey(relative, false, ec);
    TRawValue value;
    if (!key || !key->QueryValue(name, value, ec))
      return std::nullopt;
    return value;
  }

  // Every key below `relative` with its values, one line each, in enumeration order.
  std::vector<std::string> Dump(const std::string& relative) {
    // Each call opens the hive anew, so the dump shows what the last run left on disk.
    auto store = OpenHive(HivePath());
    std::vector<std::string> lines;
    DumpKey(*store, relative, lines);
    return lines;
  }

  // The walk is depth first: the key's line in brackets, then its values, then each subkey in
  // enumeration order. A key that cannot be opened adds nothing.
  static void DumpKey(IStoreBackend& store, const std::string& path, std::vector<std::string>& lines) {
    std::error_code ec;
    auto key = store.OpenKey(path, false, ec);
    if (!key)
      return;
    lines.push_back("[" + path + "]");
    std::vector<TRawValue> values;
    key->ListValues(values, ec);
    for (const TRawValue& v : values)
      lines.push_back(Line(v.Name, v.Kind, v.Data));
    std::vector<std::string> names;
    key->ListSubkeys(names, ec);
    for (const std::string& name : names)
      DumpKey(store, path + "\\" + name, lines);
  }

  // This gives the bytes the tool stores for a REG_SZ, closing zero included. For example, u"x"
  // becomes {'x', 0, 0, 0}.
  static TBytes Text(std::u16string_view text) { return Utf16LeBytes(std::u16string(text) + u'\0'); }

  // Every kind is formatted as binary, so a line shows the name, the kind number and the raw bytes
  // in hex. Two dumps therefore match only if every byte matches.
  static std::string Line(const std::string& name, std::uint32_t kind, const TBytes& data) {
    return name + " " + std::to_string(kind) + " " + FormatData(Kind::Binary, data);
  }

  // A file that is missing reads as an empty vector.
  static TBytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The file is written in binary so that every byte lands exactly as given.
  static void WriteFile(const std::string& path, const TBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// The setup gives the top key three values and two subkeys, so the cases below can show values
// before subkeys, and how /s, /v, /t and /f narrow the output.
TEST_F(RegToolTest, QueryPrintsRegExesLayout) {
  MustRun({"add", Key, "/v", "Test1", "/d", "Hello, World", "/f"});
  MustRun({"add", Key, "/v", "Test2", "/t", "REG_DWORD", "/d", "0x123", "/f"});
  MustRun({"add", Key, "/v", "Multi", "/t", "REG_MULTI_SZ", "/d", "a\\0b", "/f"});
  MustRun({"add", Key + "\\subkey", "/v", "Test3", "/d", "Some string data", "/f"});
  MustRun({"add", Key + "\\subkey", "/v", "Test1", "/t", "REG_QWORD", "/d", "0x123456789", "/f"});
  MustRun({"add", Key + "\\empty", "/f"});
  // ADD with only /f creates the key together with an empty default value. Deleting that value
  // right away leaves a key with no values, which QUERY lists as a bare header.
  MustRun({"delete", Key + "\\empty", "/ve", "/f"});

  struct TCase {
    TArgs Args;
    std::string Out;
  };
  // Each output starts with an empty line, and the header names the root in full even when it was
  // typed short. The second case shows that the rest of the path keeps the case the user typed and
  // loses its trailing backslash. Without /s, subkeys come after the values as bare names. An "End
  // of search" count follows only searches by /v or /f. /c makes "SUB*" no longer match "subkey",
  // and /se changes the separator shown between multi-string parts.
  const TCase cases[] = {
      {{"query", Key},
       "\n" + Full + "\n    Test1    REG_SZ    Hello, World\n    Test2    REG_DWORD    0x123\n"
       "    Multi    REG_MULTI_SZ    a\\0b\n\n" + Full + "\\empty\n" + Full + "\\subkey\n"},
      {{"query", "hkcu\\software\\test\\", "/V", "test1"}, "\nHKEY_CURRENT_USER\\software\\test\n    test1    REG_SZ    Hello, World\n\n"},
      {{"query", Key, "/ve"}, "\n" + Full + "\n    (Default)    REG_SZ    (value not set)\n\n"},
      {{"query", Key + "\\empty"}, "\n"},
      {{"query", Key, "/s"},
       "\n" + Full + "\n    Test1    REG_SZ    Hello, World\n    Test2    REG_DWORD    0x123\n"
       "    Multi    REG_MULTI_SZ    a\\0b\n\n" + Full + "\\empty\n\n" + Full + "\\subkey\n"
       "    Test3    REG_SZ    Some string data\n    Test1    REG_QWORD    0x123456789\n\n"},
      {{"query", Key, "/v", "Test1", "/s"},
       "\n" + Full + "\n    Test1    REG_SZ    Hello, World\n\n" + Full + "\\subkey\n"
       "    Test1    REG_QWORD    0x123456789\n\nEnd of search: 2 match(es) found.\n"},
      {{"query", Key, "/v", "Nothing", "/s"}, "\nEnd of search: 0 match(es) found.\n"},
      {{"query", Key, "/v", "Multi", "/se", "|", "/z"}, "\n" + Full + "\n    Multi    REG_MULTI_SZ (7)    a|b\n\n"},
      {{"query", Key, "/t", "REG_DWORD,REG_QWORD", "/s"},
       "\n" + Full + "\n    Test2    REG_DWORD    0x123\n\n" + Full + "\\empty\n\n" + Full + "\\subkey\n"
       "    Test1    REG_QWORD    0x123456789\n\n"},
      {{"query", Key, "/f", "string", "/s"},
       "\n" + Full + "\\subkey\n    Test3    REG_SZ    Some string data\n\nEnd of search: 1 match(es) found.\n"},
      {{"query", Key, "/f", "SUB*", "/k", "/e"}, "\n" + Full + "\\subkey\nEnd of search: 1 match(es) found.\n"},
      {{"query", Key, "/f", "SUB*", "/k", "/e", "/c"}, "\nEnd of search: 0 match(es) found.\n"},
      {{"query", Key, "/f", "test?", "/v", "/s"},
       "\n" + Full + "\n    Test1    REG_SZ    Hello, World\n    Test2    REG_DWORD    0x123\n\n" + Full + "\\subkey\n"
       "    Test3    REG_SZ    Some string data\n    Test1    REG_QWORD    0x123456789\n\n"
       "End of search: 4 match(es) found.\n"},
  };
  // The queries only read, so every case runs against the same hive that was built above.
  for (const TCase& c : cases) {
    const TRun run = Run(c.Args);
    EXPECT_EQ(run.Code, 0) << c.Args[2];
    EXPECT_EQ(run.Out, c.Out) << c.Args.size();
    EXPECT_EQ(run.Err, "");
  }
}

// A failing run must leave standard output empty and put the whole message on standard error.
TEST_F(RegToolTest, FailuresGoToErrorOutputWithExitCodeOne) {
  MustRun({"add", Key, "/v", "x", "/d", "1", "/f"});
  struct TCase {
    TArgs Args;
    std::string Err;
  };
  // This is the first line of every file failure. A second line names the file and gives the
  // system's reason.
  const std::string fileError = "ERROR: Error opening the file. There may be a disk or file system error.\n";
  // The cases cover a missing key or value, no arguments at all, an unknown switch, a root other
  // than HKCU, a bare root for DELETE, and data that fails as a number, as hex or as a
  // multi-string.
  const TCase cases[] = {
      {{"query", Key + "\\Missing"}, NotFound},
      {{"query", Key, "/v", "Missing"}, NotFound},
      {{"delete", Key, "/v", "Missing", "/f"}, NotFound},
      {{"delete", Key + "\\Missing", "/f"}, NotFound},
      {{"export", Key + "\\Missing", File("x.reg")}, NotFound},
      {{}, "ERROR: Invalid syntax.\nType \"valtura-reg /?\" for usage.\n"},
      {{"query", Key, "/x"}, "ERROR: Invalid syntax.\nType \"valtura-reg QUERY /?\" for usage.\n"},
      {{"query", "HKLM\\Software"}, "ERROR: Invalid key name.\nType \"valtura-reg QUERY /?\" for usage.\n"},
      {{"delete", "HKCU", "/f"}, "ERROR: Invalid key name.\nType \"valtura-reg DELETE /?\" for usage.\n"},
      {{"add", Key, "/v", "d", "/t", "REG_DWORD", "/d", "12z", "/f"},
       "ERROR: Invalid syntax. Specify valid numeric value for '/d'.\nType \"valtura-reg ADD /?\" for usage.\n"},
      {{"add", Key, "/v", "b", "/t", "REG_BINARY", "/d", "0x12", "/f"},
       "ERROR: Invalid syntax. Specify valid hexadecimal value for '/d'.\nType \"valtura-reg ADD /?\" for usage.\n"},
      {{"add", Key, "/v", "m", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b", "/f"},
       "ERROR: Invalid syntax.\nType \"valtura-reg ADD /?\" for usage.\n"},
      // reg.exe's line, then the file and the system's reason.
      {{"import", File("missing.reg")}, fileError + "ERROR: " + File("missing.reg") + ": No such file or directory.\n"},
      {{"import", Dir.Path()}, fileError + "ERROR: " + Dir.Path() + ": Is a directory.\n"},
      {{"export", Key, Dir.Path() + "/no/such/folder/x.reg"},
       fileError + "ERROR: " + Dir.Path() + "/no/such/folder/x.reg: No such file or directory.\n"},
      {{"export", Key, Dir.Path()}, fileError + "ERROR: " + Dir.Path() + ": Is a directory.\n"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.Args);
    // The label falls back to an empty string because one case has no arguments to name.
    EXPECT_EQ(run.Code, 1) << (c.Args.empty() ? "" : c.Args[0]);
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(run.Out, "");
  }
  // Nothing of a refused ADD was written.
  EXPECT_FALSE(Value("Software\\Test", "d"));
  EXPECT_FALSE(Value("Software\\Test", "b"));
  EXPECT_FALSE(Value("Software\\Test", "m"));
}

// Each ADD is read back straight from the hive, so the kind and the exact stored bytes are
// checked, not just how they print.
TEST_F(RegToolTest, AddStoresTheKindAndBytes) {
  struct TCase {
    TArgs Args; // after "add <key>"
    std::string Name;
    std::uint32_t Kind;
    TBytes Data;
  };
  // All cases write to the same key one after another, and each one checks only its own value.
  // With an odd number of binary digits, the first digit stands alone: "abc" becomes 0x0a, 0xbc. A
  // name of "\\0" is kept literally, and "/" inside a name or data is not read as a switch.
  const TCase cases[] = {
      {{"/f"}, "", Kind::Sz, {0, 0}}, // the default value, as an empty string
      {{"/ve", "/t", "REG_DWORD", "/d", "5", "/f"}, "", Kind::Dword, {5, 0, 0, 0}},
      {{"/v", "s", "/d", "Grüße", "/f"}, "s", Kind::Sz, Utf16LeBytes(std::u16string(u"Grüße\0", 6))},
      {{"/v", "e", "/t", "reg_expand_sz", "/d", "%P%", "/f"}, "e", Kind::ExpandSz, Utf16LeBytes(std::u16string(u"%P%\0", 4))},
      {{"/v", "m", "/t", "REG_MULTI_SZ", "/s", ",", "/d", "a,b", "/f"}, "m", Kind::MultiSz,
       Utf16LeBytes(std::u16string(u"a\0b\0\0", 5))},
      {{"/v", "q", "/t", "REG_QWORD", "/d", "-1", "/f"}, "q", Kind::Qword, TBytes(8, 0xff)},
      {{"/v", "b", "/t", "REG_BINARY", "/d", "abc", "/f"}, "b", Kind::Binary, {0x0a, 0xbc}},
      {{"/v", "n", "/t", "REG_NONE", "/f"}, "n", Kind::None, {0, 0}},
      {{"/v", "\\0", "/d", "v", "/f"}, "\\0", Kind::Sz, {'v', 0, 0, 0}},
      {{"/v", "count/up", "/d", "one/two", "/f"}, "count/up", Kind::Sz, Utf16LeBytes(std::u16string(u"one/two\0", 8))},
  };
  for (const TCase& c : cases) {
    TArgs args = {"add", Key};
    // Each case lists only the switches, so "add" and the key are put in front of them here.
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun run = Run(args);
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, Success);
    // The hive holds HKCU's keys under paths without the root, so the check opens
    // "Software\\Test".
    const auto value = Value("Software\\Test", c.Name);
    ASSERT_TRUE(value) << c.Name;
    EXPECT_EQ(value->Kind, c.Kind) << c.Name;
    EXPECT_EQ(value->Data, c.Data) << c.Name;
  }
}

// Every case would overwrite or delete something, so without /f the tool must ask before acting.
TEST_F(RegToolTest, QuestionsTakeYesOrNoAndTheEndOfInputAsNo) {
  struct TCase {
    TArgs Args;
    std::string Question;
  };
  // The second case adds the default value, whose name is empty, so the question shows two spaces
  // where the name would be.
  const TCase cases[] = {
      {{"add", Key, "/v", "x", "/d", "new"}, "Value x exists, overwrite(Yes/No)? "},
      {{"add", Key, "/d", "new"}, "Value  exists, overwrite(Yes/No)? "},
      {{"delete", Key, "/v", "x"}, "Delete the registry value x (Yes/No)? "},
      {{"delete", Key, "/va"}, "Delete all values under the registry key " + Full + " (Yes/No)? "},
      {{"delete", Key}, "Permanently delete the registry key " + Full + " (Yes/No)? "},
      {{"export", Key, File("exists.reg")}, "File " + File("exists.reg") + " already exists. Overwrite (Yes/No)? "},
  };
  struct TAnswer {
    std::string Input;
    bool Yes;
    std::size_t Questions;
  };
  // Questions counts how often the prompt must appear. Unknown answers, an empty line included,
  // ask again, so "what\n\ny\n" asks three times. Answers are taken without regard to case, with
  // or without a trailing CR or newline. An input that ends before any answer counts as No.
  const TAnswer answers[] = {
      {"", false, 1},          {"n\n", false, 1},   {"No\n", false, 1},          {"maybe\nN\n", false, 2},
      {"y", true, 1},          {"YES\r\n", true, 1}, {"what\n\ny\n", true, 3},
  };
  for (const TCase& c : cases) {
    for (const TAnswer& answer : answers) {
      // The state is rebuilt for every pairing. The first DELETE may find nothing, so its result
      // is ignored.
      Run({"delete", Key, "/f"});
      MustRun({"add", Key, "/v", "x", "/d", "old", "/f"});
      MustRun({"add", Key, "/d", "old", "/f"});
      WriteFile(File("exists.reg"), {'o', 'l', 'd'});
      // The snapshot taken before the run is what a refused question must leave untouched.
      const std::vector<std::string> before = Dump("Software\\Test");

      const TRun run = Run(c.Args, answer.Input);
      std::string questions;
      for (std::size_t i = 0; i < answer.Questions; ++i)
        questions += c.Question;
      const std::string label = c.Args[0] + " " + c.Args.back() + " <- \"" + answer.Input + '"';
      // EXPORT changes only the file and the other operations change only the hive. So after Yes,
      // exactly one of the two differs from its state before the run.
      const bool exporting = c.Args[0] == "export";
      if (answer.Yes) {
        EXPECT_EQ(run.Code, 0) << label << run.Err;
        EXPECT_EQ(run.Out, questions + Success) << label;
        EXPECT_EQ(Dump("Software\\Test") == before, exporting) << label;
        EXPECT_EQ(ReadFile(File("exists.reg")) == TBytes({'o', 'l', 'd'}), !exporting) << label;
      } else {
        // The end of the input leaves the question's line open; the message starts a new one.
        EXPECT_EQ(run.Code, 1) << label;
        EXPECT_EQ(run.Out, questions + (answer.Input.empty() ? "\n" : "") + "The operation was cancelled by the user.\n")
            << label;
        // After No, both the hive and the file must still be as they were.
        EXPECT_EQ(Dump("Software\\Test"), before) << label;
        EXPECT_EQ(ReadFile(File("exists.reg")), (TBytes{'o', 'l', 'd'})) << label;
      }
    }
  }
}

// The hive is checked after each DELETE to show how far each form reaches: one value, the default
// value, all values, or the key with its subkeys.
TEST_F(RegToolTest, DeleteTakesAValueAllValuesOrTheWholeKey) {
  MustRun({"add", Key, "/v", "foo", "/t", "REG_DWORD", "/d", "1", "/f"});
  MustRun({"add", Key, "/v", "bar", "/d", "x", "/f"});
  MustRun({"add", Key, "/ve", "/d", "x", "/f"});
  MustRun({"add", Key + "\\subkey\\deeper", "/v", "x", "/d", "x", "/f"});
  // Value names match without regard to case, so "BAR" removes bar.
  MustRun({"delete", Key, "/v", "BAR", "/f"});
  EXPECT_EQ(Dump("Software\\Test").size(), 6u); // the key, foo, the default, two subkeys, x
  MustRun({"delete", Key, "/ve", "/f"});
  EXPECT_FALSE(Value("Software\\Test", ""));
  EXPECT_EQ(Run({"delete", Key, "/ve", "/f"}).Code, 1); // no default value any more
  MustRun({"delete", Key, "/va", "/f"});
  // /va removes only the top key's own values. The subkeys and their value x stay.
  EXPECT_EQ(Dump("Software\\Test"), (std::vector<std::string>{"[Software\\Test]", "[Software\\Test\\subkey]",
                                                               "[Software\\Test\\subkey\\deeper]", Line("x", Kind::Sz, Text(u"x"))}));
  MustRun({"delete", Key, "/f"});
  // Dump returns nothing once the key is gone, because DumpKey skips a key it cannot open.
  EXPECT_TRUE(Dump("Software\\Test").empty());
  // A second DELETE of the same key finds nothing and reports it.
  EXPECT_EQ(Run({"delete", Key, "/f"}).Err, NotFound);
}

// Builds a tree with every kind and the awkward texts, exports it, deletes it and imports it:
// the same keys, values, kinds and bytes come back. The same again through a REGEDIT4 file.
TEST_F(RegToolTest, ExportAndImportRoundTripInBothForms) {
  // The backslashes split this into several nested keys, whose names carry non-ASCII letters,
  // spaces and quotes.
  const std::string deep = Key + "\\Ä ö ü\\日本 \"quoted\"\\back\\slash";
  MustRun({"add", Key, "/d", "default of the top", "/f"});
  MustRun({"add", Key, "/v", "Grüße 😀", "/d", "Ärger € 😀 \"quoted\" C:\\dir\\", "/f"});
  MustRun({"add", Key, "/v", "quote\"back\\slash", "/d", "\\\\server\\share\\\"x\"", "/f"});
  MustRun({"add", Key, "/v", "lines", "/d", "one\r\ntwo\r\n", "/f"});
  MustRun({"add", Key, "/v", "semi;colon", "/d", ";not a comment #", "/f"});
  MustRun({"add", Key, "/v", "expand", "/t", "REG_EXPAND_SZ", "/d", "%HOME%\\ö", "/f"});
  MustRun({"add", Key, "/v", "multi", "/t", "REG_MULTI_SZ", "/d", "a\\0ü\\0\"c\"", "/f"});
  MustRun({"add", Key, "/v", "dword", "/t", "REG_DWORD", "/d", "4294967295", "/f"});
  MustRun({"add", Key, "/v", "qword", "/t", "REG_QWORD", "/d", "0x123456789abcdef", "/f"});
  // The 300 hex digits make 150 bytes of 0xff.
  MustRun({"add", Key, "/v", "binary", "/t", "REG_BINARY", "/d", std::string(300, 'f'), "/f"});
  MustRun({"add", Key, "/v", "none", "/t", "REG_NONE", "/f"});
  MustRun({"add", Key, "/v", "empty", "/d", "", "/f"});
  MustRun({"add", deep, "/ve", "/d", "deep default", "/f"});
  MustRun({"add", Key + "\\Empty key", "/f"});
  MustRun({"delete", Key + "\\Empty key", "/ve", "/f"});
  {
    // Data the command line cannot write: strings without their zero or with one inside.
    auto store = OpenHive(HivePath());
    std::error_code ec;
    auto key = store->OpenKey("Software\\Test", false, ec);
    ASSERT_TRUE(key);
    // Both strings contain a zero partway through, and "odd" has three bytes, so it is not whole
    // UTF-16. The kind number here is not one the tool names.
    ASSERT_TRUE(key->SetValue("inner zero", Kind::Sz, Utf16LeBytes(std::u16string(u"ab\0cd\0", 6)), ec));
    ASSERT_TRUE(key->SetValue("odd", Kind::ExpandSz, TBytes{'o', 0, 'k'}, ec));
    ASSERT_TRUE(key->SetValue("unknown kind", 0x12345, TBytes{1, 2, 3}, ec));
  }
  // The dump holds every byte of every value, so comparing dumps proves a round trip exactly. The
  // size check guards against a tree that was never built.
  const std::vector<std::string> original = Dump("Software\\Test");
  ASSERT_GT(original.size(), 20u);

  const TRun exported = Run({"export", Key, File("tree.reg")});
  ASSERT_EQ(exported.Code, 0) << exported.Err;
  EXPECT_EQ(exported.Out, Success);
  const TBytes file = ReadFile(File("tree.reg"));
  // The export starts with a BOM in UTF-16LE, then the version line, an empty line and the top key
  // in its long form, all with CRLF line ends.
  const TBytes header = Utf16LeBytes(u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n");
  ASSERT_GE(file.size(), header.size());
  EXPECT_EQ(TBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header.size())), header);

  // The whole tree is deleted first, so everything the dump shows afterwards must come from the
  // file.
  MustRun({"delete", Key, "/f"});
  const TRun imported = Run({"import", File("tree.reg")});
  EXPECT_EQ(imported.Code, 0) << imported.Err;
  EXPECT_EQ(imported.Out, Success);
  EXPECT_EQ(Dump("Software\\Test"), original);

  // REGEDIT4: 8-bit text, strings and hex(2)/hex(7) as UTF-8. Written from the hive as it is.
  TRegFileWriter writer(TRegFileFormat::Regedit4);
  {
    // This walks the hive in the same order as DumpKey and hands each key and value to the writer,
    // which builds the REGEDIT4 text.
    auto store = OpenHive(HivePath());
    std::function<void(const std::string&)> write = [&](const std::string& path) {
      std::error_code ec;
      auto key = store->OpenKey(path, false, ec);
      writer.Key("HKEY_CURRENT_USER\\" + path);
      std::vector<TRawValue> values;
      key->ListValues(values, ec);
      for (const TRawValue& v : values)
        if (v.Name != "odd") // REGEDIT4 keeps text in 8 bits: an odd byte has no place there
          writer.Value(v);
      std::vector<std::string> names;
      key->ListSubkeys(names, ec);
      for (const std::string& name : names)
        write(path + "\\" + name);
    };
    write("Software\\Test");
  }
  // Finish yields the bytes of the whole file, which are written out unchanged.
  WriteFile(File("tree4.reg"), writer.Finish());
  MustRun({"delete", Key, "/f"});
  MustRun({"import", File("tree4.reg")});
  // Dump lines begin with the value name and a space, so the prefix "odd " picks out the one value
  // that was left out.
  std::vector<std::string> withoutOdd = original;
  std::erase_if(withoutOdd, [](const std::string& line) { return line.rfind("odd ", 0) == 0; });
  EXPECT_EQ(Dump("Software\\Test"), withoutOdd);
}

TEST_F(RegToolTest, ImportDeletesKeysAndValuesAndSkipsWhatItCannotWrite) {
  // Gone has its own subkey. Deleting Gone from the file must take Below with it.
  MustRun({"add", Key + "\\Gone\\Below", "/v", "x", "/d", "1", "/f"});
  MustRun({"add", Key, "/v", "stays", "/d", "1", "/f"});
  MustRun({"add", Key, "/v", "goes", "/d", "1", "/f"});
  MustRun({"add", Key, "/ve", "/d", "1", "/f"});
  // "[-key]" deletes a key and closes it, so the value after it has nowhere to go and is skipped.
  // "=-" deletes a value, and "@" stands for the default value. The HKLM key and the misspelt root
  // cannot be written. The last key uses a lowercase short root and ends in two backslashes, and
  // it is still created as New.
  const std::string file = "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[-HKEY_CURRENT_USER\\Software\\Test\\Gone]\r\n"
                           "\"ignored\"=\"no key is open after a deletion\"\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                           "\"goes\"=-\r\n"
                           "@=-\r\n"
                           "\"added\"=dword:00000001\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n"
                           "\"elsewhere\"=\"cannot be written here\"\r\n\r\n"
                           "[HKEY_CURRENT_USERS\\Software\\Test]\r\n"
                           "\"typo\"=\"1\"\r\n\r\n"
                           "[hkcu\\Software\\Test\\New\\\\]\r\n"
                           "\"after\"=\"the foreign key\"\r\n";
  // FF FE starts the file as UTF-16LE. Widening each char is enough here because the text is
  // ASCII.
  TBytes bytes = {0xFF, 0xFE};
  const TBytes body = Utf16LeBytes(std::u16string(file.begin(), file.end()));
  bytes.insert(bytes.end(), body.begin(), body.end());
  WriteFile(File("changes.reg"), bytes);

  const TRun run = Run({"import", File("changes.reg")});
  // A key of another root makes the import fail, but only after the rest was imported.
  EXPECT_EQ(run.Code, 1);
  // Only the keys that could not be written are missing: Gone, goes and the default are removed,
  // added and New are written, and elsewhere and typo appear nowhere in the dump.
  EXPECT_EQ(run.Err, "ERROR: Error accessing the registry.\n");
  EXPECT_EQ(Dump("Software\\Test"),
            (std::vector<std::string>{"[Software\\Test]", Line("stays", Kind::Sz, Text(u"1")),
                                      Line("added", Kind::Dword, {1, 0, 0, 0}), "[Software\\Test\\New]",
                                      Line("after", Kind::Sz, Text(u"the foreign key"))}));

  // A file with no known header line is refused with the same registry error.
  WriteFile(File("text.reg"), TBytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(Run({"import", File("text.reg")}).Err, "ERROR: Error accessing the registry.\n");
  WriteFile(File("old.reg"), TBytes{'R', 'E', 'G', 'E', 'D', 'I', 'T', '3', '\n'});
  EXPECT_EQ(Run({"import", File("old.reg")}).Code, 0); // another REGEDIT version is passed over
}

// A hive file full of repeated bytes cannot be opened.
TEST_F(RegToolTest, DamagedHiveFailsNamingItsFileAndStaysAsItWas) {
  std::filesystem::create_directories(Dir.Path() + "/valtura");
  const TBytes garbage(5000, 0x5a);
  WriteFile(HivePath(), garbage);
  // IMPORT names a file that does not exist, yet the message must still name the hive, so the
  // hive's failure is reported before the file's. Every message starts with "ERROR: ".
  for (const TArgs& args : {TArgs{"query", Key}, TArgs{"add", Key, "/v", "x", "/d", "1", "/f"},
                            TArgs{"import", File("x.reg")}, TArgs{"delete", Key, "/f"}}) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 1) << args[0];
    EXPECT_EQ(run.Err.rfind("ERROR: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(HivePath()), std::string::npos) << run.Err;
  }
  // None of the four failed runs may have rewritten the damaged file.
  EXPECT_EQ(ReadFile(HivePath()), garbage);
}

// Help must work even though no hive exists yet.
TEST_F(RegToolTest, HelpNeedsNoHive) {
  for (const TArgs& args : {TArgs{"/?"}, TArgs{"--help"}, TArgs{"query", "/?"}, TArgs{"ADD", "-h"},
                            TArgs{"delete", "/H"}, TArgs{"export", "/?"}, TArgs{"import", "--help"}}) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 0);
    // The usage of the whole tool or of the operation named, under the tool's own name.
    std::string first = args.size() == 1 ? "Operation" : args[0];
    // The usage of one operation names it in capitals whatever case was typed, for example "add"
    // becomes "valtura-reg ADD ". The usage of the whole tool starts with "valtura-reg Operation
    // ".
    if (args.size() > 1)
      for (char& c : first)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(run.Out.starts_with("valtura-reg " + first + " ")) << run.Out;
    EXPECT_EQ(run.Err, "");
  }
  // No run here may create the hive file, because the tool opens the hive only through Run's
  // callback.
  EXPECT_FALSE(std::filesystem::exists(HivePath()));
}

} // namespace
} // namespace valtura::regtool
