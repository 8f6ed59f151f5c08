/*
 * On Linux, paths are kept exactly as given, and two paths are the same only when byte-equal.
 */
#include "PathCase.h"

namespace valtura {

std::string TSystemPathCase::Lower(std::string_view path) const { return std::string(path); }

bool TSystemPathCase::Same(std::string_view a, std::string_view b) const { return a == b; }

} // namespace valtura
