// The directory search alone, as a whole program: the one folder given searched into a source
// list kept sorted by name, as the selection window's start-up does. The yardstick of
// bench/valtsel-startup.sh.

#include "selection/Catalogue.h"

#include <cstdio>

namespace {

class TNoStore : public valtura::IStoreBackend {
public:
  std::unique_ptr<valtura::IStoreKey> OpenKey(std::string_view, bool, std::error_code&) override { return nullptr; }
  bool DeleteKey(std::string_view, std::error_code&) override { return false; }
  std::string Location() const override { return "none"; }
};

} // namespace

int main(int argc, char** argv) {
  using namespace valtura;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  TNoStore store;
  const auto files = NativeFileFacts();
  const auto paths = NativePathRules();
  const auto locale = UserLocale();
  TCatalogue catalogue(store, *files, *paths, *locale);
  catalogue.SourceList.SetPlacementRule(SortByName);
  catalogue.SearchDirList = {argv[1]};
  catalogue.ScanDirectories();
  return catalogue.SourceList.Count() == 0 ? 1 : 0;
}
