#pragma once
// ASCII letters and hex digits, for names that the registry, switches and locale names compare
// without regard to ASCII case only (a letter outside ASCII keeps its case), and for the hex
// digits of escapes and .reg files.

#include <algorithm>
#include <string>
#include <string_view>

namespace valtura {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = AsciiLower(c);
  return lower;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = AsciiUpper(c);
  return upper;
}

inline bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The value of a hex digit of either case; -1 for any other character.
template <typename TChar>
constexpr int HexDigitValue(TChar c) {
  if (c >= TChar('0') && c <= TChar('9'))
    return static_cast<int>(c - TChar('0'));
  if (c >= TChar('a') && c <= TChar('f'))
    return static_cast<int>(c - TChar('a')) + 10;
  if (c >= TChar('A') && c <= TChar('F'))
    return static_cast<int>(c - TChar('A')) + 10;
  return -1;
}

} // namespace valtura
