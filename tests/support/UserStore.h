#pragma once
// The store that programs started by a test see as their user's store, set aside for one test.
// Linux: a new hive in a temporary folder, handed to the programs through XDG_CONFIG_HOME.
// Windows: the real registry of the current user. `Software\Orvik` and the desktop's three
// wallpaper values are saved at the start, `Software\Orvik\Valtura` is cleared, and all of it is
// put back at the end. Tests using it must not run in parallel with each other there (CTest
// resource lock "valtura_user_registry").

#include "store/StoreBackend.h"
#include "tests/support/Process.h"

#include <memory>
#include <string>

namespace valtura::test {

class TUserStoreSandbox {
public:
  TUserStoreSandbox();
  TUserStoreSandbox(const TUserStoreSandbox&) = delete;
  TUserStoreSandbox& operator=(const TUserStoreSandbox&) = delete;
  ~TUserStoreSandbox();
  IStoreBackend& Backend();
  // What to add to the environment of a program that should use this store.
  const TEnvironment& Environment() const;
  // Where the store lives, as the programs name it in messages (the hive's file on Linux).
  std::string Location() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

} // namespace valtura::test
