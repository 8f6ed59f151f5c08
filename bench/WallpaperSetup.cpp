// Prepares the current user's store for bench/root-wallpaper.sh and bench/root-stretch.sh: a
// sequence of one picture, tiled (or stretched, with "stretched" after the picture), so that every
// `Valtrun -now` draws that picture again.

#include "bench/SaveSequence.h"
#include "platform/UserStore.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  using namespace valtura;
  const bool stretched = argc == 3 && std::string_view(argv[2]) == "stretched";
  if (argc != 2 && !stretched) {
    std::fprintf(stderr, "usage: %s PICTURE [stretched]\n", argv[0]);
    return 2;
  }
  try {
    const auto backend = OpenUserStore();
    SaveSequence(*backend, {{argv[1], stretched ? TPictureMode{false, TZoom::Stretched} : TPictureMode{true, TZoom::Off}}});
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
