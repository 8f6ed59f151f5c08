// .reg files: what the reader takes from each kind of line, what the writer writes, and that
// everything written reads back to the same kinds and bytes.

#include "regtool/RegFileReader.h"
#include "regtool/RegFileWriter.h"
#include "regtool/RegValueFormat.h"
#include "store/StoreText.h"
#include "text/Utf16.h"

#include <gtest/gtest.h>

namespace valtura::regtool {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Returns the text's bytes unchanged and with no byte order mark, so the reader treats it as an
// eight-bit file; UTF-8 text in it, such as "ü", is read as UTF-8.
TBytes Ansi(std::string_view text) { return TBytes(text.begin(), text.end()); }

// Prefixes the byte order mark FF FE to the UTF-16LE form of the text, which makes the reader
// treat the file as UTF-16.
TBytes Unicode(std::string_view text) {
  TBytes bytes = {0xFF, 0xFE};
  const TBytes body = Utf16LeBytes(Utf8ToUtf16(text));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// Writes two lowercase hex digits per byte, separated by commas, in the same shape as a .reg hex
// list: {0x0a, 0xff} gives "0a,ff", and empty data gives "".
std::string Hex(const TBytes& data) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : data) {
    if (!out.empty())
      out += ',';
    out += Digits[b >> 4];
    out += Digits[b & 0xF];
  }
  return out;
}

// One entry as a line of text: "[key]", "[-key]", "name=kind:bytes", "name=-".
std::string Describe(const TRegFileEntry& e) {
  switch (e.Kind) {
  case TRegFileEntry::TKind::Key:
    return "[" + e.Text + "]";
  case TRegFileEntry::TKind::DeleteKey:
    return "[-" + e.Text + "]";
  case TRegFileEntry::TKind::Value:
    // The kind is printed in decimal, so hex(abcd) in a file shows up as "43981:" and
    // hex(ffffffff) as "4294967295:".
    return e.Text + "=" + std::to_string(e.ValueKind) + ":" + Hex(e.Data);
  case TRegFileEntry::TKind::DeleteValue:
    return e.Text + "=-";
  }
  // Reached only for a Kind outside the four handled values.
  return "?";
}

// Returns one line per entry, in the order the file gave them.
std::vector<std::string> Describe(const TRegFile& file) {
  std::vector<std::string> lines;
  for (const TRegFileEntry& e : file.Entries)
    lines.push_back(Describe(e));
  return lines;
}

using TLines = std::vector<std::string>;

// Leading blanks before the header and a missing line end after it are accepted, and so is a UTF-8
// byte order mark before the version 5.00 header. The header words are case sensitive and must be
// on the first line, and a blank after "5.00" makes the file unreadable.
TEST(RegFileReaderTest, HeaderDecidesWhetherTheFileIsRead) {
  struct TCase {
    TBytes File;
    TRegFileStatus Status;
  };
  const TCase cases[] = {
      {Ansi("REGEDIT4\n"), TRegFileStatus::Ok},
      {Ansi("REGEDIT4"), TRegFileStatus::Ok},
      {Ansi(" REGEDIT4\r\n"), TRegFileStatus::Ok},
      {Ansi("\tREGEDIT4\n"), TRegFileStatus::Ok},
      {Ansi("Windows Registry Editor Version 5.00\r\n"), TRegFileStatus::Ok},
      {Unicode("Windows Registry Editor Version 5.00\r\n"), TRegFileStatus::Ok},
      {Unicode("REGEDIT4\r\n"), TRegFileStatus::Ok},
      {Ansi("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"), TRegFileStatus::Ok},
      // Another REGEDIT version is skipped without complaint, as the editor does.
      {Ansi("REGEDIT\n"), TRegFileStatus::UnsupportedVersion},
      {Ansi("REGEDIT3\n"), TRegFileStatus::UnsupportedVersion},
      {Ansi("REGEDIT4 FOO\n"), TRegFileStatus::UnsupportedVersion},
      {Ansi("REGEDIT4FOO\n"), TRegFileStatus::UnsupportedVersion},
      {Ansi("REGEDIT 4\n"), TRegFileStatus::UnsupportedVersion},
      {Ansi(""), TRegFileStatus::NotRegFile},
      {Ansi("regedit4\n"), TRegFileStatus::NotRegFile},
      {Ansi("Regedit4\n"), TRegFileStatus::NotRegFile},
      {Ansi("\nREGEDIT4\n"), TRegFileStatus::NotRegFile},
      {Ansi("AREGEDIT4\n"), TRegFileStatus::NotRegFile},
      {Ansi("Windows Registry Editor Version 4.00\n"), TRegFileStatus::NotRegFile},
      {Ansi("Windows Registry Editor Version 5\n"), TRegFileStatus::NotRegFile},
      {Ansi("WINDOWS REGISTRY EDITOR VERSION 5.00\n"), TRegFileStatus::NotRegFile},
      {Ansi("Windows Registry Editor Version 5.00 \n"), TRegFileStatus::NotRegFile},
      {{0xFF, 0xFE, 0x00}, TRegFileStatus::NotRegFile},
      {{0x00, 0xFF, 0x7F, 0x80}, TRegFileStatus::NotRegFile},
  };
  // Only the status is checked. On failure the raw bytes are printed as text.
  for (const TCase& c : cases)
    EXPECT_EQ(ParseRegFile(c.File).Status, c.Status) << std::string(c.File.begin(), c.File.end());
  // A skipped version yields nothing, even with lines that would be valid.
  EXPECT_TRUE(ParseRegFile(Ansi("REGEDIT3\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"y\"\n")).Entries.empty());
}

