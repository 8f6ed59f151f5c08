// The data of ADD's /d and QUERY's output, case by case as reg.exe treats them.

#include "regtool/RegValueFormat.h"
#include "store/StoreBackend.h"
#include "store/StoreText.h"

#include <gtest/gtest.h>

#include <optional>

namespace valtura::regtool {
namespace {

using TBytes = std::vector<std::uint8_t>;

// This adds no closing zero. Each case appends the zeros it expects.
TBytes Wide(std::u16string_view text) { return Utf16LeBytes(text); }

// ParseNumber takes the text, the largest value allowed for the width, and whether the value is a
// QWORD.
TEST(RegValueFormatTest, NumbersAreDecimalOrHexWithinTheirWidth) {
  struct TCase {
    const char* Text;
    bool Qword;
    std::optional<std::uint64_t> Expected;
  };
  // An empty text gives 0. A leading space or plus is accepted, but a trailing space is not.
  // Numbers are decimal unless they start with 0x or 0X. Anything above the maximum is refused, in
  // hex as well. A minus is accepted only for QWORD decimals and wraps around: -1 gives all ones
  // and -2 gives all ones less one.
  const TCase cases[] = {
      {"", false, 0},
      {"16", false, 16},
      {"0x10", false, 16},
      {"0X1f", false, 31},
      {"0123", false, 123}, // a leading zero does not make it octal
      {" 5", false, 5},
      {"+5", false, 5},
      {"4294967295", false, 0xFFFFFFFFu},
      {"0xffffffff", false, 0xFFFFFFFFu},
      {"4294967296", false, std::nullopt},
      {"0x01ffffffff", false, std::nullopt},
      {"-1", false, std::nullopt},
      {"00x123", false, std::nullopt},
      {"0x", false, std::nullopt},
      {"123xyz", false, std::nullopt},
      {"0xabcdefg", false, std::nullopt},
      {"deadbeef", false, std::nullopt},
      {"5 ", false, std::nullopt},
      {"-1", true, ~std::uint64_t(0)},
      {"-2", true, ~std::uint64_t(0) - 1},
      {"-0x1", true, std::nullopt},
      {"0xffffffffffffffff", true, ~std::uint64_t(0)},
      {"18446744073709551615", true, ~std::uint64_t(0)},
      {"18446744073709551616", true, std::nullopt},
      {"0x01ffffffffffffffff", true, std::nullopt},
  };
  for (const TCase& c : cases) {
    // The maximum is chosen by width: 32 bits for a DWORD, 64 bits for a QWORD.
    const std::uint64_t max = c.Qword ? ~std::uint64_t(0) : 0xFFFFFFFFu;
    EXPECT_EQ(ParseNumber(c.Text, max, c.Qword), c.Expected) << '"' << c.Text << "\" qword=" << c.Qword;
  }
}

// EncodeData turns ADD's /d text, or its absence, into the stored bytes, or into the kind of error
// that refuses it.
TEST(RegValueFormatTest, AddDataBecomesTheBytesRegExeStores) {
  struct TCase {
    std::uint32_t Kind;
    std::optional<std::string> Data;
    std::optional<char16_t> Separator;
    TBytes Expected;
    TDataError Error = TDataError::None;
  };
  // Expected is compared only when no error is expected. "DeAdBeEf0DD" has eleven digits, so the
  // lone 0x0d comes first. 456 is 0x1C8, so it is stored as C8 01 00 00 even for the big-endian
  // kind. When a separator is given, a literal "\\0" stays text. A single trailing separator is
  // allowed, but an empty part before another part is refused.
  const TCase cases[] = {
      // Strings keep their text, "\0" included, with the closing zero; REG_NONE is a string too.
      {Kind::Sz, std::nullopt, {}, Wide(std::u16string(1, u'\0'))},
      {Kind::Sz, "foo\\0bar", {}, Wide(std::u16string(u"foo\\0bar") + u'\0')},
      {Kind::Sz, "Grüße €", {}, Wide(std::u16string(u"Grüße €") + u'\0')},
      {Kind::ExpandSz, "%PATH%", {}, Wide(std::u16string(u"%PATH%") + u'\0')},
      {Kind::None, std::nullopt, {}, {0, 0}},
      {Kind::None, "ab", {}, {'a', 0, 'b', 0, 0, 0}},
      // Numbers, in the machine's byte order.
      {Kind::Dword, "0x12345678", {}, {0x78, 0x56, 0x34, 0x12}},
      {Kind::DwordBigEndian, "456", {}, {0xC8, 0x01, 0, 0}},
      {Kind::Dword, std::nullopt, {}, {}, TDataError::NotNumeric},
      {Kind::Dword, "-1", {}, {}, TDataError::NotNumeric},
      {Kind::Qword, std::nullopt, {}, TBytes(8, 0)},
      {Kind::Qword, "0x123456789abcdef", {}, {0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01}},
      {Kind::Qword, "zzz", {}, {}, TDataError::NotNumeric},
      // Binary: hex digits, an odd one standing alone in the first byte.
      {Kind::Binary, std::nullopt, {}, {}},
      {Kind::Binary, "", {}, {}},
      {Kind::Binary, "DeAdBeEf0DD", {}, {0x0d, 0xea, 0xdb, 0xee, 0xf0, 0xdd}},
      {Kind::Binary, "0xDeAdBeEf", {}, {}, TDataError::NotHex},
      {Kind::Binary, "01x", {}, {}, TDataError::NotHex},
      // Multi-strings: parted by "\0" or by the one separator character.
      {Kind::MultiSz, std::nullopt, {}, {0, 0}},
      {Kind::MultiSz, "", {}, {0, 0}},
      {Kind::MultiSz, "three\\0little\\0strings", {}, Wide(std::u16string(u"three\0little\0strings\0\0", 22))},
      {Kind::MultiSz, "three#little#strings", u'#', Wide(std::u16string(u"three\0little\0strings\0\0", 22))},
      {Kind::MultiSz, "a\\0", {}, Wide(std::u16string(u"a\0\0", 3))},
      {Kind::MultiSz, "a#", u'#', Wide(std::u16string(u"a\0\0", 3))},
      {Kind::MultiSz, "#", u'#', Wide(std::u16string(u"\0\0", 2))},
      {Kind::MultiSz, "\\0", {}, Wide(std::u16string(u"\0\0", 2))},
      {Kind::MultiSz, "two\\0#strings", u'#', Wide(std::u16string(u"two\\0\0strings\0\0", 15))},
      {Kind::MultiSz, "two##strings", u'#', {}, TDataError::BadStrings},
      {Kind::MultiSz, "##", u'#', {}, TDataError::BadStrings},
      {Kind::MultiSz, "#a", u'#', {}, TDataError::BadStrings},
      {Kind::MultiSz, "\\0a", {}, {}, TDataError::BadStrings},
      {Kind::MultiSz, "two\\0\\0strings", {}, {}, TDataError::BadStrings},
  };
  for (const TCase& c : cases) {
    const TEncodedData encoded = EncodeData(c.Kind, c.Data, c.Separator);
    const std::string label = "kind " + std::to_string(c.Kind) + " data \"" + c.Data.value_or("(none)") + '"';
    EXPECT_EQ(encoded.Error, c.Error) << label;
    // A refused input's bytes are not checked.
    if (c.Error == TDataError::None) {
      EXPECT_EQ(encoded.Bytes, c.Expected) << label;
    }
  }
}

// FormatData takes the separator that is shown between the parts of a multi-string, and "\\0" is
// the default.
TEST(RegValueFormatTest, QueryShowsDataAsRegExeDoes) {
  struct TCase {
    std::uint32_t Kind;
    TBytes Data;
    std::string Expected;
    std::u16string Separator = u"\\0";
  };
  // A string stops at its first zero, and a lone odd byte is dropped. A multi-string keeps its
  // empty parts inside but loses the zeros at its end. Numbers are shown in lowercase hex without
  // leading zeros. A number with the wrong size, binary, REG_NONE and unknown kinds are shown as
  // uppercase hex bytes.
  const TCase cases[] = {
      {Kind::Sz, Wide(std::u16string(u"Hello, World\0", 13)), "Hello, World"},
      {Kind::Sz, Wide(std::u16string(u"ab\0cd\0", 6)), "ab"},
      {Kind::Sz, {'o', 0, 'k', 0, 'x'}, "ok"}, // no closing zero, an odd byte
      {Kind::Sz, {}, ""},
      {Kind::Sz, Wide(std::u16string(u"Grüße 日本\0", 9)), "Grüße 日本"},
      {Kind::ExpandSz, Wide(std::u16string(u"%PATH%\0", 7)), "%PATH%"},
      {Kind::MultiSz, Wide(std::u16string(u"a\0b\0c\0\0", 7)), "a\\0b\\0c"},
      {Kind::MultiSz, Wide(std::u16string(u"a\0b\0\0", 5)), "a,b", u","},
      {Kind::MultiSz, Wide(std::u16string(u"\0", 1)), ""},
      {Kind::MultiSz, Wide(std::u16string(u"\0\0", 2)), ""},
      {Kind::MultiSz, Wide(std::u16string(u"A\0\0B\0\0", 6)), "A\\0\\0B"},
      {Kind::Dword, {0x10, 0, 0, 0}, "0x10"},
      {Kind::Dword, {0xff, 0xff, 0xff, 0xff}, "0xffffffff"},
      {Kind::Dword, {1, 2, 3}, "010203"}, // not four bytes: shown as they are
      {Kind::DwordBigEndian, {5, 0, 0, 0}, "0x5"},
      {Kind::Qword, {0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0}, "0x123456789"},
      {Kind::Qword, {1, 2, 3, 4}, "01020304"},
      {Kind::Binary, {0x0a, 0xff, 0x10}, "0AFF10"},
      {Kind::Binary, {}, ""},
      {Kind::None, {'a', 0, 0, 0}, "61000000"},
      {0x100, {0x25, 0x50}, "2550"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatData(c.Kind, c.Data, c.Separator), c.Expected) << "kind " << c.Kind << " -> " << c.Expected;
}

// An unknown kind is shown as its number in hex. Names are parsed without regard to case, and
// REG_DWORD_LITTLE_ENDIAN is taken as another name for Dword.
TEST(RegValueFormatTest, KindNamesBothWays) {
  EXPECT_EQ(KindText(Kind::Sz), "REG_SZ");
  EXPECT_EQ(KindText(Kind::Qword), "REG_QWORD");
  EXPECT_EQ(KindText(Kind::DwordBigEndian), "REG_DWORD_BIG_ENDIAN");
  EXPECT_EQ(KindText(0xabcd), "0xabcd");
  EXPECT_EQ(ParseKindName("reg_expand_sz"), Kind::ExpandSz);
  EXPECT_EQ(ParseKindName("REG_DWORD_LITTLE_ENDIAN"), Kind::Dword);
  EXPECT_EQ(ParseKindName("REG_qword"), Kind::Qword);
  EXPECT_EQ(ParseKindName("REG_LINK"), std::nullopt); // shown, but not accepted
  EXPECT_EQ(ParseKindName(""), std::nullopt);
  EXPECT_EQ(ParseKindName("REG_SZX"), std::nullopt);
}

} // namespace
} // namespace valtura::regtool
