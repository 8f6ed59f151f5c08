#pragma once
// How the platform spells and compares paths. Windows: "\" separates (and a drive's ":" ends a
// directory too), paths are lower-cased with the wide API's Unicode rule and compared without
// regard to case. Linux: "/" separates, file systems are case-sensitive, so lower-casing is the
// identity and paths compare exactly (two pictures differing only in case are two pictures).

#include <memory>
#include <string>
#include <string_view>

namespace valtura {

class IPathRules {
public:
  virtual ~IPathRules() = default;
  // The separator that closes a directory text.
  virtual char Separator() const = 0;
  // Where the name of `path` starts: after its last separator (on Windows also after its last
  // ":"); 0 when it has none.
  virtual std::size_t NameStart(std::string_view path) const = 0;
  // The path under the platform's case rule; two paths name the same file exactly when their
  // case-ruled forms are equal.
  virtual std::string CaseRuled(std::string_view path) const = 0;
  // True when `path` names the same place whatever the working folder is: on Linux it starts with
  // "/"; on Windows with a drive, ":" and a separator, or with two separators (a share). A path
  // rooted on the current drive ("\Bilder") or relative to a drive's current folder ("C:Bilder")
  // is not.
  virtual bool IsAbsolute(std::string_view path) const = 0;
};

// Where the name of `path` starts when each of `separators` ends a directory: after the last of
// them; 0 when it has none.
inline std::size_t NameStartAfter(std::string_view path, std::string_view separators) {
  const std::size_t last = path.find_last_of(separators);
  return last == std::string_view::npos ? 0 : last + 1;
}

// The rules of the platform the program runs on.
std::unique_ptr<IPathRules> NativePathRules();

} // namespace valtura
