/*
 * Turns POSIX locale names into Windows language ids and finds the user's and the system's locale.
 * LangIdFromLocaleName splits a name such as "de_AT.UTF-8@euro" into language, territory and
 * modifier, looks the language up in LanguageCodes and the pair in SubLanguages, and packs both
 * into one 16-bit id. TLocaleLanguageIds holds an environment lookup and a list of locale files:
 * UserDefaultLangId reads the variables in gettext's order, and SystemDefaultLangId reads LANG
 * from the first file that sets one. An id of 0 means no known language was found.
 */
#include "text/Ascii.h"
#include "text/LocaleLanguageIds.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace valtura {

namespace {

// One language code with its primary id; several codes share an id, such as "he" and "iw", or
// "nb", "nn" and "no".
struct TLanguageCode {
  std::string_view Code;
  std::uint16_t Primary;
};

// The languages Windows knows by a primary id that the program's language table lists.
const TLanguageCode LanguageCodes[] = {
    {"af", 0x36},
    {"ar", 0x01},
    {"be", 0x23},
    {"bg", 0x02},
    {"bs", 0x1A},
    {"ca", 0x03},
    {"cs", 0x05},
    {"da", 0x06},
    {"de", 0x07},
    {"el", 0x08},
    {"en", 0x09},
    {"es", 0x0A},
    {"et", 0x25},
    {"eu", 0x2D},
    {"fa", 0x29},
    {"fi", 0x0B},
    {"fo", 0x38},
    {"fr", 0x0C},
    {"he", 0x0D},
    {"hr", 0x1A},
    {"hu", 0x0E},
    {"id", 0x21},
    {"in", 0x21},
    {"is", 0x0F},
    {"it", 0x10},
    {"iw", 0x0D},
    {"ja", 0x11},
    {"ko", 0x12},
    {"lt", 0x27},
    {"lv", 0x26},
    {"nb", 0x14},
    {"nl", 0x13},
    {"nn", 0x14},
    {"no", 0x14},
    {"pl", 0x15},
    {"pt", 0x16},
    {"ro", 0x18},
    {"ru", 0x19},
    {"sk", 0x1B},
    {"sl", 0x24},
    {"sq", 0x1C},
    {"sr", 0x1A},
    {"sv", 0x1D},
    {"th", 0x1E},
    {"tr", 0x1F},
    {"uk", 0x22},
    {"vi", 0x2A},
    {"zh", 0x04},
};

// A (language, territory) pair with its sub-language id; a pair that is not listed gets
// SubLanguageDefault.
struct TSubLanguage {
  std::string_view Code;
  std::string_view Territory;
  std::uint16_t Id;
};

// The territories for which Windows has a sub-language of its own.
const TSubLanguage SubLanguages[] = {
    {"ar", "SA", 1}, {"ar", "IQ", 2}, {"ar", "EG", 3}, {"ar", "LY", 4}, {"ar", "DZ", 5}, {"ar", "MA", 6},
    {"ar", "TN", 7}, {"ar", "OM", 8}, {"ar", "YE", 9}, {"ar", "SY", 10}, {"ar", "JO", 11}, {"ar", "LB", 12},
    {"ar", "KW", 13}, {"ar", "AE", 14}, {"ar", "BH", 15}, {"ar", "QA", 16}, {"bs", "BA", 5}, {"de", "DE", 1},
    {"de", "CH", 2}, {"de", "AT", 3}, {"de", "LU", 4}, {"de", "LI", 5}, {"en", "US", 1}, {"en", "GB", 2},
    {"en", "AU", 3}, {"en", "CA", 4}, {"en", "NZ", 5}, {"en", "IE", 6}, {"en", "ZA", 7}, {"en", "JM", 8},
    {"en", "BZ", 10}, {"en", "TT", 11}, {"en", "ZW", 12}, {"en", "PH", 13}, {"en", "IN", 16},
    {"en", "MY", 17}, {"en", "SG", 18}, {"es", "ES", 3}, {"es", "MX", 2}, {"es", "GT", 4}, {"es", "CR", 5},
    {"es", "PA", 6}, {"es", "DO", 7}, {"es", "VE", 8}, {"es", "CO", 9}, {"es", "PE", 10}, {"es", "AR", 11},
    {"es", "EC", 12}, {"es", "CL", 13}, {"es", "UY", 14}, {"es", "PY", 15}, {"es", "BO", 16},
    {"es", "SV", 17}, {"es", "HN", 18}, {"es", "NI", 19}, {"es", "PR", 20}, {"es", "US", 21}, {"fr", "FR", 1},
    {"fr", "BE", 2}, {"fr", "CA", 3}, {"fr", "CH", 4}, {"fr", "LU", 5}, {"fr", "MC", 6}, {"hr", "HR", 1},
    {"hr", "BA", 4}, {"it", "IT", 1}, {"it", "CH", 2}, {"nb", "NO", 1}, {"nl", "NL", 1}, {"nl", "BE", 2},
    {"nn", "NO", 2}, {"no", "NO", 1}, {"pt", "BR", 1}, {"pt", "PT", 2}, {"ro", "RO", 1}, {"ro", "MD", 2},
    {"ru", "RU", 1}, {"ru", "MD", 2}, {"sr", "RS", 10}, {"sr", "ME", 12}, {"sr", "BA", 7}, {"sv", "SE", 1},
    {"sv", "FI", 2}, {"zh", "TW", 1}, {"zh", "CN", 2}, {"zh", "HK", 3}, {"zh", "SG", 4}, {"zh", "MO", 5},
};

constexpr std::uint16_t SubLanguageDefault = 1;

// Trims white space as std::isspace sees it, which also removes the CR that std::getline leaves on
// the lines of a CRLF file.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

} // namespace

