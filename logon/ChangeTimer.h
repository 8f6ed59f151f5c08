#pragma once
// The change timer of the log-on step: while the stored interval is above 0 it switches once per
// interval, sleeping in between. The clock and the sleep are handed in, so tests run it on a fake
// clock; the interval is read again at every wake-up, so a changed or cleared setting takes effect
// without a restart.

#include "platform/TimerClock.h"

#include <chrono>
#include <functional>

namespace valtura {

// Runs `change` each time `interval()` has passed since the start or the last change, until
// `interval()` gives zero (or less) at a wake-up. The interval is read at the start and after
// every sleep; a new one counts from the last change, and one that has already passed switches at
// once. A wake-up long after its time (the machine slept) switches once, and the next interval
// counts from then. Returns the number of changes; lets through what `change` throws.
int RunChangeTimer(ITimerClock& clock, const std::function<std::chrono::seconds()>& interval,
                   const std::function<void()>& change);

} // namespace valtura
