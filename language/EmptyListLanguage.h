#pragma once
// The hint the empty source list shows in its empty area, in German and English: the folders
// that were searched, and where more are added.

#include "language/Language.h"

#include <string_view>

namespace valtura {

struct TEmptyListLanguage {
  std::string_view NothingFoundIn; // followed by the folders, one a line
  std::string_view NoFolders;      // when no folder was searched at all
  std::string_view AddFolders;
};

inline constexpr TEmptyListLanguage GermanEmptyList{
    "Keine Bilder gefunden in:", "Es wurde kein Ordner durchsucht.",
    "Weitere Ordner f\xC3\xBCgen Sie mit \"Einstellungen...\" hinzu."};
inline constexpr TEmptyListLanguage EnglishEmptyList{"No pictures found in:", "No folder was searched.",
                                                     "Add folders with \"Settings...\"."};

inline const TEmptyListLanguage& EmptyListTexts(TLanguage language) {
  return language == TLanguage::German ? GermanEmptyList : EnglishEmptyList;
}

} // namespace valtura
