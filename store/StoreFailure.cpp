/*
 * Builds the StoreError for a failed store operation: "cannot" and the operation, the value's name
 * in quotes when given, the key under HKEY_CURRENT_USER, and the backend's location when it is not
 * the registry.
 */
#include "store/StoreFailure.h"

#include <string>

namespace valtura {

StoreError StoreFailure(const IStoreBackend& store, std::string_view operation, std::string_view key,
                        std::error_code ec, std::optional<std::string_view> value) {
  std::string what = "cannot " + std::string(operation);
  if (value)
    what += " \"" + std::string(*value) + "\"";
  what += " in HKEY_CURRENT_USER\\" + std::string(key);
  if (const std::string where = store.Location(); where != "HKEY_CURRENT_USER")
    what += " (" + where + ")";
  return StoreError(ec, what);
}

} // namespace valtura
