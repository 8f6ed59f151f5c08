/*
 * Builds the program icon from the bundled PNG files of eight sizes.
 */
#include "views/qt/ProgramIcon.h"

namespace valtura {

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 96, 128, 256})
    icon.addFile(QStringLiteral(":/valtura/icons/valtura-%1.png").arg(size), QSize(size, size));
  return icon;
}

} // namespace valtura
