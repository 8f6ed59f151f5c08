#pragma once
// Facts about a file that the wallpaper switch needs.

#include <string_view>

namespace valtura {

class IFileProbe {
public:
  virtual ~IFileProbe() = default;
  // True when `path` names an existing file that is not a folder (links are followed).
  virtual bool IsFile(std::string_view path) const = 0;
};

class TSystemFileProbe final : public IFileProbe {
public:
  bool IsFile(std::string_view path) const override;
};

} // namespace valtura
