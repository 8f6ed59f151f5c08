// The choice of the user-interface language.

#include "language/Language.h"

#include <gtest/gtest.h>

#include <vector>

namespace valtura {
namespace {

// Answers the two language ids from public fields, so a test can change System after a
// TLanguageChoice has been built on this object and see the next Choose read the new value.
class TFixedIds : public ILanguageIds {
public:
  TFixedIds(std::uint16_t user, std::uint16_t system) : User(user), System(system) {}
  std::uint16_t UserDefaultLangId() const override { return User; }
  std::uint16_t SystemDefaultLangId() const override { return System; }
  std::uint16_t User, System;
};

// Each id's low ten bits pick the language, the bits above them the variant: 0x0C0A and 0x0C07
// share their upper bits but differ in the low ten, and name Spanish and German.
constexpr std::uint16_t German = 0x0407, English = 0x0409, French = 0x040C, Spanish = 0x0C0A;

// Only the low ten bits count: 0x0807 and 0xFC07 both have low bits 0x007, as 0x0407 does, so all
// three give German, while 0x0400 (low bits 0) and 0xFFFF (low bits 0x3FF) give NoLanguage.
TEST(Language, LangIdsMapByTheirPrimaryLanguageOnly) {
  const std::pair<std::uint16_t, TLanguage> cases[] = {
      {0x0407, TLanguage::German},   {0x0807, TLanguage::German},     {0xFC07, TLanguage::German},
      {0x0409, TLanguage::English},  {0x0809, TLanguage::English},    {0x041A, TLanguage::Croatian},
      {0x081A, TLanguage::Croatian}, {0x0436, TLanguage::Afrikaans},  {0x0438, TLanguage::Faeroese},
      {0x042A, TLanguage::Vietnamese}, {0x0401, TLanguage::Arabic},   {0x0424, TLanguage::Slovenian},
      {0x0000, TLanguage::NoLanguage}, {0x0017, TLanguage::NoLanguage}, {0x0020, TLanguage::NoLanguage},
      {0x0028, TLanguage::NoLanguage}, {0x002B, TLanguage::NoLanguage}, {0x002E, TLanguage::NoLanguage},
      {0x0035, TLanguage::NoLanguage}, {0x0037, TLanguage::NoLanguage}, {0x0039, TLanguage::NoLanguage},
      {0x0400, TLanguage::NoLanguage}, {0x03FF, TLanguage::NoLanguage}, {0xFFFF, TLanguage::NoLanguage},
  };
  for (const auto& [id, language] : cases)
    EXPECT_EQ(LanguageFromLangId(id), language) << std::hex << id;
  // No Windows language maps to member 40, and every other member has exactly one primary id.
  std::vector<int> hits(LanguageCount);
  // Tries all 1024 primary values with no variant bits; hits has LanguageCount slots, so every
  // result must convert to an index below LanguageCount.
  for (unsigned primary = 0; primary < 0x400; ++primary)
    ++hits[static_cast<std::size_t>(LanguageFromLangId(static_cast<std::uint16_t>(primary)))];
  for (int language = 0; language < LanguageCount; ++language) {
    // Unmapped is a member that no id may reach; it must collect no hits at all.
    if (language == static_cast<int>(TLanguage::Unmapped)) {
      EXPECT_EQ(hits[static_cast<std::size_t>(language)], 0);
    } else if (language != static_cast<int>(TLanguage::NoLanguage)) {
      // A second primary value mapped to the same member, or a member left without one, shows up
      // here as a count other than 1.
      EXPECT_EQ(hits[static_cast<std::size_t>(language)], 1) << language;
    }
  }
}

// For example, {0x0807, English} gives German, because the user id's German already has texts;
// {French, French} gives English; and with only German supported it gives German; an empty set
// gives NoLanguage.
TEST(Language, TheAutomaticChoiceTriesUserThenSystemThenEnglishThenGerman) {
  struct TCase {
    std::uint16_t User, System;
    TLanguageSet Supported;
    TLanguage Expected;
  };
  // LanguagesWithTexts holds the two lowest members, as its mask 0b11 shows.
  const TLanguageSet both = LanguagesWithTexts;
  const TCase cases[] = {
      {0x0807, English, both, TLanguage::German},
      {French, German, both, TLanguage::German},
      {French, French, both, TLanguage::English},
      {Spanish, 0x0C07, both, TLanguage::German},
      {English, German, both, TLanguage::English},
      {0x0000, 0x0000, both, TLanguage::English},
      {French, French, {TLanguage::German}, TLanguage::German},
      {French, French, {}, TLanguage::NoLanguage},
      {German, German, {TLanguage::French, TLanguage::Thai}, TLanguage::French},
      {German, 0x041E, {TLanguage::French, TLanguage::Thai}, TLanguage::Thai},
      {German, German, {TLanguage::Unmapped}, TLanguage::Unmapped},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DefaultLanguage(TFixedIds(c.User, c.System), c.Supported), c.Expected)
        << std::hex << c.User << "/" << c.System << " set " << c.Supported.Mask();
}

// A switch is "lang" with an optional leading "-" or "/", then "=" or ":", and a value in any
// case; "--lang", a blank before the value or a second separator are not recognised, and only the
// last switch counts.
TEST(Language, TheLastLangSwitchDecides) {
  struct TCase {
    std::vector<std::string> Parameters;
    std::uint16_t User;
    bool Recognised;
    TLanguage Expected; // CurrentLanguage after the start-up choice
  };
  const TCase cases[] = {
      {{"-lang=de"}, English, true, TLanguage::German},
      {{"/lang:de"}, English, true, TLanguage::German},
      {{"lang=DE"}, English, true, TLanguage::German},
      {{"/LANG=de"}, English, true, TLanguage::German},
      {{"/Lang:EN"}, German, true, TLanguage::English},
      {{"-lang=en"}, German, true, TLanguage::English},
      {{"-lang=es"}, German, true, TLanguage::German},
      {{"-lang=fr"}, English, true, TLanguage::English},
      {{"-lang=it"}, German, true, TLanguage::German},
      {{"-lang=xx"}, German, false, TLanguage::German},
      {{"-lang="}, German, false, TLanguage::German},
      {{"-lang"}, German, false, TLanguage::German},
      {{"--lang=de"}, English, false, TLanguage::English},
      {{"-lang:de=x"}, English, false, TLanguage::English},
      {{"-lang=de:x"}, English, false, TLanguage::English},
      {{"-lang=en", "-lang=xx"}, German, false, TLanguage::German},
      {{"-lang=xx", "-lang=de"}, English, true, TLanguage::German},
      {{"-lang=de", "-auto", "x=y", "-lang=en"}, German, true, TLanguage::English},
      {{"-lang= de"}, English, false, TLanguage::English},
      {{}, German, false, TLanguage::German},
  };
  for (const TCase& c : cases) {
    // User and system get the same id, so the automatic fallback depends on this one value alone.
    const TFixedIds ids(c.User, c.User);
    TLanguage resolved = TLanguage::Unmapped;
    // LanguageFromCommandLine gives true for es, fr and it too, yet CurrentLanguage then stays on
    // the automatic choice, because only German and English have texts.
    EXPECT_EQ(LanguageFromCommandLine(c.Parameters, ids, LanguagesWithTexts, resolved), c.Recognised)
        << c.Parameters.size() << (c.Parameters.empty() ? "" : c.Parameters.back());
    TLanguageChoice choice(ids);
    choice.Choose(c.Parameters);
    EXPECT_EQ(choice.CurrentLanguage, c.Expected) << (c.Parameters.empty() ? "" : c.Parameters.back());
  }
}

// The constructor already chooses: user French has no texts, system German has, so German.
TEST(Language, TheChoiceStartsAutomaticAndIsMadeAgainWithGermanAndEnglish) {
  TFixedIds ids(French, German);
  TLanguageChoice choice(ids);
  EXPECT_EQ(choice.CurrentLanguage, TLanguage::German);
  choice.SupportedLanguages = {TLanguage::French};
  // English can come out below only if Choose reads this changed System, so TLanguageChoice has to
  // keep referring to ids rather than to copies of its values.
  ids.System = French;
  // Choose with no switches first resets SupportedLanguages to LanguagesWithTexts, otherwise the
  // narrowed {French} set would decide.
  choice.Choose(std::vector<std::string>{});
  EXPECT_EQ(choice.SupportedLanguages, LanguagesWithTexts);
  EXPECT_EQ(choice.CurrentLanguage, TLanguage::English);
  EXPECT_FALSE(choice.IsGerman());
  EXPECT_EQ(LanguagesWithTexts.Mask(), 0b11u);
}

} // namespace
} // namespace valtura
