#include "PathCase.h"

#include "Utf16.h"

#include <windows.h>

namespace valtura {

namespace {

// Windows' own lowering of file names (the user's Unicode case table), applied in place.
std::u16string LowerWide(std::string_view path) {
  std::u16string wide = Utf8ToUtf16(path);
  if (!wide.empty())
    CharLowerBuffW(reinterpret_cast<wchar_t*>(wide.data()), static_cast<DWORD>(wide.size()));
  return wide;
}

} // namespace

std::string TSystemPathCase::Lower(std::string_view path) const { return Utf16ToUtf8(LowerWide(path)); }

bool TSystemPathCase::Same(std::string_view a, std::string_view b) const { return LowerWide(a) == LowerWide(b); }

} // namespace valtura
