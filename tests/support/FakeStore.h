#pragma once
// An in-memory store for unit tests: keys and values as the registry keeps them, a log of every
// write in the order it reached the store, and faults on request.

#include "store/StoreBackend.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace valtura::test {

class TFakeStore final : public IStoreBackend {
public:
  struct TKeyData {
    std::vector<TRawValue> Values;
    bool ReadOnly = false;
  };

  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override;
  bool DeleteKey(std::string_view path, std::error_code& ec) override;
  std::string Location() const override { return "fake store"; }
  // A run of writes is not held back here (each write lands at once, as in the registry); the
  // fake notes where in the log each run ended and can refuse to keep it.
  std::error_code BeginWrites() override {
    ++RunsBegun;
    return {};
  }
  std::error_code EndWrites(bool keep) override {
    if (!keep) {
      ++RunsDropped;
      return {};
    }
    RunsKeptAt.push_back(Log.size());
    return FailingRunEnd;
  }

  // The key at `path` (made when missing), for setting up and looking at values.
  TKeyData& Key(std::string_view path);
  bool HasKey(std::string_view path) const;

  // Writes that succeeded, as "name=text" for strings and "name=#n" for integers, in order.
  // Tests may append their own entries (a fake desktop does) to check the order across seams.
  std::vector<std::string> Log;
  // Value names whose writes fail, and key paths whose opening fails with a store error.
  std::set<std::string> FailingWrites;
  std::set<std::string> FailingOpens;
  // How many runs of writes began and were dropped, the log's length when each was kept, and the
  // error that ending a kept run gives.
  int RunsBegun = 0;
  int RunsDropped = 0;
  std::vector<std::size_t> RunsKeptAt;
  std::error_code FailingRunEnd;
  // Counts the keys open right now, so a test can see that every path closes what it opened.
  int OpenKeys = 0;

private:
  std::map<std::string, TKeyData> Keys; // by lower-cased path without a closing "\"
};

// Helpers that write through the same encoding the accessor uses.
void PutString(TFakeStore::TKeyData& key, std::string_view name, std::string_view text);
void PutInteger(TFakeStore::TKeyData& key, std::string_view name, std::int32_t value);
// The text of a string value; "<absent>" or "<kind n>" for a value that is not a string.
std::string Describe(const TFakeStore::TKeyData& key, std::string_view name);

} // namespace valtura::test
