#pragma once
// The ids of the program's resources, shared by its resource script and its code.

// The program's icon: the first one, so that Explorer shows it for the file.
#define VALTURA_PROGRAM_ICON 1
