#pragma once
// Key names as users and .reg files write them: a root ("HKCU", "HKEY_CURRENT_USER", ...) and a
// path below it. The store holds the current user's keys only; every other root is refused.

#include <optional>
#include <string>
#include <string_view>

namespace valtura::regtool {

inline constexpr std::string_view CurrentUserRoot = "HKEY_CURRENT_USER";

struct TKeyPath {
  // The key as the tool shows it: the root's full name, then the path as the user typed it.
  std::string Display;
  // The path below the current user's root, as the store takes it ("" for the root itself).
  std::string Relative;
};

enum class TRootKind {
  CurrentUser,
  Other,   // a root of the registry that this store does not hold (HKEY_LOCAL_MACHINE, ...)
  Unknown, // not a root name at all
};

// Names of keys and values compare without regard to ASCII case, as the store compares them.
bool EqualNoCase(std::string_view a, std::string_view b);

// Classifies a root name, without regard to case; both the full and the short names count.
TRootKind ClassifyRoot(std::string_view root);

// A key named on the command line: a current-user root, optionally followed by "\" and a path
// with one closing "\" at most. Nothing when the root is another or unknown, or the path has an
// empty name inside ("HKCU\", "HKCU\a\\b").
std::optional<TKeyPath> ParseKeyPath(std::string_view text);

// A key named inside a .reg file: as ParseKeyPath, but any number of closing "\" is allowed.
// `root` receives the kind of the root even when the result is nothing.
std::optional<TKeyPath> ParseFileKeyPath(std::string_view text, TRootKind& root);

} // namespace valtura::regtool
