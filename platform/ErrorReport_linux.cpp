/*
 * Prints an error as one line on standard error.
 */
#include "platform/ErrorReport.h"

#include <cstdio>

namespace valtura {

void ReportError(std::string_view title, std::string_view text) noexcept {
  // %.*s prints exactly size bytes, so the views need no closing zero.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
}

} // namespace valtura
