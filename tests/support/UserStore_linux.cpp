/*
 * Linux sandbox: a fresh hive in a temporary folder, plus the environment that points started
 * programs at that folder.
 */
#include "tests/support/UserStore.h"

#include "platform/Hive.h"
#include "tests/support/TestEnv.h"

namespace valtura::test {

// Members initialise in declaration order, so Dir exists before File is built from its path and
// before Store opens that file; reordering them would break this.
struct TUserStoreSandbox::TImpl {
  TTempDir Dir;
  std::string File = Dir.Path() + "/valtura/registry.db";
  std::unique_ptr<IStoreBackend> Store = OpenHive(File);
  // No running desktop either: a test's immediate switch must never reach the developer's own.
  TEnvironment Environment = {
      {"XDG_CONFIG_HOME", Dir.Path()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_CURRENT_DESKTOP", ""}};
};

TUserStoreSandbox::TUserStoreSandbox() : Impl(std::make_unique<TImpl>()) {}
TUserStoreSandbox::~TUserStoreSandbox() = default;
IStoreBackend& TUserStoreSandbox::Backend() { return *Impl->Store; }
const TEnvironment& TUserStoreSandbox::Environment() const { return Impl->Environment; }
std::string TUserStoreSandbox::Location() const { return Impl->File; }

} // namespace valtura::test
