#pragma once
// The program's icon: the launcher's drawing (data/icons/valtura.svg) at the sizes rendered from
// it when the program was built.

#include <QIcon>

namespace valtura {

QIcon ProgramIcon();

} // namespace valtura
