#include "DesktopBackend.h"

namespace valtura {

std::vector<std::unique_ptr<IDesktopBackend>> MakeDesktopBackends() {
  std::vector<std::unique_ptr<IDesktopBackend>> backends;
  return backends;
}

} // namespace valtura
