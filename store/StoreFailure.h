#pragma once
// The words of every failed store operation, for the accessor's exceptions and for callers that
// show a failure without throwing.

#include "store/StoreBackend.h"

#include <optional>
#include <string_view>
#include <system_error>

namespace valtura {

// "cannot <operation>", the value's name in quotes when there is one, "in
// HKEY_CURRENT_USER\<key>", where the store lives when that is not the registry, and (in what())
// after ": " the reason.
StoreError StoreFailure(const IStoreBackend& store, std::string_view operation, std::string_view key,
                        std::error_code ec, std::optional<std::string_view> value = std::nullopt);

} // namespace valtura
