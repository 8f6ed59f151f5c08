#pragma once
// The programs open their keys at the paths of store/Layout.h. A test (or a benchmark) hands them
// this store instead, which takes every path as one below a key of its own, so the programs' code
// runs unchanged while nothing of the user's keys is read or written.

#include "store/StoreBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace valtura::test {

// `store` with every key path rewritten to lie below `root` (a key path without a closing "\"):
// the key "A\B" of this store is "<root>\A\B" of `store`. Borrows `store`, which must outlive it.
class TRootedStore final : public IStoreBackend {
public:
  TRootedStore(IStoreBackend& store, std::string root) : Store(store), Root(std::move(root)) {}

  // The path in the wrapped store of this store's `path`.
  std::string Below(std::string_view path) const;

  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override {
    return Store.OpenKey(Below(path), create, ec);
  }
  bool DeleteKey(std::string_view path, std::error_code& ec) override { return Store.DeleteKey(Below(path), ec); }
  std::string Location() const override { return Store.Location(); }
  std::error_code BeginWrites() override { return Store.BeginWrites(); }
  std::error_code EndWrites(bool keep) override { return Store.EndWrites(keep); }

private:
  IStoreBackend& Store;
  std::string Root;
};

} // namespace valtura::test
