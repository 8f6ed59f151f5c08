// The log-on step (Linux): started by the desktop's autostart at every log-on, it does what
// Windows does there with the desktop key and the Run key of the store.

#include "logon/ChangeTimer.h"
#include "logon/Logon.h"
#include "platform/ErrorReport.h"
#include "platform/FileFacts.h"
#include "platform/Hive.h"
#include "platform/RunningProgram.h"
#include "platform/desktop/DesktopBackend.h"
#include "programs/ProgramStore.h"
#include "programs/ProgramSwitch.h"
#include "programs/StandardOptions.h"
#include "store/Layout.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "switch/Slide.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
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

// What the log-on shows, again: after the screens changed. False when a picture was not shown.
bool ShowAgain() {
  try {
    const std::unique_ptr<IStoreBackend> store = OpenProgramStore();
    TLinuxDesktop desktop(*store, MakeDesktopBackends(), CurrentDesktopSession());
    const std::unique_ptr<IFileFacts> files = NativeFileFacts();
    const std::unique_ptr<IPathRules> pathRules = NativePathRules();
    TClockRandom random;
    const TScreenChoice choice{*pathRules, random};
    const TResult<void> shown = ShowStoredPictures(*store, desktop, *files, &choice);
    if (!shown)
      ReportError("valtura-logon", shown.Message());
    return static_cast<bool>(shown);
  } catch (const std::exception& e) {
    ReportError("valtura-logon", e.what());
    return false;
  }
}

// While ChangeEvery is above 0, does what "Valtrun -now" does once per interval. One timer per
// session: a log-on step that finds another one waiting leaves the changing to it.
void RunTimer() {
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
  RunChangeTimer(*system, [&] { return StoredInterval(minute); }, ChangeNow);
}

// The program that watches the screens of a plain X11 session: beside this one in a build
// folder, else where it is installed.
std::string WatchProgram() {
  const std::string running = RunningProgramPath();
  const std::string sibling = running.substr(0, running.find_last_of('/') + 1) + "valtura-watch";
  if (!running.empty() && access(sibling.c_str(), X_OK) == 0)
    return sibling;
  return VALTURA_INSTALLED_WATCH;
}

// Replaces this process with the watch of the screens, which stays for the X session: it draws
// the root window again, through this program, whenever the screens change (monitors plugged in
// or out, a screen split), and runs the timer beside it. `handover`, when not -1, is the watch's
// end of the connection to the log-on step (see StartWatch). Returns only when it could not
// start; then the timer runs here, without a watch.
void BecomeWatch(const std::string& display, int handover) {
  const std::string watch = WatchProgram();
  const std::string self = RunningProgramPath();
  const std::string handoverText = std::to_string(handover);
  if (!self.empty()) {
    const char* const args[] = {watch.c_str(), self.c_str(), display.c_str(), handoverText.c_str(), nullptr};
    execv(watch.c_str(), const_cast<char* const*>(args));
  }
  ReportError("valtura-logon", "cannot start " + watch + ": the screens are not watched");
  if (handover >= 0)
    close(handover);
  RunTimer();
}

// Starts the watch of the screens in a process of its own and waits (a few seconds at most) until
// it listens to the X server: a monitor plugged in while this step draws is then drawn again, and
// none is missed between the two. The watch acts on what it heard only once this step closes the
// returned connection (or ends), so that the two never draw at once. -1 when it did not start.
int StartWatch(const std::string& display) {
  int ends[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return -1;
  const pid_t watcher = fork();
  if (watcher < 0) {
    close(ends[0]);
    close(ends[1]);
    return -1;
  }
  if (watcher == 0) {
    close(ends[0]);
    setsid();
    if (const int none = open("/dev/null", O_RDONLY); none >= 0) {
      dup2(none, STDIN_FILENO);
      close(none);
    }
    fcntl(ends[1], F_SETFD, 0);
    BecomeWatch(display, ends[1]);
    std::fflush(nullptr);
    _exit(0);
  }
  close(ends[1]);
  pollfd listening{ends[0], POLLIN, 0};
  if (poll(&listening, 1, 5000) > 0) {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = read(ends[0], &byte, 1);
  }
  return ends[0];
}

} // namespace
} // namespace valtura

int main(int argc, char** argv) {
  using namespace valtura;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> status = AnswerStandardOption(TProgram::ValturaLogon, args, stdout))
      return *status;
    // The entry may be installed for every user; a user who never used the program has no hive,
    // and none is made for them.
    struct stat st {};
    if (stat(UserHivePath().c_str(), &st) != 0)
      return 0;
    // Started by the watch of the screens after they changed: only the pictures of the screens.
    if (std::find(args.begin(), args.end(), "--show-screens") != args.end())
      return ShowAgain() ? 0 : 1;
    // Started by the settings dialog when an interval was set during the session, or beside the
    // watch of the screens: only the timer.
    if (std::find(args.begin(), args.end(), "--timer") != args.end()) {
      RunTimer();
      return 0;
    }
    bool shown = false;
    const TDesktopSession session = CurrentDesktopSession();
    // A plain X11 session: the watch of the screens (and the timer) goes on in a process of its
    // own for the whole X session; whoever started the step learns its result at once.
    const bool watched = IsPlainX11Session(session);
    const int watch = watched ? StartWatch(session.X11Display) : -1;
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
    if (watch >= 0)
      close(watch);
    else if (watched)
      BecomeWatch(session.X11Display, -1);
    else
      RunTimer();
    return shown ? 0 : 1;
  } catch (const std::exception& e) {
    ReportError("valtura-logon", e.what());
    return 1;
  }
}
