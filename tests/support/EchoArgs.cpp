// Prints the arguments the platform gave it, one a line between "[" and "]", in UTF-8.

#include "platform/CommandLine.h"

#include <cstdio>

int main(int argc, char** argv) {
  for (const std::string& arg : valtura::ProgramArguments(argc, argv))
    std::printf("[%s]\n", arg.c_str());
  return 0;
}
