// The watch of the screens on a plain X11 session (Linux): started by the log-on step, it stays
// for the X session, sleeping on the X server's screen events. Each change starts the log-on step
// once more to draw the root window for the new layout; the change timer runs as a process of its
// own beside it. It does no drawing and opens no store itself, so that what stays resident for the
// whole session is the event loop alone.

#include "platform/desktop/ScreenWatch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace valtura {
namespace {

// Starts the log-on step `logon` with `option`, without a shell. With `tied`, the step ends when
// this process does (the timer must not outlive the X session that this process watches).
// Returns its process id, or -1.
pid_t StartLogon(const char* logon, const char* option, bool tied) {
  const pid_t watcher = getpid();
  const pid_t child = fork();
  if (child != 0)
    return child;
  if (tied && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != watcher))
    _exit(0);
  char* const args[] = {const_cast<char*>(logon), const_cast<char*>(option), nullptr};
  execv(logon, args);
  std::fprintf(stderr, "valtura-watch: cannot start %s: %s\n", logon, std::strerror(errno));
  _exit(127);
}

// Wakes the wait on the X connection, so that a timer that ended is taken off at once.
void ChildEnded(int) {}

void WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

} // namespace
} // namespace valtura

int main(int argc, char** argv) {
  using namespace valtura;
  if (argc != 4 || argv[1][0] != '/') {
    std::fputs("Usage: valtura-watch LOGON-PROGRAM DISPLAY HANDOVER-FD\n"
               "Started by valtura-logon on a plain X11 session; not meant to be started by hand.\n",
               stderr);
    return 2;
  }
  const char* logon = argv[1];
  TScreenWatch watch(argv[2]);
  // The log-on step waits until the server's changes are heard, draws, and then closes the
  // connection: only then may the changes heard meanwhile be drawn, by one process at a time.
  if (const int handover = std::atoi(argv[3]); handover >= 0) {
    [[maybe_unused]] const ssize_t sent = write(handover, "w", 1);
    for (char byte = 0;;) {
      const ssize_t got = read(handover, &byte, 1);
      if (got == 0 || (got < 0 && errno != EINTR))
        break;
    }
    close(handover);
  }
  if (!watch.IsOpen()) {
    // Nothing to watch: only the timer, as on other sessions.
    char timer[] = "--timer";
    char* const args[] = {argv[1], timer, nullptr};
    execv(logon, args);
    return 1;
  }
  struct sigaction ended {};
  ended.sa_handler = ChildEnded;
  sigemptyset(&ended.sa_mask);
  ended.sa_flags = SA_NOCLDSTOP;
  sigaction(SIGCHLD, &ended, nullptr);
  pid_t timer = StartLogon(logon, "--timer", true);
  for (;;) {
    const TScreenWatch::TWake wake = watch.Wait(std::nullopt);
    // A timer that had nothing to do (no interval) has ended; it leaves no zombie behind.
    if (timer > 0 && waitpid(timer, nullptr, WNOHANG) == timer)
      timer = -1;
    if (wake == TScreenWatch::TWake::Closed)
      return 0;
    if (wake == TScreenWatch::TWake::Changed) {
      if (const pid_t drawing = StartLogon(logon, "--show-screens", false); drawing > 0)
        WaitFor(drawing);
    }
  }
}
