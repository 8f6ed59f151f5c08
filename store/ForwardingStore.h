/*
 * Passes every call of the key and store interfaces unchanged to a wrapped instance, results and
 * error codes included, so a subclass overrides only what it alters. The key wrapper owns its key;
 * the store wrapper borrows its store. OpenKey hands back the wrapped store's key as it is, so
 * keys come back unwrapped unless a subclass wraps them in TForwardingKey itself.
 */
#pragma once
// A key and a store that hand every call to the ones they wrap, so that a wrapper overrides only
// the calls it changes.

#include "store/StoreBackend.h"

#include <memory>
#include <utility>

namespace valtura {

class TForwardingKey : public IStoreKey {
public:
  // Every call dereferences the key without a check, so it must not be null; the wrapper owns it
  // from here on.
  explicit TForwardingKey(std::unique_ptr<IStoreKey> key) : Key(std::move(key)) {}
  bool Writable() const override { return Key->Writable(); }
  bool QueryValue(std::string_view name, TRawValue& out, std::error_code& ec) override {
    return Key->QueryValue(name, out, ec);
  }
  bool SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data,
                std::error_code& ec) override {
    return Key->SetValue(name, kind, data, ec);
  }
  bool DeleteValue(std::string_view name, std::error_code& ec) override { return Key->DeleteValue(name, ec); }
  bool ListSubkeys(std::vector<std::string>& names, std::error_code& ec) override {
    return Key->ListSubkeys(names, ec);
  }
  bool ListValues(std::vector<TRawValue>& values, std::error_code& ec) override {
    return Key->ListValues(values, ec);
  }
  bool CountEntries(std::size_t& subkeys, std::size_t& values, std::error_code& ec) override {
    return Key->CountEntries(subkeys, values, ec);
  }

private:
  std::unique_ptr<IStoreKey> Key;
};

// Borrows the store it wraps, which must outlive it.
class TForwardingStore : public IStoreBackend {
public:
  explicit TForwardingStore(IStoreBackend& store) : Store(store) {}
  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override {
    return Store.OpenKey(path, create, ec);
  }
  bool DeleteKey(std::string_view path, std::error_code& ec) override { return Store.DeleteKey(path, ec); }
  std::string Location() const override { return Store.Location(); }
  std::error_code BeginWrites() override { return Store.BeginWrites(); }
  std::error_code EndWrites(bool keep) override { return Store.EndWrites(keep); }

private:
  IStoreBackend& Store;
};

} // namespace valtura
