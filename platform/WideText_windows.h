#pragma once
// Windows: UTF-8 inside the program, the wide-character API's UTF-16 at the boundary.

#include "text/Utf16.h"

#include <string>
#include <string_view>

namespace valtura {

inline std::wstring Wide(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(const wchar_t* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

inline std::string Narrow(const std::wstring& text) { return Narrow(text.data(), text.size()); }

} // namespace valtura
