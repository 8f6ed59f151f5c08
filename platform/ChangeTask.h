#pragma once
// Windows: the task of the Task Scheduler that changes the wallpaper every ChangeEvery minutes
// while the user is logged on, as the log-on step's timer does on Linux.

#include <optional>
#include <string>

namespace valtura {

// The task's name in the root folder of the current user's tasks.
inline constexpr const char* ChangeTaskName = "Valtura wallpaper change";

// Creates or replaces the task `taskName`: a time trigger from now on, repeating every `minutes`,
// runs `program` with "-now" for the logged-on user only; a run missed while the machine slept
// is made up once at wake-up. `minutes` 0 deletes it (no task is no error). Throws
// std::system_error with the Task Scheduler's HRESULT when it refuses.
void ScheduleChangeTask(int minutes, const std::string& program, const std::string& taskName = ChangeTaskName);

// What the task holds, as the Task Scheduler keeps it; nullopt when there is no such task.
struct TChangeTask {
  std::string Interval;  // "PT15M"
  std::string Program;
  std::string Arguments; // "-now"
};
std::optional<TChangeTask> ReadChangeTask(const std::string& taskName = ChangeTaskName);

} // namespace valtura
