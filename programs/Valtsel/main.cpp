// The configuration program. With "auto", "play" or "now" it only switches the wallpaper and
// ends, before any window exists; otherwise it opens the selection window in the user's language.

#include "programs/Valtsel/Valtsel.h"

int main(int argc, char** argv) { return valtura::RunValtsel(argc, argv); }
