#pragma once
// ASCII case, for names that the registry, switches and locale names compare without regard to
// ASCII case only (a letter outside ASCII keeps its case).

#include <algorithm>
#include <string>
#include <string_view>

namespace valtura {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = AsciiLower(c);
  return lower;
}

inline bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

} // namespace valtura
