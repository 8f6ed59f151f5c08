#pragma once
// The message of the configuration program when the settings store cannot be opened at start-up,
// in German and English; the store's own report (the file and the system's reason) follows it.

#include "language/Language.h"

#include <string_view>

namespace valtura {

struct TStoreOpenLanguage {
  std::string_view Title;
  std::string_view NotOpened;
};

inline constexpr TStoreOpenLanguage GermanStoreOpen{
    "Valtura", "Die Einstellungen k\xC3\xB6nnen nicht ge\xC3\xB6" "ffnet werden. Das Programm wird beendet."};
inline constexpr TStoreOpenLanguage EnglishStoreOpen{"Valtura", "The settings cannot be opened. The program ends."};

inline const TStoreOpenLanguage& StoreOpenTexts(TLanguage language) {
  return language == TLanguage::German ? GermanStoreOpen : EnglishStoreOpen;
}

} // namespace valtura
