#include "UserStore.h"

#include "Hive.h"
#include "TestEnv.h"

namespace valtura::test {

struct TUserStoreSandbox::TImpl {
  TTempDir Dir;
  std::string File = Dir.Path() + "/valtura/registry.db";
  std::unique_ptr<IStoreBackend> Store = OpenHive(File);
  TEnvironment Environment = {{"XDG_CONFIG_HOME", Dir.Path()}};
};

TUserStoreSandbox::TUserStoreSandbox() : Impl(std::make_unique<TImpl>()) {}
TUserStoreSandbox::~TUserStoreSandbox() = default;
IStoreBackend& TUserStoreSandbox::Backend() { return *Impl->Store; }
const TEnvironment& TUserStoreSandbox::Environment() const { return Impl->Environment; }
std::string TUserStoreSandbox::Location() const { return Impl->File; }

} // namespace valtura::test
