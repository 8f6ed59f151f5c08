#pragma once
// Linux: the user's configuration folder, where the hive and the autostart entries live.

#include <string>

namespace valtura {

// $XDG_CONFIG_HOME when it is an absolute path (the base directory rules ignore a relative one),
// otherwise ~/.config, with the home folder from HOME or, without it, the user database.
std::string UserConfigHome();

} // namespace valtura
