#pragma once
// How the platform's file system treats the case of letters in paths. Windows ignores case, so
// paths are lower-cased and compared without regard to case there; Linux file systems tell case
// apart, so a lowered path could name a file that does not exist: there paths stay as they are and
// are compared exactly.

#include <string>
#include <string_view>

namespace valtura {

class IPathCase {
public:
  virtual ~IPathCase() = default;
  // The path in the form the programs store and compare (UTF-8 in, UTF-8 out).
  virtual std::string Lower(std::string_view path) const = 0;
  // True when both texts name the same path under the platform's rule.
  virtual bool Same(std::string_view a, std::string_view b) const = 0;
};

// The rule of the platform the program runs on.
class TSystemPathCase final : public IPathCase {
public:
  std::string Lower(std::string_view path) const override;
  bool Same(std::string_view a, std::string_view b) const override;
};

} // namespace valtura
