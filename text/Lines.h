#pragma once
// Texts that hold one item per line, as the store keeps lists in a single string value.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// The lines of `text`: a line ends at CR LF, a lone CR or a lone LF; a break at the very end gives
// no empty last line, and an empty text gives none.
std::vector<std::string> SplitLines(std::string_view text);

// Each line followed by CR LF; no lines give the empty text.
std::string JoinLines(std::span<const std::string> lines);

// True when `text` holds a CR or an LF, so that it would not come back as one line.
bool HasLineBreak(std::string_view text);

} // namespace valtura
