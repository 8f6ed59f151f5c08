#pragma once
// The pictures the bitmap benchmarks read, written once per run into a temporary folder that is
// removed at the end.

#include <cstdint>
#include <string>

namespace valtura::bench {

struct TBenchFile {
  std::string Path;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint64_t PixelOffset = 0;
  std::uint64_t RowStride = 0;  // 0 for run-length files
};

enum class TBenchPicture { Photo24, Indexed8, Rle8 };

// 4000x3000 24-bit, 1920x1080 8-bit, 1920x1080 RLE8.
const TBenchFile& BenchFile(TBenchPicture picture);

} // namespace valtura::bench
