/*
 * Linux test environment: a mkdtemp folder that is removed recursively on destruction, and a store
 * that is a hive file inside its own temporary folder, with a root key named after the process id.
 */
#include "tests/support/TestEnv.h"

#include "platform/Hive.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace valtura::test {

TTempDir::TTempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/valtura-test-XXXXXX";
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary folder");
  Dir = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
}

TTestStore::TTestStore() : Dir(std::make_unique<TTempDir>()) {
  Store = OpenHive(Dir->Path() + "/valtura/registry.db");
  RootKey = "Software\\ValturaTest-" + std::to_string(getpid());
}

TTestStore::~TTestStore() = default;

} // namespace valtura::test
