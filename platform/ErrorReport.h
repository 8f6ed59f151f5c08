#pragma once
// How a program without a window tells the user about the error that ended it.

#include <string_view>

namespace valtura {

// Windows: a message box with `title` as its caption. Linux: one line "title: text" on standard
// error. Never throws.
void ReportError(std::string_view title, std::string_view text) noexcept;

} // namespace valtura
