/*
 * Answers both language questions straight from GetUserDefaultLangID and GetSystemDefaultLangID,
 * and NativeLanguageIds hands out this implementation behind the interface.
 */
#include "platform/LanguageIds.h"

#include <windows.h>

namespace valtura {

namespace {

class TWindowsLanguageIds : public ILanguageIds {
public:
  std::uint16_t UserDefaultLangId() const override { return GetUserDefaultLangID(); }
  std::uint16_t SystemDefaultLangId() const override { return GetSystemDefaultLangID(); }
};

} // namespace

std::unique_ptr<ILanguageIds> NativeLanguageIds() { return std::make_unique<TWindowsLanguageIds>(); }

} // namespace valtura
