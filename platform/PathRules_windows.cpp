/*
 * Windows path rules: "\" separates, CaseRuled lowers the UTF-16 form through CharLowerBuffW, and
 * IsAbsolute accepts drive-rooted and share paths.
 */
#include "platform/PathRules.h"

#include "text/Utf16.h"

#include <windows.h>

namespace valtura {

namespace {

class TWindowsPathRules : public IPathRules {
public:
  char Separator() const override { return '\\'; }
  // A drive colon also ends the directory, so in "C:bild.png" the name starts at 2.
  std::size_t NameStart(std::string_view path) const override { return NameStartAfter(path, "\\:"); }
  std::string CaseRuled(std::string_view path) const override {
    std::u16string wide = Utf8ToUtf16(path);
    if (!wide.empty())
      CharLowerBuffW(reinterpret_cast<wchar_t*>(wide.data()), static_cast<DWORD>(wide.size()));
    return Utf16ToUtf8(wide);
  }
  bool IsAbsolute(std::string_view path) const override {
    // Both slash kinds count, so "C:/x" and "//srv/share" are absolute, while "\x" and "C:x" are
    // not.
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && separator(path[2]);
    return drive || (path.size() >= 2 && separator(path[0]) && separator(path[1]));
  }
};

} // namespace

std::unique_ptr<IPathRules> NativePathRules() { return std::make_unique<TWindowsPathRules>(); }

} // namespace valtura
