#pragma once
// The Linux settings hive (see Hive_linux.cpp).

#include "StoreBackend.h"

#include <functional>

namespace valtura {

// $XDG_CONFIG_HOME/valtura/registry.db, or ~/.config/valtura/registry.db.
std::string UserHivePath();

// Called after a value of one of the two Windows keys (the desktop key, the Run key) was written
// or deleted through the hive. Must not throw.
using TWindowsKeyHook = std::function<void()>;

// Opens the hive at `file`, creating it (mode 0600, folder 0700, holding the two Windows keys)
// when it does not exist. Throws StoreError naming the file when it is not a hive or cannot be
// opened; an existing file is never replaced. OpenUserStore passes a hook that writes the log-on
// step's autostart entry, since Windows gives those keys their meaning at log-on.
std::unique_ptr<IStoreBackend> OpenHive(const std::string& file, TWindowsKeyHook onWindowsKeyWrite = {});

} // namespace valtura
