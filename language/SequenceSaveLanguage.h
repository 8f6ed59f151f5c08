#pragma once
// The message of the selection window when the sequence could not be saved, in German and
// English; the store's own report of what failed follows it.

#include "language/Language.h"

#include <string_view>

namespace valtura {

struct TSequenceSaveLanguage {
  std::string_view Title;
  std::string_view NotSaved;
};

inline constexpr TSequenceSaveLanguage GermanSequenceSave{
    "Valtura", "Die Bilderfolge konnte nicht gesichert werden. Die Auswahl bleibt offen; Sie k\xC3\xB6nnen es erneut "
               "versuchen oder abbrechen."};
inline constexpr TSequenceSaveLanguage EnglishSequenceSave{
    "Valtura", "The image sequence could not be saved. The selection stays open; you can try again or cancel."};

inline const TSequenceSaveLanguage& SequenceSaveTexts(TLanguage language) {
  return language == TLanguage::German ? GermanSequenceSave : EnglishSequenceSave;
}

} // namespace valtura
