/*
 * Wraps a store backend so that a callback runs after each successful value write or delete in one
 * of the keys of layout::WindowsKeys. OpenKey on the wrapper compares the path with those keys
 * and, on a match, wraps the opened key in THookedKey. THookedKey forwards each call to the real
 * key and calls the hook only when that call reports success. Every other call passes straight
 * through to the inner store.
 */
#include "store/WindowsKeyHook.h"

#include "store/ForwardingStore.h"
#include "store/Layout.h"
#include "text/Ascii.h"

namespace valtura {

namespace {

bool IsWindowsKey(std::string_view path) {
  std::vector<std::string_view> names;
  // A path that does not split names no Windows key.
  if (!SplitKeyPath(path, names))
    return false;
  for (const char* key : layout::WindowsKeys) {
    std::vector<std::string_view> keyNames;
    SplitKeyPath(key, keyNames);
    // Paths match when they have the same number of names and each pair is equal ignoring ASCII
    // case.
    if (names.size() == keyNames.size() &&
        std::equal(names.begin(), names.end(), keyNames.begin(), [](std::string_view a, std::string_view b) {
          return AsciiEqualNoCase(a, b);
        }))
      return true;
  }
  return false;
}

class THookedKey final : public TForwardingKey {
public:
  THookedKey(std::unique_ptr<IStoreKey> key, const TWindowsKeyHook& hook) : TForwardingKey(std::move(key)), Hook(hook) {}
  bool SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data,
                std::error_code& ec) override {
    const bool written = TForwardingKey::SetValue(name, kind, data, ec);
    if (written)
      Hook();
    return written;
  }
  bool DeleteValue(std::string_view name, std::error_code& ec) override {
    const bool deleted = TForwardingKey::DeleteValue(name, ec);
    if (deleted)
      Hook();
    return deleted;
  }

private:
  // Refers to the hook held by the THookedStore that opened this key, so the key must not outlive
  // that store.
  const TWindowsKeyHook& Hook;
};

class THookedStore final : public IStoreBackend {
public:
  THookedStore(std::unique_ptr<IStoreBackend> store, TWindowsKeyHook hook)
      : Store(std::move(store)), Hook(std::move(hook)) {}
  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override {
    std::unique_ptr<IStoreKey> key = Store->OpenKey(path, create, ec);
    if (key && IsWindowsKey(path))
      return std::make_unique<THookedKey>(std::move(key), Hook);
    return key;
  }
  bool DeleteKey(std::string_view path, std::error_code& ec) override { return Store->DeleteKey(path, ec); }
  std::string Location() const override { return Store->Location(); }
  std::error_code BeginWrites() override { return Store->BeginWrites(); }
  std::error_code EndWrites(bool keep) override { return Store->EndWrites(keep); }

private:
  std::unique_ptr<IStoreBackend> Store;
  TWindowsKeyHook Hook;
};

} // namespace

std::unique_ptr<IStoreBackend> WithWindowsKeyHook(std::unique_ptr<IStoreBackend> store, TWindowsKeyHook onWrite) {
  // Calling an empty std::function throws, so no wrapper is made for it.
  if (!onWrite)
    return store;
  return std::make_unique<THookedStore>(std::move(store), std::move(onWrite));
}

} // namespace valtura
