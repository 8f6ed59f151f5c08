#pragma once
// The store accessor every program operation uses: TStore opens keys, and each open key is a
// TStoreKey of its own that reads and writes with the registry's rules and closes the key when it
// goes out of scope, also when an error passes.
//
// Each operation comes in two forms. The Try form never throws: a read gives a TResult that
// holds the value or says why there is none, for callers that keep a default. The plain form
// throws StoreError (naming the value, the key and where the store lives) for callers that let
// the failure reach the user.

#include "result/Result.h"
#include "store/StoreBackend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace valtura {

// The error of a key that does not exist, opened without creating it.
std::error_code KeyAbsent();

class TStoreKey;

// Every value of one key, taken in one pass for a reader of many of them: each read gives what
// the key's own read of that name gives (the same rules, the same failures). Lives no longer than
// the key it was taken from.
class TKeyValues {
public:
  [[nodiscard]] TResult<std::string> TryReadString(std::string_view name) const;
  [[nodiscard]] TResult<std::int32_t> TryReadInteger(std::string_view name) const;
  [[nodiscard]] TResult<bool> TryReadBool(std::string_view name) const;

private:
  friend class TStoreKey;
  explicit TKeyValues(IStoreKey& key) : Key(&key) {}
  // The value of that name, nullptr when it is absent or the store failed (then with `ec` set).
  // `fetched` holds a value the key had to be asked for.
  const TRawValue* Find(std::string_view name, TRawValue& fetched, std::error_code& ec) const;

  IStoreKey* Key;
  // By name with its ASCII letters in lower case.
  std::unordered_map<std::string, TRawValue> Values;
  // The key could not be listed, or holds a name outside ASCII, which the store may fold by rules
  // of its own: a name not found here is asked of the key.
  bool AskKeyOnMiss = true;
};

struct TKeyInfo {
  std::size_t NumSubKeys = 0;
  std::size_t NumValues = 0;
};

class TStoreKey {
public:
  TStoreKey(TStoreKey&&) noexcept = default;
  TStoreKey& operator=(TStoreKey&&) noexcept = default;
  ~TStoreKey() = default;

  // Absent or zero-length values read as "". The text ends at its first zero character. Fails
  // when the value is of another kind than string, or the store fails.
  [[nodiscard]] TResult<std::string> TryReadString(std::string_view name) const;
  [[nodiscard]] std::string ReadString(std::string_view name) const;
  // Fail when the value is absent, longer than four bytes, or not of integer kind.
  [[nodiscard]] TResult<std::int32_t> TryReadInteger(std::string_view name) const;
  [[nodiscard]] std::int32_t ReadInteger(std::string_view name) const;
  [[nodiscard]] TResult<bool> TryReadBool(std::string_view name) const;
  [[nodiscard]] bool ReadBool(std::string_view name) const { return ReadInteger(name) != 0; }
  // Every value at once, for a reader of many: one listing of the key rather than a read per
  // name. Never fails: where the listing does, the reads ask the key name by name.
  [[nodiscard]] TKeyValues ReadAllValues() const;

  // Create or replace the value with that kind; the Try forms return the store's refusal.
  [[nodiscard]] std::error_code TryWriteString(std::string_view name, std::string_view text);
  void WriteString(std::string_view name, std::string_view text);
  [[nodiscard]] std::error_code TryWriteInteger(std::string_view name, std::int32_t value);
  void WriteInteger(std::string_view name, std::int32_t value);
  [[nodiscard]] std::error_code TryWriteBool(std::string_view name, bool value) {
    return TryWriteInteger(name, value ? 1 : 0);
  }
  void WriteBool(std::string_view name, bool value) { WriteInteger(name, value ? 1 : 0); }

  // False when the value was absent or could not be deleted; never throws for either.
  bool DeleteValue(std::string_view name) noexcept;
  // The plain form throws when the store fails.
  [[nodiscard]] TResult<bool> TryValueExists(std::string_view name) const;
  [[nodiscard]] bool ValueExists(std::string_view name) const;
  [[nodiscard]] TKeyInfo GetKeyInfo() const;

private:
  friend class TStore;
  TStoreKey(std::unique_ptr<IStoreKey> key, std::string path, const IStoreBackend& backend)
      : Key(std::move(key)), Path(std::move(path)), Backend(&backend) {}
  [[noreturn]] void Fail(std::error_code ec, std::string_view operation, std::string_view name) const;

  std::unique_ptr<IStoreKey> Key;
  std::string Path;
  const IStoreBackend* Backend;
};

class TStore {
public:
  explicit TStore(IStoreBackend& backend) : Backend(backend) {}

  // The key at `path`, for reading and writing, or reading alone when writing is refused. Without
  // `canCreate` an absent key fails with KeyAbsent(); a malformed path with
  // std::errc::invalid_argument.
  [[nodiscard]] TResult<TStoreKey> TryOpenKey(std::string_view path, bool canCreate) const;
  // As TryOpenKey, but an absent key or a malformed path gives nullopt, and a store that cannot
  // be used at all (a damaged hive, a lock held past the wait) throws StoreError.
  [[nodiscard]] std::optional<TStoreKey> OpenKey(std::string_view path, bool canCreate) const;

  // Deletes `path` with all its subkeys and values; false when it was absent or the store refused.
  bool DeleteKey(std::string_view path) noexcept;

private:
  IStoreBackend& Backend;
};

// A run of writes that lands whole or not at all where the store can (IStoreBackend::BeginWrites):
// dropped unless committed.
class TStoreWrites {
public:
  explicit TStoreWrites(IStoreBackend& backend)
      : Backend(backend), Error(backend.BeginWrites()), Ended(static_cast<bool>(Error)) {}
  TStoreWrites(const TStoreWrites&) = delete;
  TStoreWrites& operator=(const TStoreWrites&) = delete;
  ~TStoreWrites() {
    if (!Ended)
      Backend.EndWrites(false);
  }
  // Why the run could not begin; empty when it did.
  std::error_code BeginError() const { return Error; }
  [[nodiscard]] std::error_code Commit() {
    if (Ended)
      return Error;
    Ended = true;
    return Backend.EndWrites(true);
  }

private:
  IStoreBackend& Backend;
  std::error_code Error;
  bool Ended;
};

} // namespace valtura
