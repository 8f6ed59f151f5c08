#include "programs/ChangeSchedule.h"

#include "platform/RunningProgram.h"
#include "platform/desktop/Backends.h"

#include <filesystem>

namespace valtura {

namespace {

// An interval set during the session starts the log-on step's timer at once (a second one sees the
// first and ends; a running one takes the new interval at its next wake-up, and ends by itself at
// 0), from beside this program; without it the timer starts at the next log-on.
class TLogonTimerSchedule final : public IChangeSchedule {
public:
  void Schedule(int minutes) override {
    if (minutes <= 0)
      return;
    const std::filesystem::path logon = std::filesystem::path(RunningProgramPath()).parent_path() / "valtura-logon";
    if (std::filesystem::exists(logon))
      (void)SystemBackgroundClients()->StartDetached({logon.string(), "--timer"});
  }
};

} // namespace

std::unique_ptr<IChangeSchedule> ProgramChangeSchedule() { return std::make_unique<TLogonTimerSchedule>(); }

} // namespace valtura
