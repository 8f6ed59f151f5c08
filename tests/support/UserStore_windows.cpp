/*
 * Sandbox over the user's real Windows store. Construction copies OwnKey's whole tree and the
 * three desktop values, then deletes the program key. Destruction deletes OwnKey and writes the
 * copies back. Save and Restore walk the tree recursively through the store's key interface.
 * Environment stays empty, because programs already see this same store.
 */
#include "platform/UserStore.h"
#include "tests/support/UserStore.h"

#include <map>
#include <optional>

namespace valtura::test {

namespace {

constexpr const char* OwnKey = "Software\\Orvik";
constexpr const char* ProgramKey = "Software\\Orvik\\Valtura";
constexpr const char* DesktopKey = "Control Panel\\desktop";
constexpr const char* DesktopValues[] = {"Wallpaper", "TileWallpaper", "WallpaperStyle"};

struct TKeySnapshot {
  std::vector<TRawValue> Values;
  std::map<std::string, TKeySnapshot> Subkeys;
};

// Returns nothing when the key does not open, so a key that was missing stays missing after the
// restore. Listing errors leave the snapshot partial, and subkeys that no longer open are skipped.
std::optional<TKeySnapshot> Save(IStoreBackend& store, const std::string& path) {
  std::error_code ec;
  auto key = store.OpenKey(path, false, ec);
  if (!key)
    return std::nullopt;
  TKeySnapshot snapshot;
  key->ListValues(snapshot.Values, ec);
  std::vector<std::string> names;
  key->ListSubkeys(names, ec);
  for (const std::string& name : names)
    if (auto sub = Save(store, path + "\\" + name))
      snapshot.Subkeys.emplace(name, std::move(*sub));
  return snapshot;
}

// Each key is recreated even when it held no values, and parents are created before their subkeys.
void Restore(IStoreBackend& store, const std::string& path, const TKeySnapshot& snapshot) {
  std::error_code ec;
  if (auto key = store.OpenKey(path, true, ec))
    for (const TRawValue& value : snapshot.Values)
      key->SetValue(value.Name, value.Kind, value.Data, ec);
  for (const auto& [name, sub] : snapshot.Subkeys)
    Restore(store, path + "\\" + name, sub);
}

} // namespace

struct TUserStoreSandbox::TImpl {
  std::unique_ptr<IStoreBackend> Store = OpenUserStore();
  TEnvironment Environment;
  std::optional<TKeySnapshot> Own;
  // nullopt records a value that was absent, so the destructor deletes it instead of writing it.
  std::map<std::string, std::optional<TRawValue>> Desktop;
};

TUserStoreSandbox::TUserStoreSandbox() : Impl(std::make_unique<TImpl>()) {
  IStoreBackend& store = *Impl->Store;
  Impl->Own = Save(store, OwnKey);
  std::error_code ec;
  if (auto key = store.OpenKey(DesktopKey, false, ec)) {
    for (const char* name : DesktopValues) {
      TRawValue value;
      Impl->Desktop[name] = key->QueryValue(name, value, ec) ? std::optional(value) : std::nullopt;
    }
  }
  store.DeleteKey(ProgramKey, ec);
}

TUserStoreSandbox::~TUserStoreSandbox() {
  IStoreBackend& store = *Impl->Store;
  std::error_code ec;
  // Deleting OwnKey first means nothing the test added below it survives the restore.
  store.DeleteKey(OwnKey, ec);
  if (Impl->Own)
    Restore(store, OwnKey, *Impl->Own);
  if (auto key = store.OpenKey(DesktopKey, false, ec)) {
    for (const auto& [name, value] : Impl->Desktop) {
      if (value)
        key->SetValue(name, value->Kind, value->Data, ec);
      else
        key->DeleteValue(name, ec);
    }
  }
}

IStoreBackend& TUserStoreSandbox::Backend() { return *Impl->Store; }
const TEnvironment& TUserStoreSandbox::Environment() const { return Impl->Environment; }
std::string TUserStoreSandbox::Location() const { return "HKEY_CURRENT_USER"; }

} // namespace valtura::test
