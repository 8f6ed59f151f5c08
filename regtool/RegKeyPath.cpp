/*
 * Turns key names into a TKeyPath, and accepts only the current user's root. Build does the work
 * for both the command-line form and the .reg file form, which differ only in how they treat
 * closing backslashes. ClassifyRoot compares a root name, ignoring ASCII case, with the short and
 * full names of every root. This lets Import tell a root the store does not hold from text that is
 * no root at all.
 */
#include "regtool/RegKeyPath.h"

#include "store/StoreBackend.h"
#include "text/Ascii.h"

#include <array>
#include <vector>

namespace valtura::regtool {

namespace {

// Roots the registry has but the store does not hold; they change only the classification (Other
// rather than Unknown), never the result.
constexpr std::array OtherRoots = {
    "HKLM", "HKEY_LOCAL_MACHINE", "HKCR", "HKEY_CLASSES_ROOT", "HKU", "HKEY_USERS",
    "HKCC", "HKEY_CURRENT_CONFIG", "HKEY_PERFORMANCE_DATA", "HKEY_DYN_DATA",
};

// `root` is set before any refusal, so ParseFileKeyPath's caller learns the root's kind even when
// nothing comes back.
std::optional<TKeyPath> Build(std::string_view text, bool manyClosingSeparators, TRootKind& root) {
  const std::size_t slash = text.find('\\');
  root = ClassifyRoot(text.substr(0, slash));
  if (root != TRootKind::CurrentUser)
    return std::nullopt;
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
  // File form: "HKCU\a\\\" becomes "a", and "HKCU\" becomes "", the root itself.
  if (manyClosingSeparators) {
    while (!rest.empty() && rest.back() == '\\')
      rest.remove_suffix(1);
  } else if (slash != std::string_view::npos) {
    // Command-line form: one closing backslash is removed, so "HKCU\a\" gives "a". "HKCU\a\\"
    // leaves "a\", which the check below refuses.
    if (rest.empty())
      return std::nullopt; // reg.exe takes "HKCU\" for a mistake, not for the root
    if (rest.back() == '\\')
      rest.remove_suffix(1);
    if (rest.empty())
      return std::nullopt;
  }
  std::vector<std::string_view> names;
  if (!SplitKeyPath(rest, names) || (!rest.empty() && rest.back() == '\\'))
    return std::nullopt;
  TKeyPath path;
  path.Relative = std::string(rest);
  path.Display = std::string(CurrentUserRoot);
  if (!rest.empty())
    path.Display += "\\" + path.Relative;
  return path;
}

} // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  return AsciiEqualNoCase(a, b);
}

TRootKind ClassifyRoot(std::string_view root) {
  if (EqualNoCase(root, "HKCU") || EqualNoCase(root, CurrentUserRoot))
    return TRootKind::CurrentUser;
  for (std::string_view other : OtherRoots)
    if (EqualNoCase(root, other))
      return TRootKind::Other;
  return TRootKind::Unknown;
}

std::optional<TKeyPath> ParseKeyPath(std::string_view text) {
  TRootKind root;
  return Build(text, false, root);
}

std::optional<TKeyPath> ParseFileKeyPath(std::string_view text, TRootKind& root) {
  return Build(text, true, root);
}

} // namespace valtura::regtool
