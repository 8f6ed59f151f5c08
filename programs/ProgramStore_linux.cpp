/*
 * Passes the user store, opened for `use`, through WithWindowsKeyHook together with
 * LogonAutostartHook's hook.
 */
#include "programs/ProgramStore.h"

#include "logon/Autostart.h"
#include "platform/UserStore.h"
#include "store/WindowsKeyHook.h"

namespace valtura {

std::unique_ptr<IStoreBackend> OpenProgramStore(TStoreUse use) {
  return WithWindowsKeyHook(OpenUserStore(use), LogonAutostartHook());
}

} // namespace valtura
