#pragma once
// The choice of the user-interface language: from the "lang" switch of the command line, or else
// from the user's and the system's language settings. Only German and English have texts.

#include "platform/LanguageIds.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace valtura {

enum class TLanguage : std::uint8_t {
  German = 0,
  English,
  Bulgarian,
  Chinese,
  Croatian, // the id Windows shares with Serbian
  Czech,
  Danish,
  Dutch,
  Finnish,
  French,
  Greek,
  Hungarian,
  Icelandic,
  Italian,
  Japanese,
  Korean,
  NoLanguage, // no particular language: every Windows language the table does not list
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Turkish,
  Afrikaans,
  Albanian,
  Arabic,
  Basque,
  Belarusian,
  Catalan,
  Estonian,
  Faeroese,
  Farsi,
  Hebrew,
  Indonesian,
  Latvian,
  Lithuanian,
  Unmapped, // no Windows language maps to it
  Thai,
  Ukrainian,
  Vietnamese,
};

inline constexpr int LanguageCount = 44;

// A set of languages, one bit per member (bit 0 German, bit 1 English).
class TLanguageSet {
public:
  constexpr TLanguageSet() = default;
  constexpr TLanguageSet(std::initializer_list<TLanguage> languages) {
    for (const TLanguage language : languages)
      Include(language);
  }
  constexpr bool Contains(TLanguage language) const { return (Bits >> static_cast<unsigned>(language)) & 1u; }
  constexpr void Include(TLanguage language) { Bits |= std::uint64_t{1} << static_cast<unsigned>(language); }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr std::uint64_t Mask() const { return Bits; }
  friend constexpr bool operator==(TLanguageSet, TLanguageSet) = default;

private:
  std::uint64_t Bits = 0;
};

// The languages that have texts.
inline constexpr TLanguageSet LanguagesWithTexts{TLanguage::German, TLanguage::English};

// The language of a Windows language id; only the primary language (the low 10 bits) counts.
TLanguage LanguageFromLangId(std::uint16_t langId);

// The automatic choice: the user's language if supported, else the system's, else English, else
// German, else the lowest supported member; NoLanguage for an empty set. Asks `ids` afresh.
TLanguage DefaultLanguage(const ILanguageIds& ids, TLanguageSet supported);

// Scans the parameters (the arguments after the program's path) for "lang" switches such as
// -lang=de, /lang:en or lang=DE. True when the last one names en, de, fr, it or es; `resolved` is
// then that language when supported, else the automatic choice. False when there is no "lang"
// switch or the last one names another code.
bool LanguageFromCommandLine(std::span<const std::string> parameters, const ILanguageIds& ids,
                             TLanguageSet supported, TLanguage& resolved);

// True when `parameter` is a "lang" switch naming en, de, fr, it or es.
bool IsLanguageSwitch(std::string_view parameter);

// The choice the windows read: made once at start-up and passed to each window.
class TLanguageChoice {
public:
  // Starts with the automatic choice for {German, English}, as before the command line is seen.
  explicit TLanguageChoice(const ILanguageIds& ids);

  // The start-up step: the supported set becomes {German, English}, then the "lang" switch
  // decides, or else the automatic choice.
  void Choose(std::span<const std::string> parameters);

  TLanguageSet SupportedLanguages = LanguagesWithTexts;
  TLanguage CurrentLanguage;

  // Readers treat every language but German as English.
  bool IsGerman() const { return CurrentLanguage == TLanguage::German; }

private:
  const ILanguageIds& Ids;
};

} // namespace valtura
