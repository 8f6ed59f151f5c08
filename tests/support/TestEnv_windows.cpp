/*
 * Windows test environment: a uniquely named temporary folder, and the user's real store with a
 * per-process root key deleted before and after use.
 */
#include "platform/UserStore.h"
#include "tests/support/TestEnv.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace valtura::test {

TTempDir::TTempDir() {
  const auto base = std::filesystem::temp_directory_path();
  // Names start from the tick count mixed with the process id and count up. An existing folder
  // makes create_directory return false with no error, so the next number is tried.
  for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n) {
    const auto candidate = base / ("valtura-test-" + std::to_string(n));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      Dir = candidate.string();
      return;
    }
    if (ec)
      throw std::runtime_error("cannot make a temporary folder: " + ec.message());
  }
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
}

TTestStore::TTestStore() : Store(OpenUserStore()) {
  RootKey = "Software\\ValturaTest-" + std::to_string(GetCurrentProcessId());
  std::error_code ec;
  Store->DeleteKey(RootKey, ec);
}

TTestStore::~TTestStore() {
  std::error_code ec;
  Store->DeleteKey(RootKey, ec);
}

} // namespace valtura::test
