#pragma once
// UTF-8 inside the program, UTF-16 at the registry's and Windows' boundary. Valid text converts
// as everywhere else. Any byte string (a Linux file name may hold any) comes back unchanged from
// UTF-16: a byte that is not part of UTF-8 travels as the lone surrogate U+DC80..U+DCFF, and so do
// the bytes of a surrogate's three-byte form wherever that surrogate would not come back as itself
// (it is one of U+DC80..U+DCFF, or a high surrogate that would pair with the low one after it).
// Lone surrogates from UTF-16 come out as their three-byte forms.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace valtura {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The same for UTF-16 as little-endian bytes (an odd last byte is no unit).
std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes);
// Appends the UTF-8 form of one code point (at most 0x10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace valtura
