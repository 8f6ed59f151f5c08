// What the switch pays for the store at every log-on: opening a key and reading one string, and
// reading a full sequence of 9999 pictures value by value, as a reader does.

#include "Store.h"
#include "TestEnv.h"

#include <benchmark/benchmark.h>

namespace valtura {
namespace {

constexpr const char* SlideBmps = "Software\\Orvik\\Valtura\\SlideBmps";
constexpr const char* Settings = "Software\\Orvik\\Valtura\\Settings";

struct TFixture {
  test::TTestStore Env;
  TFixture() {
    TStore store(Env.Backend());
    store.OpenKey(Settings, true);
    store.WriteString("CurrentBitmap", "/home/user/Pictures/Wallpapers/current picture.bmp");
    store.OpenKey(SlideBmps, true);
    for (int i = 1; i <= 9999; ++i)
      store.WriteString(std::to_string(i), "/home/user/Pictures/Wallpapers/picture " + std::to_string(i) + ".bmp");
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void OpenKeyReadString(benchmark::State& state) {
  IStoreBackend& backend = Fixture().Env.Backend();
  for (auto _ : state) {
    TStore store(backend);
    store.OpenKey(Settings, false);
    benchmark::DoNotOptimize(store.ReadString("CurrentBitmap"));
  }
}
BENCHMARK(OpenKeyReadString)->Unit(benchmark::kMicrosecond);

void ReadSequenceOf9999(benchmark::State& state) {
  IStoreBackend& backend = Fixture().Env.Backend();
  for (auto _ : state) {
    TStore store(backend);
    store.OpenKey(SlideBmps, false);
    std::size_t count = 0;
    for (int i = 1; i <= 9999; ++i) {
      std::string text;
      std::error_code ec;
      if (!store.TryReadString(std::to_string(i), text, ec) || text.empty())
        break;
      ++count;
    }
    if (count != 9999)
      state.SkipWithError("sequence incomplete");
  }
}
BENCHMARK(ReadSequenceOf9999)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace valtura

BENCHMARK_MAIN();