// Kind numbers in the expected lines are 1 for a string, 3 for hex, 4 for dword and 0 for hex(0).
// dword data is stored little-endian: dword:00000782 becomes 82,07,00,00. A value line that the
// reader rejects produces no entry at all, and reading goes on with the next line. For example,
// dword with nine digits, with "0x", with a blank inside or in upper case is rejected, and so are
// hex with a blank after the colon, "100" as a byte, or a leading comma.
TEST(RegFileReaderTest, LinesAsTheRegistryEditorReadsThem) {
  struct TCase {
    const char* Body; // after "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n"
    TLines Expected;  // the entries after that key
  };
  const TCase cases[] = {
      // Strings, names and their escapes.
      {"\"a\"=\"Value\"\n", {"a=1:56,00,61,00,6c,00,75,00,65,00,00,00"}},
      {"@=\"x\"\n", {"=1:78,00,00,00"}},
      {"\"\"=\"x\"\n", {"=1:78,00,00,00"}},
      {"\"e\"=\"\"\n", {"e=1:00,00"}},
      {"\"double\\\"quote\"=\"valid \\\"or\\\" not\"\n",
       {"double\"quote=1:76,00,61,00,6c,00,69,00,64,00,20,00,22,00,6f,00,72,00,22,00,20,00,6e,00,6f,00,74,00,00,00"}},
      {"\"Wine\\\\31\"=\"b\\\\s\"\n", {"Wine\\31=1:62,00,5c,00,73,00,00,00"}},
      {"\"n\"=\"a\\nb\\rc\"\n", {"n=1:61,00,0a,00,62,00,0d,00,63,00,00,00"}},
      {"\"g\" = \"spaced\"\n", {"g=1:73,00,70,00,61,00,63,00,65,00,64,00,00,00"}},
      {"\"u\"=\"\xC3\xBC\"\n", {"u=1:fc,00,00,00"}},
      // What may follow a value: blanks and a ";" comment, never a "#" one.
      {"\"a\"=\"v\";c\n\"b\"=\"v\"  ;c\n\"c\"=\"v\"#c\n\"d\"=\"v\"  #c\n",
       {"a=1:76,00,00,00", "b=1:76,00,00,00"}},
      {"\"a\"=\"foo\"bar\"\n\"b\"=\"foo\"\"bar\"\n\"c\"=\"open\n\"d\"=plain\n", {}},
      {"\"a\"=\"#x\"\n\"b\"=\"v;x\"\n", {"a=1:23,00,78,00,00,00", "b=1:76,00,3b,00,78,00,00,00"}},
      {"name=\"v\"\n\"mixed=v\"\n\"n\"=\n", {}},
      {"#\"c\"=\"v\"\n;\"c\"=\"v\"\n   ;\"c\"=\"v\"\n\n\n", {}},
      // dword: one to eight hex digits, nothing after but a ";" comment.
      {"\"a\"=dword:1\n\"b\"=dword:00000782\n\"c\"=dword:1234;5678\n\"d\"=dword:1234 ;5678\n",
       {"a=4:01,00,00,00", "b=4:82,07,00,00", "c=4:34,12,00,00", "d=4:34,12,00,00"}},
      {"\"a\"=dword:\n\"b\"=dword:hello\n\"c\"=dword:123456789\n\"d\"=dword:0x123\n\"e\"=dword:1234 5678\n"
       "\"f\"=dword:1234#5678\n\"g\"=DWORD:00000001\n",
       {}},
      // hex lists, their kinds and their continuation lines.
      {"\"b\"=hex:11,22,33\n\"e\"=hex:\n\"n\"=hex(0):56,00\n\"k\"=hex(abcd):01\n\"h\"=hex(ffffffff):01\n",
       {"b=3:11,22,33", "e=3:", "n=0:56,00", "k=43981:01", "h=4294967295:01"}},
      {"\"a\"=hex(100000000):01\n\"b\"=hex(0x2):01\n\"c\"=hex(x2):01\n\"d\"=HEX:01\n\"e\"=hex: 01\n"
       "\"f\"=hex:25,100,54\n\"g\"=hex:,01\n",
       {}},
      {"\"a\"=hex:11,22,\\\n  33,44\n", {"a=3:11,22,33,44"}},
      {"\"a\"=hex:11,22,  \\  ;comment\n\n  ;comment\n  33,\\\n\t44\n", {"a=3:11,22,33,44"}},
      {"\"a\"=hex:\\\n  11\n", {"a=3:11"}},
      {"\"a\"=hex:11,22,\n  33,44\n", {"a=3:11,22"}},      // no "\": the list ends
      {"\"a\"=hex:11,22,;c\n  33,44\n", {"a=3:11,22"}},
      {"\"a\"=hex:11,22\\\n  33\n\"b\"=\"ok\"\n", {"b=1:6f,00,6b,00,00,00"}}, // "\" after a byte
      {"\"a\"=hex:11,\\\n  ,22\n", {}},
      {"\"a\"=hex:11,\\#c\n  22\n", {}},
      {"\"a\"=hex:11,\\\n\\\n  22\n", {}},
      {"\"a\"=hex:11,\\\n  2\\\n2\n", {}},
      // A line in the middle of a list is taken for list data; a "#" line drops the value.
      {"\"a\"=hex:11,\\\n\"b\"=\"v\"\n\"c\"=\"w\"\n", {"c=1:77,00,00,00"}},
      {"\"a\"=hex:11,\\\n#c\n\"b\"=\"v\"\n", {"b=1:76,00,00,00"}},
      {"\"a\"=hex:11,\\\n[HKEY_CURRENT_USER\\L]\n\"b\"=\"v\"\n", {"b=1:76,00,00,00"}},
      // Deleting values.
      {"\"a\"=-\n\"b\"=  -\n\"c\"=  \t-\t \n\"d\"=- ;c\n\"e\"=-\"x\"\n\"f\"=- #c\n@=-\n", {"a=-", "b=-", "c=-", "d=-", "=-"}},
      // Keys: the last "]" closes the name, blanks are part of it, "[-" deletes.
      {"[HKEY_CURRENT_USER\\K\\Sub ]\n[-HKEY_CURRENT_USER\\K\\Sub]\n[ -HKEY_CURRENT_USER\\K]\n[HKEY_CURRENT_USER\\K\\x]y]\n",
       {"[HKEY_CURRENT_USER\\K\\Sub ]", "[-HKEY_CURRENT_USER\\K\\Sub]", "[ -HKEY_CURRENT_USER\\K]",
        "[HKEY_CURRENT_USER\\K\\x]y]"}},
      {"[HKEY_CURRENT_USER\\K\\Open\n\"a\"=\"v\"\n", {"[]", "a=1:76,00,00,00"}},
  };
  for (const TCase& c : cases) {
    // Every case gets the same header and key before its body, so the body's lines are read inside
    // an open key.
    const TRegFile file = ParseRegFile(Ansi(std::string("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n") + c.Body));
    // Status is checked with ASSERT because a file that was not read would make the entry
    // comparison meaningless.
    ASSERT_EQ(file.Status, TRegFileStatus::Ok);
    TLines lines = Describe(file);
    // The fixed key must come first and is then removed, so Expected lists only the entries that
    // came from the body. An unclosed "[..." line yields a key entry with empty text ("[]"), and
    // the values after it are still read.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[HKEY_CURRENT_USER\\K]");
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.Expected) << c.Body;
  }
}

