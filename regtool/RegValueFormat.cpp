/*
 * Converts between a value's stored bytes and the text reg.exe shows and takes: kind numbers to
 * names and back, data to QUERY's display text, and ADD's /d text to bytes. Numbers are stored
 * little-endian; DWORD and QWORD show as lower-case "0x..." and anything unrecognised as
 * upper-case hex. A REG_MULTI_SZ text is split on a separator character, or on the two characters
 * "\0" when none is given, into zero-separated strings closed by an extra zero. Each encoding
 * failure comes back as a TDataError with no bytes rather than an exception.
 */
#include "regtool/RegValueFormat.h"

#include "store/StoreBackend.h"
#include "store/StoreText.h"
#include "text/Ascii.h"
#include "text/Utf16.h"

#include <array>
#include <cstdio>

namespace valtura::regtool {

namespace {

struct TKindName {
  std::uint32_t Kind;
  std::string_view Name;
};

// Kinds 6, 8, 9 and 10 have names here for display only; they are not in AcceptedKinds, so
// ParseKindName rejects them.
constexpr std::array KindNames = {
    TKindName{Kind::None, "REG_NONE"},
    TKindName{Kind::Sz, "REG_SZ"},
    TKindName{Kind::ExpandSz, "REG_EXPAND_SZ"},
    TKindName{Kind::Binary, "REG_BINARY"},
    TKindName{Kind::Dword, "REG_DWORD"},
    TKindName{Kind::DwordBigEndian, "REG_DWORD_BIG_ENDIAN"},
    TKindName{6, "REG_LINK"},
    TKindName{Kind::MultiSz, "REG_MULTI_SZ"},
    TKindName{8, "REG_RESOURCE_LIST"},
    TKindName{9, "REG_FULL_RESOURCE_DESCRIPTOR"},
    TKindName{10, "REG_RESOURCE_REQUIREMENTS_LIST"},
    TKindName{Kind::Qword, "REG_QWORD"},
};

// The kinds ADD and QUERY accept by name, named as KindNames names them; REG_DWORD_LITTLE_ENDIAN
// is another name of REG_DWORD.
constexpr std::array AcceptedKinds = {Kind::Sz,    Kind::ExpandSz, Kind::MultiSz, Kind::Dword,
                                      Kind::DwordBigEndian, Kind::Qword, Kind::Binary, Kind::None};
constexpr TKindName DwordAlias{Kind::Dword, "REG_DWORD_LITTLE_ENDIAN"};

// Only `name` is folded to upper case; `upper` must already be upper case, as every name in
// KindNames is.
bool SameIgnoringCase(std::string_view name, std::string_view upper) {
  if (name.size() != upper.size())
    return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (AsciiUpper(name[i]) != upper[i])
      return false;
  return true;
}

// Two upper-case digits per byte with no separators; no bytes give the empty text.
std::string HexBytes(std::span<const std::uint8_t> data) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    out += Digits[b >> 4];
    out += Digits[b & 0xF];
  }
  return out;
}

// The first byte is the lowest: bytes 78 56 34 12 give 0x12345678.
std::uint64_t LittleEndian(std::span<const std::uint8_t> data) {
  std::uint64_t value = 0;
  for (std::size_t i = data.size(); i-- > 0;)
    value = (value << 8) | data[i];
  return value;
}

// 24 characters hold "0x", sixteen hex digits and the closing zero.
std::string Hex(std::uint64_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

// Strings parted by the separator become the zero-separated list that closes with two zeros.
// One separator at the very end is allowed; any other empty string is not, except the data
// being a single separator (one empty string).
TEncodedData EncodeMultiString(std::u16string_view text, std::optional<char16_t> separator) {
  // Empty text is a list with no strings: just two zero bytes.
  if (text.empty())
    return {{0, 0}, TDataError::None};
  std::u16string units;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without a separator character, only a backslash followed by '0' separates; any other
    // backslash is kept as text.
    if (!separator && text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'0') {
      units += u'\0';
      ++i;
    } else if (separator && text[i] == *separator) {
      units += u'\0';
    } else {
      units += text[i];
    }
    const std::size_t n = units.size();
    // Two zeros in a row, or a zero in front of the first string, is an empty string inside.
    if (n >= 2 && units[n - 2] == u'\0' && (units[n - 1] == u'\0' || n == 2))
      return {{}, TDataError::BadStrings};
  }
  // A trailing separator already closed the last string; otherwise its zero is added, then the
  // list's closing zero. With ',' as separator, "a,b" becomes a, zero, b, zero, zero.
  if (units.back() != u'\0')
    units += u'\0';
  units += u'\0';
  return {Utf16LeBytes(units), TDataError::None};
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2 + 1);
  std::size_t i = 0;
  // "ABC" becomes the bytes 0A BC; the empty text becomes no bytes.
  if (text.size() % 2 == 1) { // an odd digit stands alone in the first byte
    const int d = HexDigitValue(text[0]);
    if (d < 0)
      return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(d));
    i = 1;
  }
  for (; i < text.size(); i += 2) {
    const int hi = HexDigitValue(text[i]);
    const int lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return bytes;
}

} // namespace

