#pragma once
// What the tests need of the platform: a store to work in and a temporary folder.

#include "store/Store.h"
#include "store/StoreBackend.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace valtura::test {

// A folder that exists for the life of the object and is removed with everything in it.
class TTempDir {
public:
  TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir();
  // The folder's path, without a closing separator.
  const std::string& Path() const { return Dir; }

private:
  std::string Dir;
};

// The store the shared suite runs against: a hive in a temporary folder on Linux; the real
// registry of the current user on Windows, where everything happens below `Root()`, which is
// deleted at the end.
class TTestStore {
public:
  TTestStore();
  TTestStore(const TTestStore&) = delete;
  TTestStore& operator=(const TTestStore&) = delete;
  ~TTestStore();
  IStoreBackend& Backend() { return *Store; }
  // A key path below `Software` that belongs to this test alone (no closing "\").
  const std::string& Root() const { return RootKey; }

private:
  std::unique_ptr<TTempDir> Dir;
  std::unique_ptr<IStoreBackend> Store;
  std::string RootKey;
};

// The key at `path`, for setting a test up or looking at what it left; throws (failing the test)
// when the key does not open.
inline TStoreKey MustOpen(IStoreBackend& store, std::string_view path, bool create = true) {
  std::optional<TStoreKey> key = TStore(store).OpenKey(path, create);
  if (!key)
    throw std::runtime_error("the key " + std::string(path) + " does not open");
  return std::move(*key);
}

} // namespace valtura::test
