#pragma once
// The user's and the system's language as 16-bit Windows language identifiers (primary language
// in the low 10 bits, sub-language above). Windows: GetUserDefaultLangID and
// GetSystemDefaultLangID. Linux: derived from locale names (see TLocaleLanguageIds).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

class ILanguageIds {
public:
  virtual ~ILanguageIds() = default;
  virtual std::uint16_t UserDefaultLangId() const = 0;
  virtual std::uint16_t SystemDefaultLangId() const = 0;
};

std::unique_ptr<ILanguageIds> NativeLanguageIds();

// The Windows language id of a locale name "ll[_TT][.codeset][@modifier]": the primary id of the
// language ll, the sub-language of territory TT where Windows has one, else the default
// sub-language. "C", "POSIX", empty and unknown languages give the neutral id 0.
std::uint16_t LangIdFromLocaleName(std::string_view name);

// The Linux rule, with its sources injectable: the user's language is the first of LC_ALL,
// LC_MESSAGES, LANG that is set and not empty, except that when that locale is not "C" or
// "POSIX", the first entry of the priority list LANGUAGE comes before it; the system's is LANG of
// the first of the system locale files that sets it.
class TLocaleLanguageIds : public ILanguageIds {
public:
  using TEnvironment = std::function<std::optional<std::string>(const char* name)>;
  TLocaleLanguageIds(TEnvironment environment, std::vector<std::string> systemLocaleFiles);
  std::uint16_t UserDefaultLangId() const override;
  std::uint16_t SystemDefaultLangId() const override;

private:
  TEnvironment Environment;
  std::vector<std::string> SystemLocaleFiles;
};

// The value LANG gets in a shell-style assignment file (/etc/default/locale, /etc/locale.conf):
// the last assignment wins, quotes are removed, comments ignored. Absent when it sets none.
std::optional<std::string> LangFromLocaleFile(std::string_view content);

} // namespace valtura
