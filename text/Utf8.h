#pragma once
// Whether a text is UTF-8: formats that carry only Unicode text (desktop entries, GVariant
// strings) cannot take a Linux file name that is not.

#include <string_view>

namespace valtura {

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

} // namespace valtura
