// The log-on step (Linux): started by the desktop's autostart at every log-on, it does what
// Windows does there with the desktop key and the Run key of the store.

#include "logon/ChangeTimer.h"
#include "logon/Logon.h"
#include "platform/ErrorReport.h"
#include "platform/FileFacts.h"
#include "platform/Hive.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/ScreenWatch.h"
#include "programs/ProgramStore.h"
#include "programs/ProgramSwitch.h"
#include "programs/StandardOptions.h"
#include "store/Layout.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "switch/Slide.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {
namespace {

// The interval as stored; a cleared store, or a hive that cannot be read, ends the timer. The
// store is opened for the read alone: a hive held open for the whole session would keep its log
// beside it and never be one whole file.
std::chrono::seconds StoredInterval(std::chrono::seconds minute) {
  try {
    const std::unique_ptr<IStoreBackend> store = OpenProgramStore();
    if (const std::optional<TStoreKey> key = TStore(*store).OpenKey(layout::SettingsKey, false))
      return ReadChangeEvery(*key) * minute;
  } catch (const std::exception& e) {
    ReportError("valtura-logon", e.what());
  }
  return std::chrono::seconds(0);
}

// The length of a minute of the interval: a minute, except in tests, which set
// VALTURA_TIMER_MINUTE to a number of seconds to see a change without waiting minutes for it.
std::chrono::seconds TimerMinute() {
  const char* text = std::getenv("VALTURA_TIMER_MINUTE");
  const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
  return std::chrono::seconds(seconds > 0 && seconds <= 60 ? seconds : 60);
}

// Does what "Valtrun -now" does.
void ChangeNow() {
  try {
    // Opened for the switch alone, as Valtrun -now opens it.
    ChangeProgramWallpaper(TWallpaperApply::Now);
  } catch (const std::exception& e) {
    // One picture that did not show must not end the changes that follow.
    ReportError("valtura-logon", e.what());
  }
}

// What the log-on shows, again: after the screens changed.
void ShowAgain() {
  try {
    const std::unique_ptr<IStoreBackend> store = OpenProgramStore();
    TLinuxDesktop desktop(*store, MakeDesktopBackends(), CurrentDesktopSession());
    const std::unique_ptr<IFileFacts> files = NativeFileFacts();
    const std::unique_ptr<IPathRules> pathRules = NativePathRules();
    TClockRandom random;
    const TScreenChoice choice{*pathRules, random};
    if (const TResult<void> shown = ShowStoredPictures(*store, desktop, *files, &choice); !shown)
      ReportError("valtura-logon", shown.Message());
  } catch (const std::exception& e) {
    ReportError("valtura-logon", e.what());
  }
}

// The timer's sleep, which also wakes for the screens' changes: each change is drawn at once and
// the timer looks at its interval again. The end of the X session ends the timer.
class TWatchingClock final : public ITimerClock {
public:
  TWatchingClock(ITimerClock& clock, TScreenWatch& watch, bool& ended) : Clock(clock), Watch(watch), Ended(ended) {}
  TTime Now() override { return Clock.Now(); }
  void SleepUntil(TTime wake) override {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock.Now());
    switch (Watch.Wait(std::max(left, std::chrono::milliseconds(0)))) {
    case TScreenWatch::TWake::Changed:
      ShowAgain();
      break;
    case TScreenWatch::TWake::Closed:
      Ended = true;
      break;
    case TScreenWatch::TWake::TimedOut:
      break;
    }
  }

private:
  ITimerClock& Clock;
  TScreenWatch& Watch;
  bool& Ended;
};

// While ChangeEvery is above 0, does what "Valtrun -now" does once per interval. One timer per
// session: a log-on step that finds another one waiting leaves the changing to it. With `watch`
// the screens' changes are drawn while it waits, and the end of the X session ends it.
void RunTimer(TScreenWatch* watch = nullptr, bool* ended = nullptr) {
  const std::chrono::seconds minute = TimerMinute();
  if (StoredInterval(minute).count() <= 0)
    return;
  const std::string runtime = SessionRuntimeFolder();
  if (runtime.empty()) {
    ReportError("valtura-logon", "XDG_RUNTIME_DIR is not set: the wallpaper changes only at log-on");
    return;
  }
  const std::unique_ptr<TSessionLock> lock = TSessionLock::TryTake(runtime + "/valtura-timer.lock");
  if (!lock)
    return;
  const std::unique_ptr<ITimerClock> system = SystemTimerClock();
  if (!watch) {
    RunChangeTimer(*system, [&] { return StoredInterval(minute); }, ChangeNow);
    return;
  }
  TWatchingClock clock(*system, *watch, *ended);
  RunChangeTimer(
      clock, [&] { return *ended ? std::chrono::seconds(0) : StoredInterval(minute); }, ChangeNow);
}

// A plain X11 session: stays for the session, drawing the root window again whenever the screens
// change (monitors plugged in or out, a screen split), and runs the timer meanwhile. Sleeps on the
// X connection; ends when the X server closes it.
void WatchScreens(const std::string& display) {
  TScreenWatch watch(display);
  if (!watch.IsOpen()) {
    RunTimer();
    return;
  }
  bool ended = false;
  RunTimer(&watch, &ended);
  while (!ended) {
    switch (watch.Wait(std::nullopt)) {
    case TScreenWatch::TWake::Changed:
      ShowAgain();
      break;
    case TScreenWatch::TWake::Closed:
      ended = true;
      break;
    case TScreenWatch::TWake::TimedOut:
      break;
    }
  }
}

} // namespace
} // namespace valtura

int main(int argc, char** argv) {
  using namespace valtura;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> status = AnswerStandardOption(TProgram::ValturaLogon, args, std::cout))
      return *status;
    // The entry may be installed for every user; a user who never used the program has no hive,
    // and none is made for them.
    struct stat st {};
    if (stat(UserHivePath().c_str(), &st) != 0)
      return 0;
    // Started by the settings dialog when an interval was set during the session: only the timer.
    if (std::find(args.begin(), args.end(), "--timer") != args.end()) {
      RunTimer();
      return 0;
    }
    bool shown = false;
    const TDesktopSession session = CurrentDesktopSession();
    {
      const std::unique_ptr<IStoreBackend> store = OpenProgramStore();
      TLinuxDesktop desktop(*store, MakeDesktopBackends(), session);
      const std::unique_ptr<IFileFacts> files = NativeFileFacts();
      const std::unique_ptr<IPathRules> pathRules = NativePathRules();
      TClockRandom random;
      const TScreenChoice choice{*pathRules, random};
      TSystemProgramStarter starter;
      // The start-up commands have run either way; a picture left unshown is still reported.
      const TResult<void> result = RunLogon(*store, desktop, *files, starter, &choice);
      if (!result)
        ReportError("valtura-logon", result.Message());
      shown = static_cast<bool>(result);
    }
    // The store is closed while the timer waits; each wake-up opens it again.
    if (IsPlainX11Session(session)) {
      // Whoever started the step learns its result now; the watch of the screens (and the timer)
      // goes on in a process of its own, for the whole X session.
      const pid_t watcher = fork();
      if (watcher < 0) {
        WatchScreens(session.X11Display);
      } else if (watcher == 0) {
        setsid();
        if (const int none = open("/dev/null", O_RDONLY); none >= 0) {
          dup2(none, STDIN_FILENO);
          close(none);
        }
        WatchScreens(session.X11Display);
        return 0;
      }
    } else {
      RunTimer();
    }
    return shown ? 0 : 1;
  } catch (const std::exception& e) {
    ReportError("valtura-logon", e.what());
    return 1;
  }
}
