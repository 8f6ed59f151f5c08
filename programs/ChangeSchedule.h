#pragma once
// What keeps the wallpaper changing during the session once the settings dialog has stored an
// interval, for the configuration program of this platform.

#include "settings/ConfigDlg.h"

#include <memory>

namespace valtura {

std::unique_ptr<IChangeSchedule> ProgramChangeSchedule();

} // namespace valtura
