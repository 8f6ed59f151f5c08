#pragma once
// Windows gives the desktop key and the Run key their meaning at log-on; where something else has
// to do that (the log-on step on Linux), it must hear of every change to them. The programs wrap
// their store in this hook.

#include "store/StoreBackend.h"

#include <functional>
#include <memory>

namespace valtura {

// Called after a value of one of the two Windows keys was written or deleted. Must not throw.
using TWindowsKeyHook = std::function<void()>;

// `store`, which calls `onWrite` after every value written or deleted through it in one of the two
// Windows keys (names compared without regard to ASCII case). An empty hook returns `store` as is.
std::unique_ptr<IStoreBackend> WithWindowsKeyHook(std::unique_ptr<IStoreBackend> store, TWindowsKeyHook onWrite);

} // namespace valtura
