/*
 * Answers both language questions on Linux through a TLocaleLanguageIds rule. The rule reads
 * environment variables through getenv and falls back to the two locale files listed below.
 */
#include "platform/LanguageIds.h"

#include "text/LocaleLanguageIds.h"

#include <cstdlib>

namespace valtura {

namespace {

class TLinuxLanguageIds final : public ILanguageIds {
public:
  std::uint16_t UserDefaultLangId() const override { return Rule.UserDefaultLangId(); }
  std::uint16_t SystemDefaultLangId() const override { return Rule.SystemDefaultLangId(); }

private:
  // An unset variable becomes nullopt, so the rule can tell it apart from a variable set to empty
  // text.
  TLocaleLanguageIds Rule{[](const char* name) -> std::optional<std::string> {
                            const char* value = std::getenv(name);
                            return value ? std::optional<std::string>(value) : std::nullopt;
                          },
                          {"/etc/default/locale", "/etc/locale.conf"}};
};

} // namespace

std::unique_ptr<ILanguageIds> NativeLanguageIds() { return std::make_unique<TLinuxLanguageIds>(); }

} // namespace valtura
