/*
 * Implements the store accessor over IStoreBackend and IStoreKey. Each read takes a raw value,
 * either from its own query or from a ReadAllValues listing, and converts it through AsString,
 * AsInteger or AsBool, so both paths keep the same rules. Writes encode the value, set it and
 * return the store's error code. The plain forms send any error through Fail, which throws
 * StoreFailure. TStore opens keys and tells an absent key (KeyAbsent) apart from a store that
 * fails.
 */
#include "store/Store.h"

#include "store/StoreFailure.h"
#include "store/StoreText.h"
#include "text/Ascii.h"

#include <algorithm>

namespace valtura {

namespace {

// The error codes the accessor raises itself. Their messages are the registry's own wording.
class TStoreCategory : public std::error_category {
public:
  const char* name() const noexcept override { return "valtura-store"; }
  std::string message(int code) const override {
    switch (code) {
    case 1:
      return "the value is of another kind";
    case 2:
      return "the value does not exist";
    case 3:
      return "the value is longer than four bytes";
    case 4:
      return "the key does not exist";
    default:
      return "unknown store error";
    }
  }
};

// std::error_code compares categories by address, so every code of this file must come from this
// one object for comparisons such as ec == KeyAbsent() to hold.
const TStoreCategory StoreCategory;
std::error_code WrongKind() { return {1, StoreCategory}; }
std::error_code Absent() { return {2, StoreCategory}; }
std::error_code TooLong() { return {3, StoreCategory}; }

} // namespace

// Kept outside the unnamed namespace because callers compare errors with it.
std::error_code KeyAbsent() { return {4, StoreCategory}; }

// A value operation with an empty name still names one (an empty optional value). GetKeyInfo
// passes no name and no "value" in its operation, so its message names no value.
void TStoreKey::Fail(std::error_code ec, std::string_view operation, std::string_view name) const {
  const bool named = !name.empty() || operation.find("value") != std::string_view::npos;
  throw StoreFailure(*Backend, operation, Path, ec, named ? std::optional(name) : std::nullopt);
}

namespace {

// The rules of every read, whether the value came from its own query or from a listing of the key:
// `value` is nullptr when it is absent or the store failed (`ec`).
TResult<std::string> AsString(const TRawValue* value, std::error_code ec) {
  // A store failure gives its error, but an absent value reads as "" without error.
  if (!value) {
    if (ec)
      return ec;
    return std::string();
  }
  // Zero-length data reads as "" before its kind is checked, so an empty Dword also reads as "".
  if (value->Data.empty())
    return std::string();
  if (!IsTextKind(value->Kind))
    return WrongKind();
  return DecodeStoreText(value->Data);
}

TResult<std::int32_t> AsInteger(const TRawValue* raw, std::error_code ec) {
  // Unlike a string, an absent integer is an error (Absent()).
  if (!raw)
    return ec ? ec : Absent();
  // Length is checked before kind: an eight-byte Qword fails with TooLong, not WrongKind.
  if (raw->Data.size() > 4)
    return TooLong();
  if (raw->Kind != Kind::Dword)
    return WrongKind();
  return *DecodeStoreInteger(raw->Data);
}

TResult<bool> AsBool(TResult<std::int32_t> value) {
  if (!value)
    return value.Error();
  // Any non-zero integer is true, for example 2; errors pass through unchanged.
  return value.Value() != 0;
}

// The pointer returned points into the caller's `value`, so that buffer must outlive it.
const TRawValue* Query(IStoreKey& key, std::string_view name, TRawValue& value, std::error_code& ec) {
  return key.QueryValue(name, value, ec) ? &value : nullptr;
}

// UTF-8 bytes of non-ASCII characters all lie at 0x80 or above.
bool IsAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

TResult<std::string> TStoreKey::TryReadString(std::string_view name) const {
  TRawValue value;
  std::error_code ec;
  const TRawValue* found = Query(*Key, name, value, ec);
  return AsString(found, ec);
}

TResult<std::int32_t> TStoreKey::TryReadInteger(std::string_view name) const {
  TRawValue raw;
  std::error_code ec;
  const TRawValue* found = Query(*Key, name, raw, ec);
  return AsInteger(found, ec);
}

TResult<bool> TStoreKey::TryReadBool(std::string_view name) const { return AsBool(TryReadInteger(name)); }

TKeyValues TStoreKey::ReadAllValues() const {
  TKeyValues all(*Key);
  std::vector<TRawValue> values;
  std::error_code ec;
  // When the listing fails, AskKeyOnMiss keeps its default of true and Values stays empty, so
  // every read asks the key.
  if (!Key->ListValues(values, ec) || ec)
    return all;
  all.AskKeyOnMiss = false;
  all.Values.reserve(values.size());
  for (TRawValue& value : values) {
    if (!IsAscii(value.Name))
      all.AskKeyOnMiss = true;
    // Of two names that differ only in ASCII case, try_emplace keeps the first one listed.
    all.Values.try_emplace(AsciiLower(value.Name), std::move(value));
  }
  return all;
}

const TRawValue* TKeyValues::Find(std::string_view name, TRawValue& fetched, std::error_code& ec) const {
  // Cleared so that a hit in the listing carries no stale error.
  ec.clear();
  if (const auto found = Values.find(AsciiLower(name)); found != Values.end())
    return &found->second;
  // A name outside ASCII may match one of the listed names by the store's own folding.
  return AskKeyOnMiss || !IsAscii(name) ? Query(*Key, name, fetched, ec) : nullptr;
}

TResult<std::string> TKeyValues::TryReadString(std::string_view name) const {
  TRawValue fetched;
  std::error_code ec;
  // `fetched` lives in this frame because Find may return a pointer into it.
  const TRawValue* found = Find(name, fetched, ec);
  return AsString(found, ec);
}

TResult<std::int32_t> TKeyValues::TryReadInteger(std::string_view name) const {
  TRawValue fetched;
  std::error_code ec;
  const TRawValue* found = Find(name, fetched, ec);
  return AsInteger(found, ec);
}

TResult<bool> TKeyValues::TryReadBool(std::string_view name) const { return AsBool(TryReadInteger(name)); }

std::string TStoreKey::ReadString(std::string_view name) const {
  TResult<std::string> text = TryReadString(name);
  // Fail never returns, so Value() is reached only on success.
  if (!text)
    Fail(text.Error(), "read value", name);
  return std::move(text).Value();
}

std::int32_t TStoreKey::ReadInteger(std::string_view name) const {
  const TResult<std::int32_t> value = TryReadInteger(name);
  if (!value)
    Fail(value.Error(), "read value", name);
  return value.Value();
}

namespace {

std::error_code SetValue(IStoreKey& key, std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data) {
  std::error_code ec;
  key.SetValue(name, kind, data, ec);
  return ec;
}

} // namespace

std::error_code TStoreKey::TryWriteString(std::string_view name, std::string_view text) {
  return SetValue(*Key, name, Kind::Sz, EncodeStoreText(text));
}

void TStoreKey::WriteString(std::string_view name, std::string_view text) {
  if (const std::error_code ec = TryWriteString(name, text))
    Fail(ec, "write value", name);
}

std::error_code TStoreKey::TryWriteInteger(std::string_view name, std::int32_t value) {
  return SetValue(*Key, name, Kind::Dword, EncodeStoreInteger(value));
}

void TStoreKey::WriteInteger(std::string_view name, std::int32_t value) {
  if (const std::error_code ec = TryWriteInteger(name, value))
    Fail(ec, "write value", name);
}

// The error is dropped: an absent value and a refused delete both give false.
bool TStoreKey::DeleteValue(std::string_view name) noexcept {
  std::error_code ec;
  return Key->DeleteValue(name, ec);
}

TResult<bool> TStoreKey::TryValueExists(std::string_view name) const {
  TRawValue value;
  std::error_code ec;
  // The whole value is read just to test that it exists; a store failure becomes the error, and an
  // absent value gives false.
  const bool found = Key->QueryValue(name, value, ec);
  if (ec)
    return ec;
  return found;
}

bool TStoreKey::ValueExists(std::string_view name) const {
  const TResult<bool> found = TryValueExists(name);
  if (!found)
    Fail(found.Error(), "look up value", name);
  return found.Value();
}

TKeyInfo TStoreKey::GetKeyInfo() const {
  TKeyInfo info;
  std::error_code ec;
  if (!Key->CountEntries(info.NumSubKeys, info.NumValues, ec))
    Fail(ec, "count the entries of the key", {});
  return info;
}

TResult<TStoreKey> TStore::TryOpenKey(std::string_view path, bool canCreate) const {
  std::error_code ec;
  std::unique_ptr<IStoreKey> key = Backend.OpenKey(path, canCreate, ec);
  // The error is checked first; a null key without error means the key is absent.
  if (ec)
    return ec;
  if (!key)
    return KeyAbsent();
  return TStoreKey(std::move(key), std::string(path), Backend);
}

std::optional<TStoreKey> TStore::OpenKey(std::string_view path, bool canCreate) const {
  TResult<TStoreKey> key = TryOpenKey(path, canCreate);
  if (key)
    return std::move(key).Value();
  // An absent key or a malformed path names no key; a store that cannot be used at all is an error
  // the caller must see, not a key that happens to be absent.
  const std::error_code ec = key.Error();
  if (ec == KeyAbsent() || ec == std::errc::invalid_argument)
    return std::nullopt;
  // Any other error, such as a damaged store, reaches the caller as StoreFailure.
  throw StoreFailure(Backend, "open key", path, ec);
}

bool TStore::DeleteKey(std::string_view path) noexcept {
  // The error is dropped, so an absent key and a refused delete both give false.
  std::error_code ec;
  return Backend.DeleteKey(path, ec);
}

} // namespace valtura
