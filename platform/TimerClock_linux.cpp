#include "platform/TimerClock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace valtura {

namespace {

// CLOCK_BOOTTIME goes on during suspend, so a sleep past its end returns at resume instead of
// pushing every later change back by the time the lid was shut.
class TBootClock final : public ITimerClock {
public:
  TTime Now() override {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  void SleepUntil(TTime wake) override {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wake);
    timespec until{};
    until.tv_sec = static_cast<time_t>(seconds.count());
    until.tv_nsec = static_cast<long>((wake - seconds).count());
    // A signal ends the sleep early; the caller looks at the clock and the interval again.
    clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &until, nullptr);
  }
};

} // namespace

std::unique_ptr<ITimerClock> SystemTimerClock() { return std::make_unique<TBootClock>(); }

std::unique_ptr<TSessionLock> TSessionLock::TryTake(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot open the lock file \"" + path + "\"");
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
      return nullptr;
    throw std::system_error(error, std::generic_category(), "cannot lock \"" + path + "\"");
  }
  return std::unique_ptr<TSessionLock>(new TSessionLock(fd));
}

TSessionLock::~TSessionLock() { close(Fd); }

std::string SessionRuntimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  return folder && folder[0] == '/' ? std::string(folder) : std::string();
}

} // namespace valtura
