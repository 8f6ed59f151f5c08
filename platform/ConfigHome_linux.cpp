/*
 * Picks the user's configuration folder from XDG_CONFIG_HOME, then HOME, then the current user's
 * password database entry.
 */
#include "platform/ConfigHome.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace valtura {

std::string UserConfigHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return xdg;
  const char* home = std::getenv("HOME");
  const passwd* pw = (home && *home) ? nullptr : getpwuid(getuid());
  return std::string(home && *home ? home : (pw && pw->pw_dir ? pw->pw_dir : "")) + "/.config";
}

} // namespace valtura
