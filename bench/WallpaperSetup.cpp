// Prepares the current user's store for bench/root-wallpaper.sh: a sequence of one picture, tiled,
// so that every `Valtrun -now` draws that picture again.

#include "Store.h"

#include <cstdio>

int main(int argc, char** argv) {
  using namespace valtura;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PICTURE\n", argv[0]);
    return 2;
  }
  try {
    const auto backend = OpenUserStore();
    TStore store(*backend);
    if (!store.OpenKey("Software\\Orvik\\Valtura\\SlideBmps", true))
      throw std::runtime_error("cannot create the sequence key");
    store.WriteString("1", argv[1]);
    store.WriteBool("1Tile", true);
    store.WriteBool("1Zoom", false);
    if (!store.OpenKey("Software\\Orvik\\Valtura\\Settings", true))
      throw std::runtime_error("cannot create the settings key");
    store.WriteBool("RandomSequence", false);
    store.WriteString("CurrentBitmap", "");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
