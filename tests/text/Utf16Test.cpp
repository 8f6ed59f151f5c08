// The conversion at the store's boundary: every byte string comes back from UTF-16 unchanged,
// valid text converts as everywhere else, and UTF-16 that Windows writes reads as before.

#include "text/Utf16.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace valtura {
namespace {

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty())
      out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Hex(std::u16string_view units) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char16_t u : units) {
    if (!out.empty())
      out += ' ';
    for (int shift = 12; shift >= 0; shift -= 4)
      out += digits[(u >> shift) & 15];
  }
  return out;
}

void ExpectRoundTrip(const std::string& bytes) {
  const std::u16string wide = Utf8ToUtf16(bytes);
  ASSERT_EQ(Hex(Utf16ToUtf8(wide)), Hex(bytes)) << "through " << Hex(wide);
}

// Pieces that meet at their edges in the ways that went wrong: surrogate forms (high, low, the
// low ones that stand for bytes), bytes that are not UTF-8, and valid sequences of every length.
const std::vector<std::string> Pieces = {
    "\xED\xA0\x80", "\xED\xAF\xBF", "\xED\xB0\x80", "\xED\xB2\x80", "\xED\xB3\xBF", "\xED\xBF\xBF",
    "\x80",         "\xBF",         "\xC0",         "\xC3",         "\xED",         "\xED\xA0",
    "\xF0\x90",     "\xF4\x90\x80\x80", "\xFF",     "a",            "\xC3\xA9",     "\xE2\x82\xAC",
    "\xF0\x9F\x98\x80", "\xEF\xBF\xBF", std::string(1, '\0')};

TEST(Utf16, EveryCombinationOfTrickyPiecesComesBack) {
  const std::size_t n = Pieces.size();
  for (std::size_t length = 1; length <= 4; ++length) {
    std::size_t combinations = 1;
    for (std::size_t k = 0; k < length; ++k)
      combinations *= n;
    for (std::size_t c = 0; c < combinations; ++c) {
      std::string bytes;
      for (std::size_t k = 0, rest = c; k < length; ++k, rest /= n)
        bytes += Pieces[rest % n];
      ExpectRoundTrip(bytes);
      if (HasFatalFailure())
        return;
    }
  }
}

TEST(Utf16, EveryShortByteStringComesBack) {
  // All strings of up to two bytes, and of three bytes from the bytes that start or continue
  // surrogate forms and four-byte sequences.
  for (int a = 0; a < 256; ++a)
    for (int b = -1; b < 256; ++b) {
      std::string bytes(1, static_cast<char>(a));
      if (b >= 0)
        bytes += static_cast<char>(b);
      ExpectRoundTrip(bytes);
      if (HasFatalFailure())
        return;
    }
  const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xAF, 0xB0, 0xB2, 0xB3, 0xBF,
                                 0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (unsigned char a : edges)
    for (unsigned char b : edges)
      for (unsigned char c : edges)
        for (unsigned char d : edges)
          ExpectRoundTrip({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
}

TEST(Utf16, RandomByteStringsComeBack) {
  std::mt19937 random(20261217);
  // Half of the bytes from the high range, where the faults live.
  std::uniform_int_distribution<int> byte(0, 255), high(0x80, 0xFF), length(0, 24), coin(0, 1);
  for (int round = 0; round < 200000; ++round) {
    std::string bytes(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : bytes)
      c = static_cast<char>(coin(random) ? high(random) : byte(random));
    ExpectRoundTrip(bytes);
    if (HasFatalFailure())
      return;
  }
}

struct TNamedCase {
  const char* What;
  std::string Bytes;
  std::u16string Wide; // what the registry keeps
};

TEST(Utf16, NamedCasesConvertAsTheRegistryKeepsThem) {
  const TNamedCase cases[] = {
      {"ASCII", "C:\\a b.bmp", u"C:\\a b.bmp"},
      {"valid text of every length", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
      {"a byte that is not UTF-8", "a\xFFz", u"a\xDCFFz"},
      {"a cut sequence", "\xE2\x82", u"\xDCE2\xDC82"},
      {"an overlong form", "\xC0\xAF", u"\xDCC0\xDCAF"},
      {"a lone high surrogate's form", "\xED\xA0\x80", u"\xD800"},
      {"a lone low surrogate's form", "\xED\xB0\x80", u"\xDC00"},
      {"a high surrogate's form before a stray byte", "\xED\xA0\x80\x80", u"\xDCED\xDCA0\xDC80\xDC80"},
      {"a low surrogate's form that stands for a byte", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
      {"a high surrogate's form before a low one's", "\xED\xA0\x80\xED\xB0\x80", u"\xDCED\xDCA0\xDC80\xDC00"},
      {"two high forms before a stray byte", "\xED\xA0\x80\xED\xA0\x81\xFF",
       u"\xDCED\xDCA0\xDC80\xDCED\xDCA0\xDC81\xDCFF"},
      {"two high forms before text", "\xED\xA0\x80\xED\xA0\x81z", u"\xD800\xD801z"},
      {"a high form before a supplementary character", "\xED\xA0\x80\xF0\x9F\x98\x80", u"\xD800\U0001F600"},
  };
  for (const TNamedCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Hex(Utf8ToUtf16(c.Bytes)), Hex(c.Wide));
    EXPECT_EQ(Hex(Utf16ToUtf8(c.Wide)), Hex(c.Bytes));
  }
}

// What Windows writes: valid UTF-16 of any characters, and lone surrogates outside the range
// that stands for bytes, must read back as they were written.
TEST(Utf16, UtfSixteenFromTheRegistryComesBack) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> codePoint(1, 0x10FFFF), length(0, 12), pick(0, 3);
  for (int round = 0; round < 50000; ++round) {
    std::u16string wide;
    std::string expected;
    for (std::uint32_t k = length(random); k > 0; --k) {
      char32_t cp = codePoint(random);
      if (pick(random) == 0)
        cp = 0x20 + cp % 0x60; // plenty of ASCII
      if (cp >= 0xD800 && cp <= 0xDFFF)
        continue;
      if (cp >= 0x10000) {
        wide += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        wide += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        wide += static_cast<char16_t>(cp);
      }
      AppendUtf8(expected, cp);
    }
    ASSERT_EQ(Hex(Utf16ToUtf8(wide)), Hex(expected));
    ASSERT_EQ(Hex(Utf8ToUtf16(expected)), Hex(wide));
  }
  for (const std::u16string& lone : {std::u16string(u"a\xD800"), std::u16string(u"\xDBFFz"), std::u16string(u"\xDC00"),
                                     std::u16string(u"\xDC7F\xDD00"), std::u16string(u"\xDFFF\xD800")}) {
    EXPECT_EQ(Hex(Utf8ToUtf16(Utf16ToUtf8(lone))), Hex(lone));
  }
}

} // namespace
} // namespace valtura