TEST(RegFileReaderTest, TextInHexListsOfEightBitFilesBecomesUtf16) {
  // hex(2) and hex(7) hold text in the file's own encoding; hex(1) and the rest are bytes as
  // they are. In a UTF-16 file nothing is converted.
  const char* body = "[HKEY_CURRENT_USER\\K]\r\n"
                     "\"e\"=hex(2):25,50,41,54,48,25,00\r\n"
                     "\"m\"=hex(7):61,00,c3,bc,00,00\r\n"
                     "\"s\"=hex(1):61,00,00,00\r\n";
  // In the REGEDIT4 file the hex(2) and hex(7) bytes are read as UTF-8 and widened. For example,
  // 25 becomes 25,00, the pair c3,bc becomes fc,00 and each 00 becomes 00,00, so six bytes of
  // hex(7) grow to ten. The hex(1) bytes are kept exactly as written.
  EXPECT_EQ(Describe(ParseRegFile(Ansi(std::string("REGEDIT4\r\n") + body))),
            (TLines{"[HKEY_CURRENT_USER\\K]", "e=2:25,00,50,00,41,00,54,00,48,00,25,00,00,00",
                    "m=7:61,00,00,00,fc,00,00,00,00,00", "s=1:61,00,00,00"}));
  EXPECT_EQ(Describe(ParseRegFile(Unicode(std::string("Windows Registry Editor Version 5.00\r\n") + body))),
            (TLines{"[HKEY_CURRENT_USER\\K]", "e=2:25,50,41,54,48,25,00", "m=7:61,00,c3,bc,00,00", "s=1:61,00,00,00"}));
}

