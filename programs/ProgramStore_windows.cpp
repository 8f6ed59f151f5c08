#include "programs/ProgramStore.h"

#include "platform/UserStore.h"

namespace valtura {

// Windows reads its keys at log-on itself.
std::unique_ptr<IStoreBackend> OpenProgramStore(TStoreUse use) { return OpenUserStore(use); }

} // namespace valtura
