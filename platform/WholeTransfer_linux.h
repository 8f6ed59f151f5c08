#pragma once
// pread and pwrite may move fewer bytes than asked, and a signal may stop them before any: both
// file paths repeat them until every byte is moved.

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

namespace valtura {

// Calls `step(done)` (a pread or pwrite of the bytes from `done` on, returning what it returns)
// until `size` bytes are moved. False on an error or when the file ends first.
template <typename TStep> bool TransferWhole(std::size_t size, TStep step) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = step(done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace valtura
