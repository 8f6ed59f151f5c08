#pragma once
// Texts that name Windows or its registry keep their words on Windows; elsewhere they say what
// that system has (the system's picture folder, every log-on, the stored settings). The choice is
// made when the program is built.

#include "language/DualListDialogLanguage.h"

#include <string_view>

namespace valtura {

#ifdef _WIN32
inline constexpr bool WindowsWording = true;
#else
inline constexpr bool WindowsWording = false;
#endif

constexpr TVCLStringResource ForPlatform(TVCLStringResource onWindows, TVCLStringResource elsewhere) {
  return WindowsWording ? onWindows : elsewhere;
}

constexpr std::string_view ForPlatformText(std::string_view onWindows, std::string_view elsewhere) {
  return WindowsWording ? onWindows : elsewhere;
}

} // namespace valtura
