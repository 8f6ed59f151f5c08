#include "platform/RunningProgram.h"

#include <unistd.h>

#include <vector>

namespace valtura {

std::string RunningProgramPath() {
  // readlink does not say whether it cut the path short; a buffer it fills to the brim may have.
  for (std::size_t size = 4096; size <= 65536; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
      return {};
    if (static_cast<std::size_t>(length) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
  return {};
}

std::string ProgramFileName(std::string_view name) { return std::string(name); }

} // namespace valtura
