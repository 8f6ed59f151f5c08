#pragma once
// Windows: the settings dialog's interval reaches the Task Scheduler's task, which runs the auto
// program with "-now" every so many minutes; 0 (also from clearing the store) deletes the task.

#include "platform/ChangeTask.h"
#include "settings/ConfigDlg.h"

#include <string>

namespace valtura {

class TChangeTaskSchedule final : public IChangeSchedule {
public:
  // `autoProgram`: the full path of the program the task runs; `taskName`: the task's name.
  explicit TChangeTaskSchedule(std::string autoProgram, std::string taskName = ChangeTaskName)
      : AutoProgram(std::move(autoProgram)), TaskName(std::move(taskName)) {}
  void Schedule(int minutes) override { ScheduleChangeTask(minutes, AutoProgram, TaskName); }

private:
  std::string AutoProgram;
  std::string TaskName;
};

} // namespace valtura
