// Linux: where the user's hive lives.

#include "platform/ConfigHome.h"
#include "platform/Hive.h"
#include "platform/UserStore.h"

namespace valtura {

std::string UserHivePath() {
  return UserConfigHome() + "/valtura/registry.db";
}

std::unique_ptr<IStoreBackend> OpenUserStore(TStoreUse use) { return OpenHive(UserHivePath(), use); }

} // namespace valtura
