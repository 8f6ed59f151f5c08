#include "programs/ChangeSchedule.h"

#include "platform/ChangeTask.h"
#include "platform/RunningProgram.h"

#include <filesystem>

namespace valtura {

namespace {

// The Task Scheduler runs the auto program beside this one every `minutes`; 0 removes the task.
class TChangeTaskSchedule final : public IChangeSchedule {
public:
  void Schedule(int minutes) override {
    const std::filesystem::path program =
        std::filesystem::path(RunningProgramPath()).parent_path() / ProgramFileName("Valtrun");
    ScheduleChangeTask(minutes, program.string());
  }
};

} // namespace

std::unique_ptr<IChangeSchedule> ProgramChangeSchedule() { return std::make_unique<TChangeTaskSchedule>(); }

} // namespace valtura
