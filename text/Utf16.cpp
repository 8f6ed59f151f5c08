#include "text/Utf16.h"

#include <bit>
#include <cstring>

namespace valtura {

namespace {

// Length of the UTF-8 sequence at `s[i]` and its code point; 0 when it is not a valid sequence.
// Three-byte surrogate forms are accepted so that they come back as the surrogates they stood for.
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  const auto cont = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  if (c >= 0xC2 && c <= 0xDF && cont(1)) {
    cp = (char32_t(c & 0x1F) << 6) | (b(1) & 0x3F);
    return 2;
  }
  if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
    cp = (char32_t(c & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return cp >= 0x800 ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    cp = (char32_t(c & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
         (b(3) & 0x3F);
    return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
  }
  return 0;
}

// Writes `cp` at `out` and returns the end of what was written (at most four bytes).
char* PutUtf8(char* out, char32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

bool IsHighSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool IsLowSurrogate(char32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

// Where a run of high surrogates in their three-byte forms, starting at `s[i]`, ends; `kept`
// tells whether they travel as themselves. The way back makes a supplementary character of a
// high surrogate followed by any low one, and a byte that is not UTF-8 travels as a low
// surrogate; so a run followed by either goes byte by byte, which makes its first high a low
// surrogate too, and the same holds for the high before it: the whole run shares one fate.
std::size_t HighSurrogateRun(std::string_view s, std::size_t i, bool& kept) {
  char32_t cp = 0;
  std::size_t n = 0;
  while ((n = DecodeOne(s, i, cp)) == 3 && IsHighSurrogate(cp))
    i += 3;
  kept = i >= s.size() || (n != 0 && !IsLowSurrogate(cp));
  return i;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t highRunEnd = 0;
  bool highRunKept = true;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t n = DecodeOne(text, i, cp);
    // U+DC80..U+DCFF come back as single bytes: their three-byte forms travel byte by byte.
    if (n == 3 && cp >= 0xDC80 && cp <= 0xDCFF)
      n = 0;
    if (n == 3 && IsHighSurrogate(cp)) {
      if (i >= highRunEnd)
        highRunEnd = HighSurrogateRun(text, i, highRunKept);
      if (!highRunKept)
        n = 0;
    }
    if (n == 0) {
      out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  char bytes[4];
  out.append(bytes, PutUtf8(bytes, codePoint));
}

namespace {

// One converter for UTF-16 wherever its units come from, so that the store's little-endian bytes
// need no copy as char16_t first.
template <typename UnitAt> std::string Utf8Of(std::size_t count, UnitAt unitAt) {
  // Three bytes per unit is the most any unit needs (a pair of two gives four).
  std::string out(count * 3, '\0');
  char* end = out.data();
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t u = unitAt(i);
    if (u < 0x80) {
      *end++ = static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
      end = PutUtf8(end, 0x10000 + ((u - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      *end++ = static_cast<char>(u - 0xDC00); // a byte that was not UTF-8 goes back as it came
    } else {
      end = PutUtf8(end, u);
    }
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  return Utf8Of(text.size(), [text](std::size_t i) { return text[i]; });
}

std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
  return Utf8Of(bytes.size() / 2, [bytes](std::size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
      char16_t unit; // one load where the machine's order is the store's
      std::memcpy(&unit, bytes.data() + 2 * i, sizeof unit);
      return unit;
    } else {
      return static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
  });
}

} // namespace valtura
