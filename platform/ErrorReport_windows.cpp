#include "platform/ErrorReport.h"

#include "text/Utf16.h"

#include <windows.h>

namespace valtura {

void ReportError(std::string_view title, std::string_view text) noexcept {
  try {
    const std::u16string wideTitle = Utf8ToUtf16(title);
    const std::u16string wideText = Utf8ToUtf16(text);
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wideText.c_str()),
                reinterpret_cast<const wchar_t*>(wideTitle.c_str()), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  } catch (...) {
    // Out of memory while reporting: nothing is left to report with.
  }
}

} // namespace valtura
