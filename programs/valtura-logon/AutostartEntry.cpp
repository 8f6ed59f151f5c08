// Build helper: writes the autostart entry for the installed log-on program, so the installed
// entry is quoted exactly like the ones the programs write.

#include "logon/Autostart.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM OUTPUT\n", argv[0]);
    return 2;
  }
  const auto entry = valtura::LogonAutostartEntry(argv[1]);
  if (!entry) {
    std::fprintf(stderr, "%s: the path cannot be written in an autostart entry\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << *entry;
  return out.good() ? 0 : 1;
}
