/*
 * Splits a "\"-separated key path into names that view into `path`'s text, so they stay valid only
 * while that text lives.
 */
#include "store/StoreBackend.h"

namespace valtura {

bool SplitKeyPath(std::string_view path, std::vector<std::string_view>& names) {
  names.clear();
  if (!path.empty() && path.back() == '\\')
    path.remove_suffix(1);
  if (path.empty())
    return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    const std::string_view name = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    // "\a" gives an empty first name and fails; names then keeps what was pushed before.
    if (name.empty())
      return false;
    names.push_back(name);
    if (end == std::string_view::npos)
      return true;
    start = end + 1;
  }
}

} // namespace valtura
