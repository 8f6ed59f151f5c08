// Writes the decoder's test fixtures as files into a folder: the fuzz target's seed corpus.

#include "tests/bitmap/BmpFixtures.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bitmap_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const valtura::test::TFixture& fixture : valtura::test::BitmapFixtures()) {
    std::ofstream out(folder / (fixture.Name + ".bmp"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(fixture.Bytes.data()), static_cast<std::streamsize>(fixture.Bytes.size()));
    if (!out) {
      std::cerr << "bitmap_seeds: cannot write " << (folder / fixture.Name).string() << "\n";
      return 1;
    }
  }
  return 0;
}
