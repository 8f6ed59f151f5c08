#pragma once
// Windows language identifiers (primary language in the low 10 bits, sub-language above) from
// locale names, as Linux names a user's and the system's language.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// The Windows language id of a locale name "ll[_TT][.codeset][@modifier]": the primary id of the
// language ll, the sub-language of territory TT where Windows has one, else the default
// sub-language. "C", "POSIX", empty and unknown languages give the neutral id 0.
std::uint16_t LangIdFromLocaleName(std::string_view name);

// The Linux rule, with its sources injectable: the user's language is the first of LC_ALL,
// LC_MESSAGES, LANG that is set and not empty, except that when that locale is not "C" or
// "POSIX", the first entry of the priority list LANGUAGE comes before it; the system's is LANG of
// the first of the system locale files that sets it.
class TLocaleLanguageIds {
public:
  using TEnvironment = std::function<std::optional<std::string>(const char* name)>;
  TLocaleLanguageIds(TEnvironment environment, std::vector<std::string> systemLocaleFiles);
  std::uint16_t UserDefaultLangId() const;
  std::uint16_t SystemDefaultLangId() const;

private:
  TEnvironment Environment;
  std::vector<std::string> SystemLocaleFiles;
};

// The value LANG gets in a shell-style assignment file (/etc/default/locale, /etc/locale.conf):
// the last assignment wins, quotes are removed, comments ignored. Absent when it sets none.
std::optional<std::string> LangFromLocaleFile(std::string_view content);

} // namespace valtura
