#pragma once
// The settings store of the current user, as this platform keeps it.

#include "store/StoreBackend.h"

#include <memory>

namespace valtura {

// The registry on Windows; on Linux the hive at $XDG_CONFIG_HOME/valtura/registry.db, made by the
// first write. Throws StoreError when the store cannot be reached (a hive that is not a database, a
// folder that cannot be made).
std::unique_ptr<IStoreBackend> OpenUserStore(TStoreUse use = TStoreUse::Lasting);

} // namespace valtura
