/*
 * TStore keeps one open key of a backend at a time, with its path for messages. It reads and
 * writes values there as registry data: strings as UTF-16LE with a closing zero, integers as four
 * little-endian bytes. The Try reads report failure through an error_code. The plain reads, writes
 * and lookups turn any failure into a thrown StoreError through Fail. Value calls need a key from
 * OpenKey first; without one they fail with the accessor's own "no key is open" code.
 */
#include "Store.h"

#include "Utf16.h"

#include <cstring>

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
      return "no key is open";
    default:
      return "unknown store error";
    }
  }
};

const TStoreCategory StoreCategory;
// std::error_category compares by address, so each of these codes must come from this one object.
std::error_code WrongKind() { return {1, StoreCategory}; }
std::error_code Absent() { return {2, StoreCategory}; }
std::error_code TooLong() { return {3, StoreCategory}; }
std::error_code NoKey() { return {4, StoreCategory}; }

} // namespace

bool TStore::OpenKey(std::string_view path, bool canCreate) {
  CloseKey();
  std::error_code ec;
  Key = Backend.OpenKey(path, canCreate, ec);
  if (ec) {
    // A malformed path names no key; a store that cannot be used at all is an error the caller
    // must see, not a key that happens to be absent.
    if (ec == std::errc::invalid_argument)
      return false;
    // Path is set before Fail so that the message names the key that could not be opened.
    Path = path;
    Fail(ec, "open key", {});
  }
  // A key that does not exist (no error and no key) returns false and leaves Path as it was.
  if (Key)
    Path = path;
  return Key != nullptr;
}

IStoreKey& TStore::OpenedKey(std::string_view operation, std::string_view name) {
  if (!Key)
    Fail(NoKey(), operation, name);
  return *Key;
}

void TStore::Fail(std::error_code ec, std::string_view operation, std::string_view name) const {
  std::string what = "cannot " + std::string(operation);
  // Value operations quote the name even when it is empty, giving cannot read value "" in the
  // message; key operations, passed no name, leave the quotes out.
  if (!name.empty() || operation.find("value") != std::string_view::npos)
    what += " \"" + std::string(name) + "\"";
  what += " in HKEY_CURRENT_USER\\" + Path;
  if (const std::string where = Backend.Location(); where != "HKEY_CURRENT_USER")
    what += " (" + where + ")";
  throw StoreError(ec, what);
}

bool TStore::TryReadString(std::string_view name, std::string& text, std::error_code& ec) {
  ec.clear();
  text.clear();
  if (!Key) {
    ec = NoKey();
    return false;
  }
  TRawValue value;
  if (!Key->QueryValue(name, value, ec))
    return !ec;
  if (value.Data.empty())
    return true;
  if (value.Kind != Kind::Sz && value.Kind != Kind::ExpandSz) {
    ec = WrongKind();
    return false;
  }
  // The registry keeps UTF-16 with a closing zero; the text is what stands before the first zero.
  std::u16string wide(value.Data.size() / 2, u'\0');
  std::memcpy(wide.data(), value.Data.data(), wide.size() * 2);
  if (const std::size_t zero = wide.find(u'\0'); zero != std::u16string::npos)
    wide.resize(zero);
  text = Utf16ToUtf8(wide);
  return true;
}

bool TStore::TryReadInteger(std::string_view name, std::int32_t& value, std::error_code& ec) {
  ec.clear();
  if (!Key) {
    ec = NoKey();
    return false;
  }
  TRawValue raw;
  if (!Key->QueryValue(name, raw, ec)) {
    // Unlike TryReadString, an absent integer is an error, so ReadInteger throws for it.
    if (!ec)
      ec = Absent();
    return false;
  }
  // Length is checked before kind, so an over-long value of another kind reports TooLong.
  if (raw.Data.size() > 4) {
    ec = TooLong();
    return false;
  }
  if (raw.Kind != Kind::Dword) {
    ec = WrongKind();
    return false;
  }
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < raw.Data.size(); ++i)
    bits |= std::uint32_t(raw.Data[i]) << (8 * i);
  value = static_cast<std::int32_t>(bits);
  return true;
}

std::string TStore::ReadString(std::string_view name) {
  std::string text;
  std::error_code ec;
  if (!TryReadString(name, text, ec))
    Fail(ec, "read value", name);
  return text;
}

std::int32_t TStore::ReadInteger(std::string_view name) {
  std::int32_t value = 0;
  std::error_code ec;
  if (!TryReadInteger(name, value, ec))
    Fail(ec, "read value", name);
  return value;
}

void TStore::WriteString(std::string_view name, std::string_view text) {
  IStoreKey& key = OpenedKey("write value", name);
  const std::u16string wide = Utf8ToUtf16(text);
  // The one extra zero unit is the closing zero the registry keeps.
  std::vector<std::uint8_t> data((wide.size() + 1) * 2, 0);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    data[2 * i] = static_cast<std::uint8_t>(wide[i] & 0xFF);
    data[2 * i + 1] = static_cast<std::uint8_t>(wide[i] >> 8);
  }
  std::error_code ec;
  if (!key.SetValue(name, Kind::Sz, data, ec))
    Fail(ec, "write value", name);
}

void TStore::WriteInteger(std::string_view name, std::int32_t value) {
  IStoreKey& key = OpenedKey("write value", name);
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t data[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  std::error_code ec;
  if (!key.SetValue(name, Kind::Dword, data, ec))
    Fail(ec, "write value", name);
}

// The error code is dropped: the caller sees only the backend's bool, and false when no key is
// open.
bool TStore::DeleteValue(std::string_view name) noexcept {
  if (!Key)
    return false;
  std::error_code ec;
  return Key->DeleteValue(name, ec);
}

bool TStore::ValueExists(std::string_view name) {
  IStoreKey& key = OpenedKey("look up value", name);
  TRawValue value;
  std::error_code ec;
  const bool found = key.QueryValue(name, value, ec);
  // An absent value returns false; only a query error throws.
  if (ec)
    Fail(ec, "look up value", name);
  return found;
}

bool TStore::DeleteKey(std::string_view path) noexcept {
  std::error_code ec;
  return Backend.DeleteKey(path, ec);
}

TKeyInfo TStore::GetKeyInfo() {
  IStoreKey& key = OpenedKey("count the entries of the key", {});
  TKeyInfo info;
  std::error_code ec;
  if (!key.CountEntries(info.NumSubKeys, info.NumValues, ec))
    Fail(ec, "count the entries of the key", {});
  return info;
}

} // namespace valtura
