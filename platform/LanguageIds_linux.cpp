#include "platform/LanguageIds.h"

#include <cstdlib>

namespace valtura {

std::unique_ptr<ILanguageIds> NativeLanguageIds() {
  return std::make_unique<TLocaleLanguageIds>(
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
      },
      std::vector<std::string>{"/etc/default/locale", "/etc/locale.conf"});
}

} // namespace valtura
