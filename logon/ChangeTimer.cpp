#include "logon/ChangeTimer.h"

namespace valtura {

int RunChangeTimer(ITimerClock& clock, const std::function<std::chrono::seconds()>& interval,
                   const std::function<void()>& change) {
  int changes = 0;
  ITimerClock::TTime last = clock.Now();
  for (std::chrono::seconds every = interval(); every.count() > 0; every = interval()) {
    const ITimerClock::TTime due = last + every;
    if (clock.Now() < due) {
      clock.SleepUntil(due);
      continue; // the interval may have changed while asleep
    }
    change();
    ++changes;
    // From now, not from when it was due: after a long sleep the missed intervals are not made up.
    last = clock.Now();
  }
  return changes;
}

} // namespace valtura
