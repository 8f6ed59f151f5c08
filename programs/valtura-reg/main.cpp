// valtura-reg: reg.exe's QUERY, ADD, DELETE, EXPORT and IMPORT on the settings hive.

#include "programs/ProgramStore.h"
#include "programs/StandardOptions.h"
#include "regtool/RegTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // reg.exe has no version switch; as the only argument it cannot be mistaken for an operation.
  // (--help is one of the tool's own help switches, beside /?.)
  if (args.size() == 1 && args[0] == "--version")
    return *valtura::AnswerStandardOption(valtura::TProgram::ValturaReg, args, std::cout);
  return valtura::regtool::RunRegTool(args, [] { return valtura::OpenProgramStore(); }, {std::cin, std::cout, std::cerr});
}
