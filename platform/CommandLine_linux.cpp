/*
 * Copies argv from its second element on, skipping the program's own path.
 */
#include "platform/CommandLine.h"

namespace valtura {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i]);
  return args;
}

} // namespace valtura
