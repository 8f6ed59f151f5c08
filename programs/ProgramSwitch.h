#pragma once
// The wallpaper switch as the programs run it, on the system they run on.

#include "switch/Slide.h"

namespace valtura {

// Moves the wallpaper on, on the program's store, the session's desktop and the platform's file
// facts and path rules, each opened for this one switch. Throws what OpenProgramStore and
// ChangeWallpaper throw.
void ChangeProgramWallpaper(TWallpaperApply apply);

} // namespace valtura
