#pragma once
// Starting the commands of the start-up list, as Windows starts them at log-on.

#include <memory>
#include <string>
#include <vector>

namespace valtura {

class ICommandStarter {
public:
  virtual ~ICommandStarter() = default;
  // Starts args[0] (looked up in PATH) with `args`, without a shell, and does not wait for it.
  // False when it could not be started (a program that is not there).
  virtual bool Start(const std::vector<std::string>& args) noexcept = 0;
};

class TSystemCommandStarter final : public ICommandStarter {
public:
  bool Start(const std::vector<std::string>& args) noexcept override;
};

} // namespace valtura
