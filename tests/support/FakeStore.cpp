/*
 * Implements the in-memory store behind TFakeStore. OpenKey normalises the path, consults
 * FailingOpens, and hands out a TFakeKey bound by reference to the map entry for that path. Each
 * value write goes through SetValue, which refuses read-only keys and listed names, replaces or
 * appends the value, and records the result in Log. PutString and PutInteger fill keys directly
 * for setting up tests, while Describe reads them back for checking.
 */
#include "tests/support/FakeStore.h"

#include "store/StoreText.h"
#include "text/Ascii.h"

#include <algorithm>

namespace valtura::test {

namespace {

// Keys are matched in this form, so "Software\Foo\" and "software\foo" both become "software\foo".
std::string Normal(std::string_view path) {
  if (!path.empty() && path.back() == '\\')
    path.remove_suffix(1);
  return AsciiLower(path);
}

// Gives the first value whose name matches without regard to ASCII case; the pointer is valid only
// until Values is next resized.
TRawValue* Find(TFakeStore::TKeyData& key, std::string_view name) {
  for (TRawValue& value : key.Values)
    if (AsciiEqualNoCase(value.Name, name))
      return &value;
  return nullptr;
}

std::error_code Refused() { return std::make_error_code(std::errc::permission_denied); }

class TFakeKey final : public IStoreKey {
public:
  // OpenKeys rises here and falls in the destructor, so it counts the TFakeKey objects alive. Data
  // refers into the store's map, which stays valid across later inserts but not after DeleteKey
  // erases that path.
  TFakeKey(TFakeStore& store, TFakeStore::TKeyData& data) : Store(store), Data(data) { ++Store.OpenKeys; }
  ~TFakeKey() override { --Store.OpenKeys; }
  bool Writable() const override { return !Data.ReadOnly; }
  bool QueryValue(std::string_view name, TRawValue& out, std::error_code& ec) override {
    ec.clear();
    if (const TRawValue* value = Find(Data, name)) {
      out = *value;
      return true;
    }
    return false;
  }
  bool SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> bytes,
                std::error_code& ec) override {
    ec.clear();
    // FailingWrites is matched by the exact spelling of the name, unlike Find; a refused write
    // changes neither the value nor Log.
    if (Data.ReadOnly || Store.FailingWrites.count(std::string(name))) {
      ec = Refused();
      return false;
    }
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (TRawValue* value = Find(Data, name)) {
      value->Kind = kind;
      value->Data = copy;
    } else {
      Data.Values.push_back({std::string(name), kind, copy});
    }
    std::string entry = std::string(name) + "=";
    // A four-byte integer logs as, say, "Size=#42"; any other value is logged as decoded text.
    if (kind == Kind::Dword && copy.size() == 4)
      entry += "#" + std::to_string(*DecodeStoreInteger(copy));
    else
      entry += DecodeStoreText(copy);
    Store.Log.push_back(entry);
    return true;
  }
  // An absent value gives false with no error, and deletions are never logged.
  bool DeleteValue(std::string_view name, std::error_code& ec) override {
    ec.clear();
    const auto it = std::find_if(Data.Values.begin(), Data.Values.end(),
                                 [&](const TRawValue& v) { return AsciiEqualNoCase(v.Name, name); });
    if (it == Data.Values.end())
      return false;
    Data.Values.erase(it);
    return true;
  }
  // Keys are a flat map by full path, so no key reports subkeys.
  bool ListSubkeys(std::vector<std::string>& names, std::error_code& ec) override {
    ec.clear();
    names.clear();
    return true;
  }
  bool ListValues(std::vector<TRawValue>& values, std::error_code& ec) override {
    ec.clear();
    values = Data.Values;
    return true;
  }
  bool CountEntries(std::size_t& subkeys, std::size_t& values, std::error_code& ec) override {
    ec.clear();
    subkeys = 0;
    values = Data.Values.size();
    return true;
  }

private:
  TFakeStore& Store;
  TFakeStore::TKeyData& Data;
};

} // namespace

std::unique_ptr<IStoreKey> TFakeStore::OpenKey(std::string_view path, bool create, std::error_code& ec) {
  ec.clear();
  const std::string normal = Normal(path);
  // Listed paths fail even when the key exists, with an I/O error rather than the permission error
  // of a refused write.
  for (const std::string& failing : FailingOpens)
    if (Normal(failing) == normal) {
      ec = std::make_error_code(std::errc::io_error);
      return nullptr;
    }
  auto it = Keys.find(normal);
  if (it == Keys.end()) {
    // A missing key without `create` gives null with `ec` clear, so "not there" differs from a
    // failure.
    if (!create)
      return nullptr;
    it = Keys.emplace(normal, TKeyData{}).first;
  }
  return std::make_unique<TFakeKey>(*this, it->second);
}

bool TFakeStore::DeleteKey(std::string_view path, std::error_code& ec) {
  ec.clear();
  return Keys.erase(Normal(path)) > 0;
}

TFakeStore::TKeyData& TFakeStore::Key(std::string_view path) { return Keys[Normal(path)]; }

bool TFakeStore::HasKey(std::string_view path) const { return Keys.count(Normal(path)) > 0; }

// Writes straight into the key, bypassing Log and FailingWrites; a replaced value takes the new
// spelling of `name`.
void PutString(TFakeStore::TKeyData& key, std::string_view name, std::string_view text) {
  const std::vector<std::uint8_t> data = EncodeStoreText(text);
  if (TRawValue* value = Find(key, name))
    *value = {std::string(name), Kind::Sz, data};
  else
    key.Values.push_back({std::string(name), Kind::Sz, data});
}

void PutInteger(TFakeStore::TKeyData& key, std::string_view name, std::int32_t value) {
  const auto bytes = EncodeStoreInteger(value);
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  if (TRawValue* existing = Find(key, name))
    *existing = {std::string(name), Kind::Dword, data};
  else
    key.Values.push_back({std::string(name), Kind::Dword, data});
}

std::string Describe(const TFakeStore::TKeyData& key, std::string_view name) {
  // The cast only reuses Find; nothing is written.
  const TRawValue* value = Find(const_cast<TFakeStore::TKeyData&>(key), name);
  if (!value)
    return "<absent>";
  if (value->Kind != Kind::Sz)
    return "<kind " + std::to_string(value->Kind) + ">";
  return DecodeStoreText(value->Data);
}

} // namespace valtura::test