// Builds a value from a name, a kind number and raw data bytes.
TRawValue Raw(std::string name, std::uint32_t kind, TBytes data) { return {std::move(name), kind, std::move(data)}; }

// Returns UTF-16LE bytes with no byte order mark and no added terminator. The tests add
// terminators themselves through explicit lengths.
TBytes Wide(std::u16string_view text) { return Utf16LeBytes(text); }

TEST(RegFileWriterTest, WritesWhatTheRegistryEditorWrites) {
  TRegFileWriter writer(TRegFileFormat::Unicode);
  writer.Key("HKEY_CURRENT_USER\\Software\\Test");
  writer.Value(Raw("DWORD", Kind::Dword, {0, 1, 0, 0}));
  // The explicit length is needed because constructing from a literal stops at the first u'\0';
  // here it keeps the terminator, 17 characters plus 1.
  writer.Value(Raw("String", Kind::Sz, Wide(std::u16string(u"Your text here...\0", 18))));
  writer.Key("HKEY_CURRENT_USER\\Software\\Test\\Subkey1");
  writer.Value(Raw("Binary", Kind::Binary, {0x11, 0x22, 0x33, 0x44}));
  writer.Value(Raw("Undefined hex", 0x100, {'%', 'P', 'A', 'T', 'H', '%', 0}));
  writer.Key("HKEY_CURRENT_USER\\Software\\Test\\Subkey2a");
  writer.Value(Raw("double\"quote", Kind::Sz, Wide(std::u16string(u"\"Hello, World!\"\0", 16))));
  writer.Value(Raw("back\\slash", Kind::Sz, Wide(std::u16string(u"Use \\\\ to escape a backslash\0", 29))));
  writer.Key("HKEY_CURRENT_USER\\Software\\Test\\Subkey2a\\Subkey2b");
  writer.Value(Raw("", Kind::Sz, Wide(std::u16string(u"Default value name\0", 19))));
  writer.Value(Raw("Multiple strings", Kind::MultiSz, Wide(std::u16string(u"Line1\0Line2\0Line3\0\0", 19))));
  writer.Key("HKEY_CURRENT_USER\\Software\\Test\\Subkey3");
  writer.Value(Raw("String expansion", Kind::ExpandSz, Wide(std::u16string(u"%HOME%\\%PATH%\0", 14))));
  writer.Value(Raw("Zero data type", Kind::None, {'V', 'a', 'l', 'u', 'e', 0}));
  writer.Value(Raw("", Kind::Dword, {0x78, 0x56, 0x34, 0x12}));
  writer.Value(Raw("Empty", Kind::Dword, {}));
  writer.Value(Raw("Q", Kind::Qword, {1, 0, 0, 0, 0, 0, 0, 0}));
  const std::string expected = "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                               "\"DWORD\"=dword:00000100\r\n"
                               "\"String\"=\"Your text here...\"\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test\\Subkey1]\r\n"
                               "\"Binary\"=hex:11,22,33,44\r\n"
                               "\"Undefined hex\"=hex(100):25,50,41,54,48,25,00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test\\Subkey2a]\r\n"
                               "\"double\\\"quote\"=\"\\\"Hello, World!\\\"\"\r\n"
                               "\"back\\\\slash\"=\"Use \\\\\\\\ to escape a backslash\"\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test\\Subkey2a\\Subkey2b]\r\n"
                               "@=\"Default value name\"\r\n"
                               "\"Multiple strings\"=hex(7):4c,00,69,00,6e,00,65,00,31,00,00,00,4c,00,69,00,6e,\\\r\n"
                               "  00,65,00,32,00,00,00,4c,00,69,00,6e,00,65,00,33,00,00,00,00,00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test\\Subkey3]\r\n"
                               "\"String expansion\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,25,00,50,\\\r\n"
                               "  00,41,00,54,00,48,00,25,00,00,00\r\n"
                               "\"Zero data type\"=hex(0):56,61,6c,75,65,00\r\n"
                               "@=dword:12345678\r\n"
                               "\"Empty\"=hex(4):\r\n"
                               "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n\r\n";
  const TBytes file = writer.Finish();
  ASSERT_GE(file.size(), 2u);
  // The expected text is compared after decoding the bytes that follow the two-byte mark.
  EXPECT_EQ(file[0], 0xFF); // UTF-16LE with its byte order mark
  EXPECT_EQ(file[1], 0xFE);
  EXPECT_EQ(Utf16ToUtf8(Utf16FromLeBytes(std::span(file).subspan(2))), expected);
}

