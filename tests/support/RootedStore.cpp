#include "tests/support/RootedStore.h"

namespace valtura::test {

std::string TRootedStore::Below(std::string_view path) const {
  // An empty path is the root itself; any other is joined as it stands, so a path the wrapped
  // store refuses ("\A", "A\\B") is refused here too.
  if (path.empty())
    return Root;
  std::string below = Root;
  below += '\\';
  below += path;
  return below;
}

} // namespace valtura::test
