#pragma once
// The store as every program opens it: the user's store, with what the platform must hear about
// its changes.

#include "store/StoreBackend.h"

#include <memory>

namespace valtura {

// Windows: the user's registry. Linux: the user's hive, whose changes to a Windows key write the
// log-on step's autostart entry. Throws StoreError as OpenUserStore does.
std::unique_ptr<IStoreBackend> OpenProgramStore(TStoreUse use = TStoreUse::Lasting);

} // namespace valtura