TEST(RegFileWriterTest, LongListsWrapAtTheEditorsWidth) {
  TRegFileWriter writer(TRegFileFormat::Regedit4);
  writer.Key("HKEY_CURRENT_USER\\K");
  writer.Value(Raw("b", Kind::Binary, TBytes(60, 0xab)));
  const TBytes file = writer.Finish();
  const std::string text(file.begin(), file.end());
  // "b"=hex: is 8 columns; 23 bytes reach column 77 on the first line, 25 on each further one.
  std::size_t start = text.find("\"b\"=");
  std::vector<std::size_t> lengths;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == start)
      break;
    lengths.push_back(end - start);
    start = end + 2;
  }
  // The first line is 8 columns of prefix plus 23 bytes at 3 columns each, 77 columns, and then
  // "\". Each further line starts with two blanks and holds 25 bytes, again 77 columns before "\".
  // The last line has the remaining 60 − 23 − 25 = 12 bytes and no trailing comma: 2 + 36 − 1 =
  // 37.
  EXPECT_EQ(lengths, (std::vector<std::size_t>{8 + 23 * 3 + 1, 2 + 25 * 3 + 1, 2 + 12 * 3 - 1}));
}

// Everything the writer writes reads back as the same kind and bytes, in both forms.
TEST(RegFileWriterTest, ValuesSurviveTheRoundTripInBothForms) {
  // The list includes data that is not a well-formed string, such as an odd length, no terminator,
  // an inner zero, no bytes at all and the kind 0xffffffff. Whatever form the writer chooses for
  // these must read back to exactly the same kind and bytes.
  const std::vector<TRawValue> values = {
      Raw("", Kind::Sz, Wide(std::u16string(u"default\0", 8))),
      Raw("quote\"back\\slash", Kind::Sz, Wide(std::u16string(u"say \"hi\" C:\\dir\\\0", 18))),
      Raw("Grüße 日本 😀", Kind::Sz, Wide(std::u16string(u"Ärger € 😀\0", 10))),
      Raw("lines", Kind::Sz, Wide(std::u16string(u"one\r\ntwo\r\n\0", 11))),
      Raw("inner zero", Kind::Sz, Wide(std::u16string(u"ab\0cd\0", 6))),
      Raw("no zero", Kind::Sz, {'o', 0, 'k', 0}),
      Raw("odd", Kind::Sz, {'o', 0, 'k'}),
      Raw("empty sz", Kind::Sz, {}),
      Raw("just zero", Kind::Sz, {0, 0}),
      Raw("expand", Kind::ExpandSz, Wide(std::u16string(u"%HOME%\\ö\0", 9))),
      Raw("multi", Kind::MultiSz, Wide(std::u16string(u"a\0ü\0\0", 5))),
      Raw("dword", Kind::Dword, {1, 2, 3, 4}),
      Raw("short dword", Kind::Dword, {1, 2}),
      Raw("big endian", Kind::DwordBigEndian, {1, 2, 3, 4}),
      Raw("qword", Kind::Qword, {1, 2, 3, 4, 5, 6, 7, 8}),
      Raw("binary", Kind::Binary, TBytes(100, 0x5a)),
      Raw("none", Kind::None, {}),
      Raw("other", 0xffffffff, {0}),
      Raw("semi;colon#hash", Kind::Sz, Wide(std::u16string(u";#\0", 3))),
  };
  for (const TRegFileFormat format : {TRegFileFormat::Unicode, TRegFileFormat::Regedit4}) {
    TRegFileWriter writer(format);
    writer.Key("HKEY_CURRENT_USER\\Software\\Ä ö\\Sub");
    for (const TRawValue& v : values)
      writer.Value(v);
    writer.Key("HKEY_CURRENT_USER\\Software\\Empty");
    const TRegFile file = ParseRegFile(writer.Finish());
    ASSERT_EQ(file.Status, TRegFileStatus::Ok);
    // The count is the first key, one entry per value and the last key. The key with no values
    // still produces its own entry.
    ASSERT_EQ(file.Entries.size(), values.size() + 2);
    EXPECT_EQ(file.Entries[0].Text, "HKEY_CURRENT_USER\\Software\\Ä ö\\Sub");
    for (std::size_t i = 0; i < values.size(); ++i) {
      const TRegFileEntry& e = file.Entries[i + 1];
      EXPECT_EQ(e.Kind, TRegFileEntry::TKind::Value);
      EXPECT_EQ(e.Text, values[i].Name);
      EXPECT_EQ(e.ValueKind, values[i].Kind) << values[i].Name;
      // Comparing the Hex forms makes a mismatch readable byte by byte, and the format is printed
      // as a number.
      EXPECT_EQ(Hex(e.Data), Hex(values[i].Data)) << values[i].Name << " format " << static_cast<int>(format);
    }
    EXPECT_EQ(file.Entries.back().Text, "HKEY_CURRENT_USER\\Software\\Empty");
  }
}

