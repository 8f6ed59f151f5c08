// The change timer on a fake clock: when it switches, when it takes a new interval, when it ends.

#include "logon/ChangeTimer.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace valtura {
namespace {

using namespace std::chrono_literals;

// Sleeps take no time: each moves the clock to the wake-up time plus the lateness the test queued
// for that sleep (a suspended machine wakes late). Every sleep and change is recorded.
class TFakeClock final : public ITimerClock {
public:
  TTime Now() override { return Time; }
  void SleepUntil(TTime wake) override {
    Wakes.push_back(wake);
    std::chrono::nanoseconds late = 0s;
    if (!Lateness.empty()) {
      late = Lateness.front();
      Lateness.pop_front();
    }
    Time = std::max(Time, wake + late);
  }
  TTime Time = 1000s;
  std::deque<std::chrono::nanoseconds> Lateness;
  std::vector<TTime> Wakes;
};

// The interval of each read in turn; past the end, 0 (the timer ends).
struct TIntervals {
  std::vector<std::chrono::seconds> Reads;
  std::size_t Next = 0;
  std::chrono::seconds operator()() { return Next < Reads.size() ? Reads[Next++] : 0s; }
};

TEST(ChangeTimer, SwitchesOncePerIntervalAndEndsWhenTheIntervalIsZero) {
  TFakeClock clock;
  std::vector<ITimerClock::TTime> changes;
  // Read at the start, then after each sleep: 60 s four times over (two sleeps, two changes), then 0.
  TIntervals intervals{{60s, 60s, 60s, 60s, 60s}};
  const int count = RunChangeTimer(clock, std::ref(intervals), [&] { changes.push_back(clock.Now()); });
  EXPECT_EQ(count, 2);
  EXPECT_EQ(changes, (std::vector<ITimerClock::TTime>{1060s, 1120s}));
  EXPECT_EQ(clock.Wakes, (std::vector<ITimerClock::TTime>{1060s, 1120s, 1180s}));
}

TEST(ChangeTimer, ZeroAtTheStartNeitherSleepsNorSwitches) {
  TFakeClock clock;
  int changes = 0;
  EXPECT_EQ(RunChangeTimer(clock, [] { return 0s; }, [&] { ++changes; }), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(clock.Wakes.empty());
}

TEST(ChangeTimer, AChangedIntervalCountsFromTheLastChangeAtTheNextWakeUp) {
  const struct {
    const char* What;
    std::vector<std::chrono::seconds> Reads;
    std::vector<ITimerClock::TTime> Changes;
    std::vector<ITimerClock::TTime> Wakes;
  } cases[] = {
      // Shortened while asleep: taken at the wake-up the old interval set, due at once there, and
      // the next change comes after the new one.
      {"shorter", {600s, 120s, 120s}, {1600s}, {1600s, 1720s}},
      // Lengthened while asleep: the old due time passes without a change.
      {"longer", {60s, 300s, 300s}, {1300s}, {1060s, 1300s}},
  };
  for (const auto& c : cases) {
    TFakeClock clock;
    std::vector<ITimerClock::TTime> changes;
    TIntervals intervals{c.Reads};
    RunChangeTimer(clock, std::ref(intervals), [&] { changes.push_back(clock.Now()); });
    EXPECT_EQ(changes, c.Changes) << c.What;
    EXPECT_EQ(clock.Wakes, c.Wakes) << c.What;
  }
}

TEST(ChangeTimer, AWakeUpLongAfterItsTimeSwitchesOnceAndCountsOnFromThen) {
  TFakeClock clock;
  clock.Lateness = {3h + 7s}; // the machine was suspended across many intervals
  std::vector<ITimerClock::TTime> changes;
  TIntervals intervals{{60s, 60s, 60s, 60s, 60s}};
  RunChangeTimer(clock, std::ref(intervals), [&] { changes.push_back(clock.Now()); });
  const ITimerClock::TTime resumed = 1060s + 3h + 7s;
  EXPECT_EQ(changes, (std::vector<ITimerClock::TTime>{resumed, resumed + 60s}));
}

TEST(ChangeTimer, AnEarlyWakeUpDoesNotSwitch) {
  // A signal ends a sleep early: the clock has not reached the due time, so it sleeps again.
  class TEarlyClock final : public ITimerClock {
  public:
    TTime Now() override { return Time; }
    void SleepUntil(TTime wake) override { Time = Early-- > 0 ? wake - 10s : wake; }
    TTime Time = 0s;
    int Early = 2;
  } clock;
  std::vector<ITimerClock::TTime> changes;
  TIntervals intervals{{60s, 60s, 60s, 60s}};
  RunChangeTimer(clock, std::ref(intervals), [&] { changes.push_back(clock.Now()); });
  EXPECT_EQ(changes, (std::vector<ITimerClock::TTime>{60s}));
}

} // namespace
} // namespace valtura
