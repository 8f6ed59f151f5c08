#pragma once
// The store accessor every program operation uses: one key open at a time, read and write with
// the registry's rules, errors as StoreError. It closes its key when it goes out of scope, also
// when an error passes.

#include "StoreBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace valtura {

struct TKeyInfo {
  std::size_t NumSubKeys = 0;
  std::size_t NumValues = 0;
};

class TStore {
public:
  explicit TStore(IStoreBackend& backend) : Backend(backend) {}
  TStore(const TStore&) = delete;
  TStore& operator=(const TStore&) = delete;
  ~TStore() = default;

  // True when the key is now open. Without `canCreate` an absent key gives false. Opens for
  // reading and writing, or reading alone when writing is refused. Throws StoreError when the
  // store itself fails (a damaged hive, a lock held past the wait).
  bool OpenKey(std::string_view path, bool canCreate);
  void CloseKey() noexcept { Key.reset(); }
  bool HasOpenKey() const { return Key != nullptr; }
  const std::string& CurrentPath() const { return Path; }

  // Absent or zero-length values read as "". The text ends at its first zero character. Throws
  // when the value is of another kind than string, or the store fails.
  std::string ReadString(std::string_view name);
  // Throw when the value is absent, longer than four bytes, or not of integer kind.
  std::int32_t ReadInteger(std::string_view name);
  bool ReadBool(std::string_view name) { return ReadInteger(name) != 0; }

  // Create or replace the value with that kind; throw when the store refuses.
  void WriteString(std::string_view name, std::string_view text);
  void WriteInteger(std::string_view name, std::int32_t value);
  void WriteBool(std::string_view name, bool value) { WriteInteger(name, value ? 1 : 0); }

  // False when the value was absent or could not be deleted; never throws for either.
  bool DeleteValue(std::string_view name) noexcept;
  bool ValueExists(std::string_view name);
  // Deletes `path` (relative to the root, not to the open key) with all its subkeys and values.
  bool DeleteKey(std::string_view path) noexcept;
  TKeyInfo GetKeyInfo();

  // The non-throwing form behind ReadString, for callers that keep a default on failure.
  bool TryReadString(std::string_view name, std::string& text, std::error_code& ec);
  bool TryReadInteger(std::string_view name, std::int32_t& value, std::error_code& ec);

private:
  IStoreKey& OpenedKey(std::string_view operation, std::string_view name);
  [[noreturn]] void Fail(std::error_code ec, std::string_view operation, std::string_view name) const;

  IStoreBackend& Backend;
  std::unique_ptr<IStoreKey> Key;
  std::string Path;
};

} // namespace valtura
