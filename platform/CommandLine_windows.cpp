/*
 * Splits the process's wide command line with CommandLineToArgvW and converts each argument after
 * the program path to UTF-8; argc and argv are not used.
 */
#include "platform/CommandLine.h"

#include "text/Utf16.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

namespace valtura {

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(CommandLineToArgvW(GetCommandLineW(), &count),
                                                          &LocalFree);
  // A failed split yields no arguments.
  if (!argv)
    return args;
  for (int i = 1; i < count; ++i)
    args.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv.get()[i])));
  return args;
}

} // namespace valtura
