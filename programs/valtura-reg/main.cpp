// valtura-reg: reg.exe's QUERY, ADD, DELETE, EXPORT and IMPORT on the settings hive.

#include "programs/ProgramStore.h"
#include "regtool/RegTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return valtura::regtool::RunRegTool(args, [] { return valtura::OpenProgramStore(); }, {std::cin, std::cout, std::cerr});
}
