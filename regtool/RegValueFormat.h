#pragma once
// Values as reg.exe shows and takes them on the command line: the kinds' names, the text that
// QUERY prints for data, and the bytes that ADD makes of its /d argument.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace valtura::regtool {

// "REG_SZ", "REG_DWORD", ...; a kind without a name shows as its number ("0x100").
std::string KindText(std::uint32_t kind);

// The kind named by `name` (without regard to case) as ADD's and QUERY's /t take it.
std::optional<std::uint32_t> ParseKindName(std::string_view name);

// The data as QUERY shows it: text up to its first zero, numbers as "0x..." in lower case,
// anything else as upper-case hex digits. The strings of a REG_MULTI_SZ are joined by
// `multiSeparator` (reg.exe's default is the two characters "\0").
std::string FormatData(std::uint32_t kind, std::span<const std::uint8_t> data,
                       std::u16string_view multiSeparator = u"\\0");

enum class TDataError {
  None,
  NotNumeric, // a REG_DWORD or REG_QWORD that is no number in range
  NotHex,     // a REG_BINARY with a character that is no hex digit
  BadStrings, // a REG_MULTI_SZ with an empty string inside
};

struct TEncodedData {
  std::vector<std::uint8_t> Bytes;
  TDataError Error = TDataError::None;
};

// The bytes ADD stores for `data` (nothing when /d was not given) of that kind. Strings of a
// REG_MULTI_SZ are parted by `separator`, or by the two characters "\0" when there is none.
TEncodedData EncodeData(std::uint32_t kind, const std::optional<std::string>& data,
                        std::optional<char16_t> separator);

// A number as ADD takes it: decimal, or hex after "0x"; leading blanks and "+" are allowed, and
// "-" before a decimal number when `allowNegative` (the result wraps, as reg.exe's does). The
// empty text is 0. Nothing when the text is no number or the number exceeds `max`.
std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t max, bool allowNegative);

} // namespace valtura::regtool
