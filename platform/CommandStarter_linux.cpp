#include "platform/CommandStarter.h"

#include <spawn.h>

extern char** environ;

namespace valtura {

bool TSystemCommandStarter::Start(const std::vector<std::string>& args) noexcept {
  try {
    if (args.empty() || args[0].empty())
      return false;
    std::vector<char*> argv;
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Never waited for: the log-on step ends at once and the system adopts what it started.
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
  } catch (...) {
    return false;
  }
}

} // namespace valtura
