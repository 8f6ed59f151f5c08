/*
 * Strips the shortcut ampersands from a caption: a lone "&" is dropped and "&&" keeps one "&", so
 * "Sa&ve && Exit" becomes "Save & Exit".
 */
#include "text/Captions.h"

namespace valtura {

std::string WithoutShortcutMarks(std::string_view caption) {
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&')
        plain += caption[++i];
      continue;
    }
    plain += caption[i];
  }
  return plain;
}

} // namespace valtura
