#pragma once
// The Linux settings hive (see Hive_linux.cpp).

#include "store/StoreBackend.h"

namespace valtura {

// $XDG_CONFIG_HOME/valtura/registry.db, or ~/.config/valtura/registry.db.
std::string UserHivePath();

// Opens the hive at `file`. One that does not exist reads as a new hive (the two Windows keys and
// nothing else) and is made (mode 0600, folder 0700) by the first write. Throws StoreError naming
// the file when it is not a hive or cannot be opened; an existing file is never replaced.
// A brief holder that finds no other program on the hive keeps it locked for itself until it
// closes: the log's index then lives in its own memory, with no shared file to make, map and
// remove, and programs opening the hive meanwhile wait for it (up to the usual busy timeout).
std::unique_ptr<IStoreBackend> OpenHive(const std::string& file, TStoreUse use = TStoreUse::Lasting);

} // namespace valtura
