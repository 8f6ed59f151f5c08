#pragma once
// Waiting for the next change of a timer, and keeping one timer per user session.

#include <chrono>
#include <memory>
#include <string>

namespace valtura {

// A clock that keeps counting while the machine is suspended (the time the user sees pass, which
// no change of the date or time zone moves), and a sleep until a time of it that wakes early only
// when a signal comes.
class ITimerClock {
public:
  using TTime = std::chrono::nanoseconds; // since the clock's start
  virtual ~ITimerClock() = default;
  virtual TTime Now() = 0;
  virtual void SleepUntil(TTime wake) = 0;
};

// The system's clock of that kind: Linux's boot time clock.
std::unique_ptr<ITimerClock> SystemTimerClock();

// Held for as long as it lives: no other holder of the same lock file can have it meanwhile, and
// the system lets go of it when the process ends however it ends.
class TSessionLock {
public:
  // Takes the lock on `path` (creating the file, mode 0600); nullptr when another process holds
  // it. Throws std::system_error when the file cannot be opened.
  static std::unique_ptr<TSessionLock> TryTake(const std::string& path);
  ~TSessionLock();
  TSessionLock(const TSessionLock&) = delete;
  TSessionLock& operator=(const TSessionLock&) = delete;

private:
  explicit TSessionLock(int fd) : Fd(fd) {}
  int Fd;
};

// The user's runtime folder of this session (XDG_RUNTIME_DIR), or empty when it is not set or not
// absolute: without it there is no place that lives exactly as long as the session.
std::string SessionRuntimeFolder();

} // namespace valtura
