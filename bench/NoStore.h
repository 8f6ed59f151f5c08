#pragma once
// A settings store that holds nothing, for benchmarks that measure work without the store.

#include "store/StoreBackend.h"

namespace valtura::bench {

class TNoStore final : public IStoreBackend {
public:
  std::unique_ptr<IStoreKey> OpenKey(std::string_view, bool, std::error_code&) override { return nullptr; }
  bool DeleteKey(std::string_view, std::error_code&) override { return false; }
  std::string Location() const override { return "none"; }
};

} // namespace valtura::bench
