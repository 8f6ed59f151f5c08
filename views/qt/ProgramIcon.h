#pragma once
// The program's icon: the launcher's drawing (data/icons/valtura.svg) at the sizes rendered from
// it when the program was built.

#include <QIcon>

namespace valtura {

// The sizes up to `largest` pixels. Qt's X11 windows hand every size of their icon to the X server
// when they are made, so the windows' icon leaves out the largest sizes, which only a picture
// drawn as big as the about box's on a very dense screen needs.
QIcon ProgramIcon(int largest = 256);

} // namespace valtura
