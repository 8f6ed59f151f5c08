// Thumbnails of a large photo, an 8-bit picture and a run-length picture in a 32x32 cell, and the
// floor for uncompressed files: reading just the rows a thumbnail samples.

#include "bench/BenchFiles.h"
#include "bitmap/Bitmap.h"
#include "platform/FileReader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

namespace valtura::bench {
namespace {

constexpr std::int32_t Cell = 32;

void Thumbnail(benchmark::State& state, TBenchPicture picture) {
  const TBenchFile& file = BenchFile(picture);
  for (auto _ : state) {
    TFileReader reader(file.Path);
    auto thumbnail = MakeThumbnail(reader, Cell, Cell);
    if (!thumbnail)
      state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(thumbnail);
  }
}

// Opens the file and reads the rows a thumbnail samples, whole, with nothing decoded: the
// decoder's file source reads the same way (an unbuffered stream).
void SampledRowsOnly(benchmark::State& state, TBenchPicture picture) {
  const TBenchFile& file = BenchFile(picture);
  const TPixelRect rect = FitRect(file.Width, file.Height, Cell, Cell);
  std::vector<char> row(file.RowStride);
  for (auto _ : state) {
    std::ifstream in;
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file.Path, std::ios::binary);
    for (std::int32_t y = 0; y < rect.Height(); ++y) {
      const std::int32_t sourceRow = NearestSource(y, rect.Height(), file.Height);
      in.seekg(static_cast<std::streamoff>(file.PixelOffset + (file.Height - 1 - sourceRow) * file.RowStride));
      in.read(row.data(), static_cast<std::streamsize>(row.size()));
    }
    if (!in)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(row.data());
  }
}

void Decode(benchmark::State& state, TBenchPicture picture) {
  const TBenchFile& file = BenchFile(picture);
  for (auto _ : state) {
    TFileReader reader(file.Path);
    auto decoded = DecodeBitmap(reader);
    if (!decoded)
      state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(decoded);
  }
}

BENCHMARK_CAPTURE(Thumbnail, photo24_4000x3000, TBenchPicture::Photo24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampledRowsOnly, photo24_4000x3000, TBenchPicture::Photo24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Thumbnail, indexed8_1920x1080, TBenchPicture::Indexed8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampledRowsOnly, indexed8_1920x1080, TBenchPicture::Indexed8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Thumbnail, rle8_1920x1080, TBenchPicture::Rle8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Decode, photo24_4000x3000, TBenchPicture::Photo24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, rle8_1920x1080, TBenchPicture::Rle8)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace valtura::bench
