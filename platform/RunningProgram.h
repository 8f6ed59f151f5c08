#pragma once
// Where the running program lives, and how the platform names a program file.

#include <string>
#include <string_view>

namespace valtura {

// The full path of the running program's file, UTF-8; empty when the platform cannot tell.
// Linux: /proc/self/exe. Windows: GetModuleFileNameW.
std::string RunningProgramPath();

// The file name of the program `name`: Windows adds ".exe", Linux nothing.
std::string ProgramFileName(std::string_view name);

} // namespace valtura
