/*
 * Linux path rules: "/" separates, CaseRuled returns an unchanged copy, and only a path starting
 * with "/" is absolute.
 */
#include "platform/PathRules.h"

namespace valtura {

namespace {

class TLinuxPathRules : public IPathRules {
public:
  char Separator() const override { return '/'; }
  std::size_t NameStart(std::string_view path) const override { return NameStartAfter(path, "/"); }
  std::string CaseRuled(std::string_view path) const override { return std::string(path); }
  bool IsAbsolute(std::string_view path) const override { return !path.empty() && path.front() == '/'; }
};

} // namespace

std::unique_ptr<IPathRules> NativePathRules() { return std::make_unique<TLinuxPathRules>(); }

} // namespace valtura