std::string KindText(std::uint32_t kind) {
  for (const TKindName& k : KindNames)
    if (k.Kind == kind)
      return std::string(k.Name);
  return Hex(kind);
}

// Names are compared through KindText, so the accepted spellings are exactly those of KindNames
// plus the DWORD alias.
std::optional<std::uint32_t> ParseKindName(std::string_view name) {
  for (const std::uint32_t kind : AcceptedKinds)
    if (SameIgnoringCase(name, KindText(kind)))
      return kind;
  if (SameIgnoringCase(name, DwordAlias.Name))
    return DwordAlias.Kind;
  return std::nullopt;
}

std::string FormatData(std::uint32_t kind, std::span<const std::uint8_t> data, std::u16string_view multiSeparator) {
  switch (kind) {
  case Kind::Sz:
  case Kind::ExpandSz: {
    return DecodeStoreText(data);
  }
  case Kind::MultiSz: {
    std::u16string units = Utf16FromLeBytes(data);
    // At most the two closing zeros are taken off, so every zero left is a separator between
    // strings: a, zero, b, zero, zero shows as "a\0b" with the default separator.
    for (int closing = 0; closing < 2 && !units.empty() && units.back() == u'\0'; ++closing)
      units.pop_back();
    std::u16string text;
    for (char16_t u : units) {
      if (u == u'\0')
        text += multiSeparator;
      else
        text += u;
    }
    return Utf16ToUtf8(text);
  }
  case Kind::Dword:
  case Kind::DwordBigEndian: // reg.exe stores and shows this kind in the machine's order too
    // Data of the wrong size cannot be a number and shows as raw hex bytes instead.
    return data.size() == 4 ? Hex(LittleEndian(data)) : HexBytes(data);
  case Kind::Qword:
    return data.size() == 8 ? Hex(LittleEndian(data)) : HexBytes(data);
  default:
    return HexBytes(data);
  }
}

namespace {

// The lowest `count` bytes of `value`, the lowest first, as the registry stores numbers.
std::vector<std::uint8_t> LittleEndianBytes(std::uint64_t value, int count) {
  // Value 0x12345678 with count 4 gives 78 56 34 12; higher bytes of `value` are dropped.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

} // namespace

TEncodedData EncodeData(std::uint32_t kind, const std::optional<std::string>& data, std::optional<char16_t> separator) {
  const std::string text = data.value_or(std::string());
  switch (kind) {
  case Kind::Dword:
  case Kind::DwordBigEndian: {
    // With no /d at all a REG_DWORD fails as NotNumeric; an empty /d text parses as 0.
    const auto value = data ? ParseNumber(text, 0xFFFFFFFFu, false) : std::nullopt;
    if (!value)
      return {{}, TDataError::NotNumeric};
    return {LittleEndianBytes(*value, 4), TDataError::None};
  }
  case Kind::Qword: {
    // Negative decimals are allowed here and wrap into 64 bits.
    const auto value = ParseNumber(text, ~std::uint64_t(0), true);
    if (!value)
      return {{}, TDataError::NotNumeric};
    return {LittleEndianBytes(*value, 8), TDataError::None};
  }
  case Kind::Binary: {
    // Without /d the text is empty and the value gets no bytes.
    auto bytes = ParseHexBytes(text);
    if (!bytes)
      return {{}, TDataError::NotHex};
    return {std::move(*bytes), TDataError::None};
  }
  case Kind::MultiSz:
    return EncodeMultiString(Utf8ToUtf16(text), separator);
  default: // REG_SZ, REG_EXPAND_SZ and REG_NONE keep the text as a string
    return {EncodeStoreText(text), TDataError::None};
  }
}

std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t max, bool allowNegative) {
  // Only the truly empty text is 0; text of blanks alone fails further down, when no digit
  // follows.
  if (text.empty())
    return 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || (allowNegative && text[i] == '-'))) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  // A '-' before "0x" is rejected: only decimal numbers may be negative.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    if (negative)
      return std::nullopt;
    base = 16;
    i += 2;
  }
  if (i == text.size())
    return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = HexDigitValue(text[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base)
      return std::nullopt;
    // This is value * base + d <= max rearranged so it cannot overflow: for max 0xFFFFFFFF,
    // "4294967296" reaches value 429496729 with d 6, and 429496729 > (4294967295 - 6) / 10, so it
    // fails.
    if (value > (max - static_cast<unsigned>(d)) / base)
      return std::nullopt;
    value = value * base + static_cast<unsigned>(d);
  }
  // Two's complement inside the mask: "-1" with max ~0 gives 0xFFFFFFFFFFFFFFFF.
  return negative ? (~value + 1) & max : value;
}

} // namespace valtura::regtool
