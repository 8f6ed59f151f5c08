/*
 * Windows language ids are mapped to TLanguage through a table built at compile time. The
 * automatic choice falls through from the user's id to the system's, then to English, German or
 * the lowest supported member. The command line is scanned for "lang" switches with
 * ParseLangParameter, and TLanguageChoice combines both. Choose runs LanguageFromCommandLine and
 * falls back to DefaultLanguage, asking the ILanguageIds it keeps by reference, so that object
 * must outlive the choice.
 */
#include "language/Language.h"
#include "text/Ascii.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace valtura {

namespace {

// TLanguage by Windows primary language id; ids absent from the table are NoLanguage.
constexpr std::array<TLanguage, 0x39> PrimaryLanguages = [] {
  // Size 0x39 makes 0x38, the largest id listed, the last index.
  std::array<TLanguage, 0x39> table{};
  // Needed because a value-initialised entry would be 0, which is German, so every unlisted id
  // would read as German.
  table.fill(TLanguage::NoLanguage);
  using L = TLanguage;
  const std::pair<int, TLanguage> mapped[] = {
      {0x07, L::German},    {0x09, L::English},    {0x02, L::Bulgarian}, {0x04, L::Chinese},  {0x1A, L::Croatian},
      {0x05, L::Czech},     {0x06, L::Danish},     {0x13, L::Dutch},     {0x0B, L::Finnish},  {0x0C, L::French},
      {0x08, L::Greek},     {0x0E, L::Hungarian},  {0x0F, L::Icelandic}, {0x10, L::Italian},  {0x11, L::Japanese},
      {0x12, L::Korean},    {0x14, L::Norwegian},  {0x15, L::Polish},    {0x16, L::Portuguese}, {0x18, L::Romanian},
      {0x19, L::Russian},   {0x1B, L::Slovak},     {0x24, L::Slovenian}, {0x0A, L::Spanish},  {0x1D, L::Swedish},
      {0x1F, L::Turkish},   {0x36, L::Afrikaans},  {0x1C, L::Albanian},  {0x01, L::Arabic},   {0x2D, L::Basque},
      {0x23, L::Belarusian}, {0x03, L::Catalan},   {0x25, L::Estonian},  {0x38, L::Faeroese}, {0x29, L::Farsi},
      {0x0D, L::Hebrew},    {0x21, L::Indonesian}, {0x26, L::Latvian},   {0x27, L::Lithuanian}, {0x1E, L::Thai},
      {0x22, L::Ukrainian}, {0x2A, L::Vietnamese},
  };
  // Each id in the list is distinct. An id of 0x39 or more would index past the end during
  // constant evaluation and fail to compile.
  for (const auto& [id, language] : mapped)
    table[static_cast<std::size_t>(id)] = language;
  return table;
}();

} // namespace

TLanguage LanguageFromLangId(std::uint16_t langId) {
  // Only the primary language counts. For example, 0x0407 and 0x0807 both give 0x07, so both are
  // German.
  const unsigned primary = langId & 0x3FFu;
  return primary < PrimaryLanguages.size() ? PrimaryLanguages[primary] : TLanguage::NoLanguage;
}

TLanguage DefaultLanguage(const ILanguageIds& ids, TLanguageSet supported) {
  // NoLanguage passes only when the set includes it, so an unlisted user id falls through to the
  // system id.
  if (const TLanguage user = LanguageFromLangId(ids.UserDefaultLangId()); supported.Contains(user))
    return user;
  if (const TLanguage system = LanguageFromLangId(ids.SystemDefaultLangId()); supported.Contains(system))
    return system;
  if (supported.Contains(TLanguage::English))
    return TLanguage::English;
  if (supported.Contains(TLanguage::German))
    return TLanguage::German;
  // Reached only when the set holds neither English nor German; scans all 44 members from German
  // upward.
  for (int language = 0; language < LanguageCount; ++language)
    if (supported.Contains(static_cast<TLanguage>(language)))
      return static_cast<TLanguage>(language);
  return TLanguage::NoLanguage;
}

namespace {

// Keeps an unknown code apart from a non-switch, so an unknown code still counts as the latest
// switch.
enum class TLangParameter { None, UnknownCode, Known };

// Whether `parameter` is a "lang" switch, and when its code is one of the five, that language.
TLangParameter ParseLangParameter(std::string_view parameter, TLanguage& language) {
  static constexpr std::pair<std::string_view, TLanguage> Codes[] = {
      {"en", TLanguage::English}, {"de", TLanguage::German},  {"fr", TLanguage::French},
      {"it", TLanguage::Italian}, {"es", TLanguage::Spanish},
  };
  // The later of the first ":" and the first "=" splits name from code.
  const auto colon = parameter.find(':');
  const auto equals = parameter.find('=');
  std::size_t split;
  // A parameter with neither sign is never a switch.
  if (colon == std::string_view::npos && equals == std::string_view::npos)
    return TLangParameter::None;
  if (colon == std::string_view::npos)
    split = equals;
  else if (equals == std::string_view::npos)
    split = colon;
  else
    split = std::max(colon, equals);

  std::string name = AsciiLower(parameter.substr(0, split));
  // Only one leading sign is dropped, so --lang=de leaves -lang and is not a switch.
  if (!name.empty() && (name.front() == '-' || name.front() == '/'))
    name.erase(0, 1);
  if (name != "lang")
    return TLangParameter::None;

  // An empty code, as in lang=, matches no entry and gives UnknownCode.
  const std::string code = AsciiLower(parameter.substr(split + 1));
  const auto known = std::find_if(std::begin(Codes), std::end(Codes), [&](const auto& entry) { return entry.first == code; });
  if (known == std::end(Codes))
    return TLangParameter::UnknownCode;
  language = known->second;
  return TLangParameter::Known;
}

} // namespace

bool LanguageFromCommandLine(std::span<const std::string> parameters, const ILanguageIds& ids,
                             TLanguageSet supported, TLanguage& resolved) {
  bool recognised = false;
  for (const std::string& parameter : parameters) {
    TLanguage language = TLanguage::NoLanguage;
    const TLangParameter kind = ParseLangParameter(parameter, language);
    if (kind == TLangParameter::None)
      continue;
    // Set by every switch, so the last switch decides. A later unknown code makes the result
    // false, though `resolved` keeps an earlier value.
    recognised = kind == TLangParameter::Known;
    if (recognised)
      resolved = supported.Contains(language) ? language : DefaultLanguage(ids, supported);
  }
  return recognised;
}

bool IsLanguageSwitch(std::string_view parameter) {
  TLanguage language = TLanguage::NoLanguage;
  return ParseLangParameter(parameter, language) == TLangParameter::Known;
}

// CurrentLanguage is declared before Ids and so is initialised first, which is why the parameter,
// not the member, is asked here.
TLanguageChoice::TLanguageChoice(const ILanguageIds& ids)
    : CurrentLanguage(DefaultLanguage(ids, LanguagesWithTexts)), Ids(ids) {}

void TLanguageChoice::Choose(std::span<const std::string> parameters) {
  SupportedLanguages = LanguagesWithTexts;
  TLanguage resolved = TLanguage::NoLanguage;
  CurrentLanguage = LanguageFromCommandLine(parameters, Ids, SupportedLanguages, resolved)
                        ? resolved
                        : DefaultLanguage(Ids, SupportedLanguages);
}

} // namespace valtura
