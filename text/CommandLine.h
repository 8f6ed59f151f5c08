#pragma once
// Command lines as Windows splits them into a program and its arguments: the start-up list holds
// such lines, and the log-on step of Linux must start the same program Windows would.

#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// Splits a command line as Windows splits one for a program (CommandLineToArgvW): blanks and tabs
// separate, double quotes group and are removed; 2n backslashes before a quote give n backslashes
// and the quote groups, 2n+1 give n backslashes and a literal quote; other backslashes are kept.
// The program's name (the first word) is split more simply: up to the first blank outside quotes,
// quotes removed, backslashes kept.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

} // namespace valtura
