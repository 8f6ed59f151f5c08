#pragma once
// UTF-8 inside the program, UTF-16 at the registry's and Windows' boundary. The conversion is
// lossless both ways: bytes that are not UTF-8 (a Linux file name may hold any) travel as the
// lone surrogates U+DC80..U+DCFF, and lone surrogates from UTF-16 as their three-byte forms.

#include <string>
#include <string_view>

namespace valtura {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Appends the UTF-8 form of one code point (at most 0x10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace valtura
