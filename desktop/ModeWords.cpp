/*
 * Maps a wallpaper mode to one of five words from the caller's own table; Centred falls through to
 * the centred word.
 */
#include "desktop/Commands.h"

namespace valtura {

const char* WordOf(const TModeWords& words, TWallpaperMode mode) {
  switch (mode) {
  case TWallpaperMode::Tiled:
    return words.Tiled;
  case TWallpaperMode::Stretched:
    return words.Stretched;
  case TWallpaperMode::Fit:
    return words.Fit;
  case TWallpaperMode::Fill:
    return words.Fill;
  case TWallpaperMode::Centred:
    break;
  }
  return words.Centred;
}

} // namespace valtura
