// The selection window's editing commands in the toolkit-free core, at 1,000 to 100,000
// pictures: include all, exclude all into the name-sorted source list, to top with every other
// entry selected, and a drop of 5,000 pictures (half the list when it is smaller) from the source
// list into the middle of the sequence and within the sequence.

#include "bench/EditingBench.h"
#include "tests/selection/DualListSetup.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <benchmark/benchmark.h>

namespace valtura::bench {
namespace {

void IncludeAll(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TEditingFixture fixture(count);
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(count);
    state.ResumeTiming();
    fixture.Window.IncAllBtnClick();
  }
  state.SetComplexityN(state.range(0));
}

// Half of the pictures go back into a sorted source list holding the other half.
void ExcludeAllIntoSortedSource(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TEditingFixture fixture(count);
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(count / 2);
    state.ResumeTiming();
    fixture.Window.ExcAllBtnClick();
  }
  state.SetComplexityN(state.range(0));
}

void ToTopWithEveryOtherSelected(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TEditingFixture fixture(count);
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(0);
    TEditingFixture::SelectEvery(fixture.Window.List(TListSide::Sequence), 2);
    state.ResumeTiming();
    fixture.Window.TopBtnClick();
  }
  state.SetComplexityN(state.range(0));
}

std::size_t Dropped(std::size_t count) { return std::min<std::size_t>(5000, count / 2); }

// The source list holds the pictures counted, the sequence half as many again; the dropped ones
// are spread over the whole source list.
void DropFromSourceIntoSequence(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TEditingFixture fixture(count + count / 2);
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(count);
    TEditingFixture::SelectEvery(fixture.Window.List(TListSide::Source), count / Dropped(count), Dropped(count));
    state.ResumeTiming();
    fixture.Window.DstListDragDrop(TListSide::Source, static_cast<std::ptrdiff_t>(fixture.Window.DstList().Count() / 2));
  }
  state.SetComplexityN(state.range(0));
}

void DropWithinSequence(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TEditingFixture fixture(count);
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fill(0);
    TEditingFixture::SelectEvery(fixture.Window.List(TListSide::Sequence), count / Dropped(count), Dropped(count));
    state.ResumeTiming();
    fixture.Window.DstListDragDrop(TListSide::Sequence, static_cast<std::ptrdiff_t>(count / 2 + 1));
  }
  state.SetComplexityN(state.range(0));
}

// OK with the whole sequence list, into a store on disk that already holds the same sequence.
void OkIntoStore(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  test::TTestStore store;
  test::TRootedStore rooted(store.Backend(), store.Root());
  bench::TEditingFixture fixture(count);
  TDualListDlg window(TSetupEnv{rooted, *fixture.Files, *fixture.Paths, *fixture.Locale}, TLanguage::German);
  fixture.Fill(0);
  for (std::size_t row = 0; row < fixture.Window.DstList().Count(); ++row)
    test::TDualListSetup::Add(window, TListSide::Sequence, fixture.Window.DstList()[row]);
  for (auto _ : state)
    window.OKBtnClick();
  state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}

BENCHMARK(IncludeAll)->Apply(Sizes);
BENCHMARK(ExcludeAllIntoSortedSource)->Apply(Sizes);
BENCHMARK(ToTopWithEveryOtherSelected)->Apply(Sizes);
BENCHMARK(DropFromSourceIntoSequence)->Apply(Sizes);
BENCHMARK(DropWithinSequence)->Apply(Sizes);
BENCHMARK(OkIntoStore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
} // namespace valtura::bench

BENCHMARK_MAIN();