std::uint16_t LangIdFromLocaleName(std::string_view name) {
  std::string_view modifier;
  // The modifier after '@' is cut first, then the codeset after '.', so "sr_RS.UTF-8@latin" gives
  // language "sr", territory "RS" and modifier "latin".
  if (const auto at = name.find('@'); at != std::string_view::npos) {
    modifier = name.substr(at + 1);
    name = name.substr(0, at);
  }
  name = name.substr(0, name.find('.'));
  // Either '_' or '-' separates the territory, so "pt-BR" and "pt_BR" give the same id; the
  // language is lowercased and the territory uppercased.
  const auto split = name.find_first_of("_-");
  const std::string language = AsciiLower(name.substr(0, split));
  const std::string territory = split == std::string_view::npos ? std::string() : AsciiUpper(name.substr(split + 1));
  const auto found = std::find_if(std::begin(LanguageCodes), std::end(LanguageCodes),
                                  [&](const TLanguageCode& code) { return code.Code == language; });
  // A language missing from the table gives 0 whatever the territory; "C" and "POSIX" end here
  // too.
  if (found == std::end(LanguageCodes))
    return 0;
  // A missing territory, or one that is not listed, keeps the default of 1.
  std::uint16_t sub = SubLanguageDefault;
  for (const TSubLanguage& candidate : SubLanguages)
    if (candidate.Code == language && candidate.Territory == territory)
      sub = candidate.Id;
  // Serbian in Latin letters is one below its Cyrillic form in Windows' numbering.
  if (language == "sr" && modifier == "latin" && sub != SubLanguageDefault)
    --sub;
  // The sub-language goes in the bits from 10 up and the primary id in the low bits: "de_AT" gives
  // 3 << 10 | 0x07 = 0x0C07, and "sr_RS@latin" takes 10 - 1 = 9 as its sub-language.
  return static_cast<std::uint16_t>(sub << 10 | found->Primary);
}

// Reads a shell-style file: blank lines and lines starting with '#' are skipped, a leading "export
// " is dropped, and the value of each LANG assignment loses one pair of matching quotes. A later
// LANG line replaces an earlier one; no LANG line gives nullopt, and "LANG=" gives an empty
// string.
std::optional<std::string> LangFromLocaleFile(std::string_view content) {
  std::optional<std::string> lang;
  std::istringstream lines{std::string(content)};
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#')
      continue;
    if (text.substr(0, 7) == "export ")
      text = Trim(text.substr(7));
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || Trim(text.substr(0, equals)) != "LANG")
      continue;
    std::string_view value = Trim(text.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    lang = std::string(value);
  }
  return lang;
}

// The environment is queried by calling it with a variable name; the locale files are tried in the
// order given.
TLocaleLanguageIds::TLocaleLanguageIds(TEnvironment environment, std::vector<std::string> systemLocaleFiles)
    : Environment(std::move(environment)), SystemLocaleFiles(std::move(systemLocaleFiles)) {}

std::uint16_t TLocaleLanguageIds::UserDefaultLangId() const {
  // The first non-empty one of LC_ALL, LC_MESSAGES and LANG wins; with none set the C locale is
  // used, which maps to 0.
  std::string locale = "C";
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const auto value = Environment(variable); value && !value->empty()) {
      locale = *value;
      break;
    }
  // As gettext reads it: LANGUAGE is a priority list that counts only in a real locale, so that
  // LC_ALL=C still gives untranslated texts whatever the session's LANGUAGE says. C.UTF-8 is the
  // C locale too.
  const std::string_view base = std::string_view(locale).substr(0, locale.find_first_of(".@"));
  if (base != "C" && base != "POSIX")
    if (const auto priorities = Environment("LANGUAGE"))
      for (std::size_t start = 0; start < priorities->size();) {
        // An entry ends at the next ':' or at the end of the list; empty entries are skipped, and
        // the first non-empty one decides even when the table does not know it. Example:
        // LANG=de_DE.UTF-8 with LANGUAGE=":fr:de" gives the id for "fr", while a LANGUAGE of only
        // colons falls through to the locale.
        const std::size_t end = std::min(priorities->find(':', start), priorities->size());
        if (end > start)
          return LangIdFromLocaleName(std::string_view(*priorities).substr(start, end - start));
        start = end + 1;
      }
  return LangIdFromLocaleName(locale);
}

std::uint16_t TLocaleLanguageIds::SystemDefaultLangId() const {
  for (const std::string& file : SystemLocaleFiles) {
    // A file that cannot be opened is skipped; a readable file without a non-empty LANG also
    // passes on to the next one, and no match at all gives 0.
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
      continue;
    std::ostringstream content;
    content << stream.rdbuf();
    if (const auto lang = LangFromLocaleFile(content.str()); lang && !lang->empty())
      return LangIdFromLocaleName(*lang);
  }
  return 0;
}

} // namespace valtura
