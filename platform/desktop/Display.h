#pragma once
// Linux: whether the display servers the environment names can be reached, asked before a window
// toolkit tries them (Qt ends the program with an abort when none of its platforms starts).

#include <string>

namespace valtura {

// True when the X display `name` (as DISPLAY gives it; "" for none) opens.
bool XDisplayOpens(const std::string& name);

// "" when a client can connect to the Wayland display `name` (as WAYLAND_DISPLAY gives it: a
// socket's name in XDG_RUNTIME_DIR, or its absolute path); otherwise why not.
std::string WaylandDisplayProblem(const std::string& name);

} // namespace valtura
