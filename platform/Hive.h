#pragma once
// The Linux settings hive (see Hive_linux.cpp).

#include "store/StoreBackend.h"

namespace valtura {

// $XDG_CONFIG_HOME/valtura/registry.db, or ~/.config/valtura/registry.db.
std::string UserHivePath();

// Opens the hive at `file`, creating it (mode 0600, folder 0700, holding the two Windows keys)
// when it does not exist. Throws StoreError naming the file when it is not a hive or cannot be
// opened; an existing file is never replaced.
std::unique_ptr<IStoreBackend> OpenHive(const std::string& file);

} // namespace valtura
