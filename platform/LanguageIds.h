#pragma once
// The user's and the system's language as 16-bit Windows language identifiers (primary language
// in the low 10 bits, sub-language above). Windows: GetUserDefaultLangID and
// GetSystemDefaultLangID. Linux: derived from locale names (text/LocaleLanguageIds.h).

#include <cstdint>
#include <memory>

namespace valtura {

class ILanguageIds {
public:
  virtual ~ILanguageIds() = default;
  virtual std::uint16_t UserDefaultLangId() const = 0;
  virtual std::uint16_t SystemDefaultLangId() const = 0;
};

std::unique_ptr<ILanguageIds> NativeLanguageIds();

} // namespace valtura
