// The Task Scheduler's task that changes the wallpaper every N minutes: made, changed and deleted,
// as the Task Scheduler keeps it (under Wine, Wine's Task Scheduler).

#include "platform/ChangeTask.h"

#include <gtest/gtest.h>

#include <system_error>
#include <windows.h>

namespace valtura {
namespace {

TEST(ChangeTask, IsMadeChangedAndDeleted) {
  const std::string name = "Valtura test " + std::to_string(GetCurrentProcessId());
  const std::string program = "C:\\Program Files\\Valtura\\Valtrun.exe";
  ScheduleChangeTask(0, program, name); // none yet: no error
  EXPECT_FALSE(ReadChangeTask(name).has_value());

  try {
    ScheduleChangeTask(15, program, name);
  } catch (const std::system_error& e) {
    // Wine's Task Scheduler has neither time triggers nor repetition (E_NOTIMPL): the refusal
    // must reach the caller with its reason, and the rest cannot be checked there.
    if (e.code().value() == static_cast<int>(E_NOTIMPL)) {
      EXPECT_FALSE(ReadChangeTask(name).has_value()); // nothing half made was left
      GTEST_SKIP() << e.what();
    }
    throw;
  }
  auto task = ReadChangeTask(name);
  ASSERT_TRUE(task);
  EXPECT_EQ(task->Interval, "PT15M");
  EXPECT_EQ(task->Program, program);
  EXPECT_EQ(task->Arguments, "-now");

  ScheduleChangeTask(10080, program, name);
  task = ReadChangeTask(name);
  ASSERT_TRUE(task);
  EXPECT_EQ(task->Interval, "PT10080M");

  ScheduleChangeTask(0, program, name);
  EXPECT_FALSE(ReadChangeTask(name).has_value());
}

} // namespace
} // namespace valtura
