// A click on a column header of the selection window's source list, until the list is drawn in
// its new order, against sorting the same entries with the comparison rules alone. Both alternate
// between the name and the file length, so that every click sorts. Runs on the offscreen platform
// unless another is asked for.

#include "bench/NoStore.h"
#include "selection/SetupDlg.h"
#include "views/qt/DualListDlgView.h"
#include "tests/selection/DualListSetup.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace valtura {
namespace {

using bench::TNoStore;

// Pictures as a folder of photographs has them: names, sizes, lengths and days all mixed.
std::vector<TImageEntry> Pictures(std::size_t count, const IUserLocale& locale) {
  std::mt19937 random(7);
  std::vector<TImageEntry> entries(count);
  for (TImageEntry& entry : entries) {
    const auto n = random();
    entry.Name = (n % 3 ? "Bild " : "foto_") + std::to_string(n % 1000003) + (n % 5 ? ".bmp" : ".BMP");
    entry.Columns = {std::to_string(16 + n % 2000) + "x" + std::to_string(16 + n / 7 % 1500), "24bit",
                     std::to_string(1000 + random() % 9000000),
                     locale.FormatShortDate({2000 + static_cast<int>(n % 25), 1 + static_cast<int>(n % 12),
                                             1 + static_cast<int>(n % 28)}),
                     "/home/user/Bilder/", "   "};
  }
  return entries;
}

constexpr int Columns[] = {0, 3};

void ColumnClickInWindow(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TNoStore store;
  const auto files = NativeFileFacts();
  const auto paths = NativePathRules();
  const auto locale = UserLocale();
  TDualListDlg presenter(TSetupEnv{store, *files, *paths, *locale}, TLanguage::German);
  TDualListDlgView view(presenter);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) {
    state.SkipWithError("the window did not appear");
    return;
  }
  const std::vector<TEntryId> ids = test::TDualListSetup::AddUnlisted(presenter, Pictures(count, *locale));
  presenter.SrcListColumnClick(0);
  test::TDualListSetup::Refill(presenter, ids, {});
  QCoreApplication::processEvents();

  QHeaderView* header = view.SrcList->header();
  int click = 1;
  for (auto _ : state) {
    const int column = Columns[click++ % 2];
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // The delayed layout and the painting of the new order.
    QCoreApplication::processEvents();
  }
  if (presenter.SrcSortRule() != SortRuleForColumn(Columns[(click - 1) % 2]))
    state.SkipWithError("the clicks did not reach the list");
  state.SetComplexityN(state.range(0));
}

void SortWithTheRulesAlone(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto locale = UserLocale();
  const std::vector<TImageEntry> entries = Pictures(count, *locale);
  std::vector<const TImageEntry*> rows;
  for (const TImageEntry& entry : entries)
    rows.push_back(&entry);
  int click = 1;
  for (auto _ : state) {
    const TSortRule rule = SortRuleForColumn(Columns[click++ % 2]);
    std::vector<TSortKey> keys;
    keys.reserve(rows.size());
    for (const TImageEntry* row : rows)
      keys.push_back(MakeSortKey(rule, *row, *locale));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return CompareSortKeys(keys[a], keys[b]) < 0; });
    std::vector<const TImageEntry*> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t i : order)
      sorted.push_back(rows[i]);
    rows.swap(sorted);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(ColumnClickInWindow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(SortWithTheRulesAlone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace
} // namespace valtura
