#include "FileProbe.h"

#include "Utf16.h"

#include <windows.h>

namespace valtura {

bool TSystemFileProbe::IsFile(std::string_view path) const {
  // The attributes of the one entry the path names: unlike a directory search, wildcards in a
  // stored path match nothing.
  const std::u16string wide = Utf8ToUtf16(path);
  if (wide.empty() || wide.find(u'\0') != std::u16string::npos)
    return false;
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace valtura
