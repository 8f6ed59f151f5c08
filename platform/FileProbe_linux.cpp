/*
 * Tells whether a path names a regular file, following links.
 */
#include "FileProbe.h"

#include <string>
#include <sys/stat.h>

namespace valtura {

bool TSystemFileProbe::IsFile(std::string_view path) const {
  // An embedded zero would cut the C string short.
  if (path.empty() || path.find('\0') != std::string_view::npos)
    return false;
  struct stat st {};
  return stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace valtura
