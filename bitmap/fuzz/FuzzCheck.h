#pragma once
// What the fuzz targets share: a finding of their own beyond the sanitizers' ends the run, so
// that the fuzzer keeps the input, and whole decodes are bounded.

#include <cstdint>
#include <cstdlib>

namespace valtura::fuzz {

// Whole decodes of big pictures only slow the search down; the thumbnail path still sees them.
inline constexpr std::uint64_t MaxDecodedPixels = 1 << 22;

inline void Check(bool condition) {
  if (!condition)
    std::abort();
}

} // namespace valtura::fuzz
