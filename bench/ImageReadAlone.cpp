// The floor of the thumbnail reader: the decoder alone, in one thread. Apart from the window's
// code, whose layout rectangle is another type of the same name.

#include "bitmap/Bitmap.h"
#include "platform/FileReader.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace valtura {

double TimeDecoderAlone(const std::vector<std::string>& paths, int cell) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t decoded = 0;
  for (const std::string& path : paths) {
    TFileReader reader(path);
    if (reader.IsOpen() && MakeThumbnail(reader, cell, cell))
      ++decoded;
  }
  if (decoded != paths.size())
    std::fprintf(stderr, "only %zu of %zu decoded\n", decoded, paths.size());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace valtura
