// Prepares the current user's store for bench/root-wallpaper.sh: a sequence of one picture, tiled,
// so that every `Valtrun -now` draws that picture again.

#include "bench/SaveSequence.h"
#include "platform/UserStore.h"

#include <cstdio>

int main(int argc, char** argv) {
  using namespace valtura;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PICTURE\n", argv[0]);
    return 2;
  }
  try {
    const auto backend = OpenUserStore();
    SaveSequence(*backend, {{argv[1], {true, TZoom::Off}}});
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
