// Prepares the current user's store for the start-up benchmarks: `count` small pictures in `folder`
// and a stored sequence of the first `stored` of them (all by default) in sequential order, as a
// user's saved sequence would be.

#include "bench/SaveSequence.h"
#include "platform/UserStore.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  using namespace valtura;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER COUNT [STORED]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  const int stored = argc == 4 ? std::atoi(argv[3]) : count;
  try {
    const auto backend = OpenUserStore();
    std::vector<TStoredPicture> pictures;
    for (int n = 1; n <= count; ++n) {
      const std::string path = folder + "/picture" + std::to_string(n) + ".bmp";
      std::ofstream(path, std::ios::binary) << "BM";
      if (n <= stored)
        pictures.push_back({path, {n % 2 == 0, n % 3 == 0 ? TZoom::Stretched : TZoom::Off}});
    }
    SaveSequence(*backend, pictures);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
