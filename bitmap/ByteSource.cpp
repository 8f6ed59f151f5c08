/*
 * Serves positioned reads from bytes held in memory, refusing any range that runs past their end.
 */
#include "bitmap/ByteSource.h"

#include <algorithm>

namespace valtura {

bool TMemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // The size is compared with what remains after the offset, so offset plus size cannot overflow.
  if (offset > Bytes.size() || out.size() > Bytes.size() - offset)
    return false;
  std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

} // namespace valtura
