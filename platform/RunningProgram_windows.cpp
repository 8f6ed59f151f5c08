#include "platform/RunningProgram.h"

#include "platform/WideText_windows.h"

#include <windows.h>

#include <vector>

namespace valtura {

std::string RunningProgramPath() {
  // GetModuleFileNameW cuts a path that does not fit and says so only through the length.
  for (DWORD size = MAX_PATH + 1; size <= 32768; size *= 2) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0)
      return {};
    if (length < size)
      return Narrow(buffer.data(), length);
  }
  return {};
}

std::string ProgramFileName(std::string_view name) { return std::string(name) + ".exe"; }

} // namespace valtura
