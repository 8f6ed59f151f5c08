// What the switch pays for the store at every log-on: opening a key and reading one string, and
// reading a full sequence of 9999 pictures value by value, as a reader does.

#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/support/TestEnv.h"

#include <benchmark/benchmark.h>

namespace valtura {
namespace {

using layout::SequenceKey;
using layout::SettingsKey;

struct TFixture {
  test::TTestStore Env;
  TFixture() {
    test::MustOpen(Env.Backend(), SettingsKey)
        .WriteString(layout::CurrentBitmapValue, "/home/user/Pictures/Wallpapers/current picture.bmp");
    std::vector<TStoredPicture> pictures;
    for (int i = 1; i <= 9999; ++i)
      pictures.push_back({"/home/user/Pictures/Wallpapers/picture " + std::to_string(i) + ".bmp", {}});
    TStoreKey key = test::MustOpen(Env.Backend(), SequenceKey);
    if (WriteSequence(key, pictures))
      throw std::runtime_error("cannot write the sequence");
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void OpenKeyReadString(benchmark::State& state) {
  IStoreBackend& backend = Fixture().Env.Backend();
  for (auto _ : state) {
    const std::optional<TStoreKey> key = TStore(backend).OpenKey(SettingsKey, false);
    benchmark::DoNotOptimize(key->ReadString(layout::CurrentBitmapValue));
  }
}
BENCHMARK(OpenKeyReadString)->Unit(benchmark::kMicrosecond);

void ReadSequenceOf9999(benchmark::State& state) {
  IStoreBackend& backend = Fixture().Env.Backend();
  for (auto _ : state) {
    const std::optional<TStoreKey> key = TStore(backend).OpenKey(SequenceKey, false);
    if (ReadSequencePaths(*key).size() != 9999)
      state.SkipWithError("sequence incomplete");
  }
}
BENCHMARK(ReadSequenceOf9999)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace valtura

BENCHMARK_MAIN();
