#pragma once
// Linux: how the desktop backends start the desktop's own tools. A seam, so tests can check the
// exact argument vectors without the tools installed.

#include <chrono>
#include <string>
#include <vector>

namespace valtura {

struct TProgramRun {
  bool Started = false; // false: the program is not installed or could not be started
  bool Exited = false;  // false: it was killed (by a signal, or after the time limit)
  int ExitCode = -1;
  std::string Output;   // its standard output (the first MaxProgramOutput bytes)

  bool Succeeded() const { return Started && Exited && ExitCode == 0; }
};

inline constexpr std::size_t MaxProgramOutput = 1 << 20;

class IProgramRunner {
public:
  virtual ~IProgramRunner() = default;
  // Runs args[0] (looked up in PATH) with `args` as its argument vector, without a shell, and
  // waits for it to end. Never throws.
  virtual TProgramRun Run(const std::vector<std::string>& args) noexcept = 0;
};

// Starts real programs with posix_spawnp. Standard input and error are /dev/null; a program that
// has not ended after `timeout` is killed, so a hung desktop tool cannot hold up a log-on.
class TSystemProgramRunner final : public IProgramRunner {
public:
  explicit TSystemProgramRunner(std::chrono::milliseconds timeout = std::chrono::seconds(15)) : Timeout(timeout) {}
  TProgramRun Run(const std::vector<std::string>& args) noexcept override;

private:
  std::chrono::milliseconds Timeout;
};

} // namespace valtura