// CR LF, LF and CR alone each end a line, also after the header and in both forms of file; a
// hex list that the end of the file closes is kept; blanks may stand between "dword:" and the digits.
TEST(RegFileReaderTest, EveryFormOfLineEndEndsALine) {
  const TLines expected = {"[HKEY_CURRENT_USER\\A]", "a=1:31,00,00,00", "b=4:02,00,00,00", "c=3:01,02,03"};
  const std::pair<const char*, std::string> ends[] = {
      {"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}, {"CR CR LF", "\r\r\n"}};
  for (const auto& [what, end] : ends) {
    for (const char* header : {"REGEDIT4", "Windows Registry Editor Version 5.00"}) {
      SCOPED_TRACE(std::string(what) + " " + header);
      // The final "  03,\" continuation ends with the end of the file rather than a line end.
      const std::string text = std::string(header) + end + "[HKEY_CURRENT_USER\\A]" + end + "\"a\"=\"1\"" + end +
                               "\"b\"=dword: \t2" + end + "\"c\"=hex:01,02,\\" + end + "  03,\\";
      // The version 5.00 header is tested in UTF-16 and REGEDIT4 in eight-bit form, so every line
      // end is read in both encodings.
      const TRegFile file = ParseRegFile(header[0] == 'W' ? Unicode(text) : Ansi(text));
      EXPECT_EQ(file.Status, TRegFileStatus::Ok);
      EXPECT_EQ(Describe(file), expected);
    }
  }
}

} // namespace
} // namespace valtura::regtool
