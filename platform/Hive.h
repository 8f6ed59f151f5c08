#pragma once
// The Linux settings hive (see Hive_linux.cpp).

#include "store/StoreBackend.h"

namespace valtura {

// $XDG_CONFIG_HOME/valtura/registry.db, or ~/.config/valtura/registry.db.
std::string UserHivePath();

// Opens the hive at `file`. One that does not exist reads as a new hive (the two Windows keys and
// nothing else) and is made (mode 0600, folder 0700) by the first write. Throws StoreError naming
// the file when it is not a hive or cannot be opened; an existing file is never replaced.
std::unique_ptr<IStoreBackend> OpenHive(const std::string& file);

} // namespace valtura
