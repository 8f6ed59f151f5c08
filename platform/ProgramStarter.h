#pragma once
// Starting other programs, without a shell: the log-on step starts the commands of the start-up
// list and leaves them running; the desktop backends run the desktop's own tools and wait for
// them. Two seams, so tests can check the exact argument vectors without the programs installed;
// one starter serves both.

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

class ICommandStarter {
public:
  virtual ~ICommandStarter() = default;
  // Starts args[0] (looked up in PATH) with `args`, without a shell, and does not wait for it.
  // False when it could not be started (a program that is not there).
  virtual bool Start(const std::vector<std::string>& args) noexcept = 0;
};

// Starts real programs with posix_spawnp. A program that is run gets /dev/null as standard input
// and error and is killed when it has not ended after `timeout`, so a hung desktop tool cannot
// hold up a log-on. A program that is started keeps this program's standard files and is never
// waited for: the log-on step ends at once and the system adopts what it started.
class TSystemProgramStarter final : public IProgramRunner, public ICommandStarter {
public:
  explicit TSystemProgramStarter(std::chrono::milliseconds timeout = std::chrono::seconds(15)) : Timeout(timeout) {}
  TProgramRun Run(const std::vector<std::string>& args) noexcept override;
  bool Start(const std::vector<std::string>& args) noexcept override;

private:
  std::chrono::milliseconds Timeout;
};

} // namespace valtura
