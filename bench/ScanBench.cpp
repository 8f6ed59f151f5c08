// Searching one folder of 10,000 bitmaps into a source list sorted by name, against a bare
// listing of the same folder (read the names, sort them) in the same run.

#include "bench/NoStore.h"
#include "selection/Catalogue.h"
#include "tests/support/FileTree.h"
#include "tests/support/TestEnv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace valtura {
namespace {

constexpr int FileCount = 10000;

// Store without a sequence: the search alone is measured.
using TEmptyStore = bench::TNoStore;

const test::TTempDir& Folder() {
  static const auto folder = [] {
    auto dir = std::make_unique<test::TTempDir>();
    const auto paths = NativePathRules();
    for (int i = 0; i < FileCount; ++i) {
      // Mixed case and days, in no particular order, as a real picture folder has them.
      const int n = (i * 7919) % FileCount;
      const std::string name = (n % 3 ? "Bild " : "foto_") + std::to_string(n) + (n % 5 ? ".bmp" : ".BMP");
      test::MakeFile(dir->Path() + paths->Separator() + name, 64, {2000 + n % 25, 1 + n % 12, 1 + n % 28});
    }
    return dir;
  }();
  return *folder;
}

void BareListing(benchmark::State& state) {
  const std::string path = Folder().Path();
  for (auto _ : state) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(path))
      names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
  }
  state.counters["files"] = FileCount;
}

void ScanDirectoriesSortedByName(benchmark::State& state) {
  const std::string path = Folder().Path();
  TEmptyStore store;
  const auto files = NativeFileFacts();
  const auto paths = NativePathRules();
  const auto locale = UserLocale();
  std::size_t added = 0;
  for (auto _ : state) {
    TCatalogue catalogue(store, *files, *paths, *locale);
    catalogue.SearchDirList = {path};
    catalogue.SourceList.SetPlacementRule(SortByName);
    catalogue.ScanDirectories();
    added = catalogue.SourceList.Count();
    benchmark::DoNotOptimize(added);
  }
  if (added != FileCount)
    state.SkipWithError("not every file was catalogued");
  state.counters["files"] = static_cast<double>(added);
}

BENCHMARK(BareListing)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanDirectoriesSortedByName)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace valtura

BENCHMARK_MAIN();
