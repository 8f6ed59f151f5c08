#pragma once
// The program's arguments as the platform splits its command line.

#include <string>
#include <vector>

namespace valtura {

// The arguments after the program's own path, in UTF-8. Linux: argv as the starter passed it.
// Windows: the wide command line split the way Windows splits it (blanks separate, double quotes
// group a text with blanks and are removed), so texts outside the code page survive.
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace valtura
