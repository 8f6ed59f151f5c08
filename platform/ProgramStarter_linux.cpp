/*
 * Implements both starters with posix_spawnp and this process's environment. Start spawns and
 * returns at once. Run gives the child /dev/null as input and error and a pipe as its output, then
 * alternates between polling that pipe and checking waitpid until the child ends or the time limit
 * passes. TPipe and TSpawnActions release what they hold on every return path, including the early
 * returns where setup fails.
 */
#include "platform/ProgramStarter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace valtura {

namespace {

// A pipe whose ends are closed when it goes; the write end earlier, once the child holds it.
class TPipe {
public:
  TPipe() {
    int fds[2];
    // O_CLOEXEC keeps both ends out of the child except through the dup2 onto standard output,
    // because dup2 clears the flag on its copy.
    if (pipe2(fds, O_CLOEXEC) == 0) {
      ReadEnd = fds[0];
      WriteEnd = fds[1];
    }
  }
  TPipe(const TPipe&) = delete;
  TPipe& operator=(const TPipe&) = delete;
  ~TPipe() {
    CloseWriteEnd();
    if (ReadEnd >= 0)
      close(ReadEnd);
  }
  bool IsOpen() const { return ReadEnd >= 0; }
  void CloseWriteEnd() noexcept {
    if (WriteEnd >= 0)
      close(WriteEnd);
    WriteEnd = -1;
  }
  int ReadEnd = -1;
  int WriteEnd = -1;
};

class TSpawnActions {
public:
  TSpawnActions() { Ok = posix_spawn_file_actions_init(&Actions) == 0; }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  ~TSpawnActions() {
    if (Ok)
      posix_spawn_file_actions_destroy(&Actions);
  }
  posix_spawn_file_actions_t Actions;
  bool Ok = false;
};

// The argument vector posix_spawnp takes; pointing into `args`, which must outlive it.
std::vector<char*> ArgumentVector(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

} // namespace

bool TSystemProgramStarter::Start(const std::vector<std::string>& args) noexcept {
  try {
    if (args.empty() || args[0].empty())
      return false;
    std::vector<char*> argv = ArgumentVector(args);
    pid_t pid = -1;
    // The child inherits this process's standard files; its pid is dropped, so it is never waited
    // for here.
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
  } catch (...) {
    // Any exception, such as one from building argv, becomes false, so the noexcept promise holds.
    return false;
  }
}

TProgramRun TSystemProgramStarter::Run(const std::vector<std::string>& args) noexcept {
  TProgramRun run;
  try {
    if (args.empty())
      return run;
    std::vector<char*> argv = ArgumentVector(args);

    TPipe pipe;
    if (!pipe.IsOpen())
      return run;
    TSpawnActions actions;
    if (!actions.Ok || posix_spawn_file_actions_addopen(&actions.Actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(&actions.Actions, pipe.WriteEnd, 1) != 0 ||
        posix_spawn_file_actions_addopen(&actions.Actions, 2, "/dev/null", O_WRONLY, 0) != 0)
      return run;
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions.Actions, nullptr, argv.data(), environ) != 0)
      return run;
    run.Started = true;
    // The parent's copy of the write end must close once the spawn is done; otherwise read would
    // never return 0, because this process would still hold a writer.
    pipe.CloseWriteEnd();
    // Non-blocking reads let drain empty the pipe and stop at EAGAIN instead of stalling the loop.
    fcntl(pipe.ReadEnd, F_SETFL, O_NONBLOCK);

    // The output is read until the program ends, not until the pipe closes: a helper it leaves
    // running (a bus daemon it started, say) may hold the pipe open for the rest of the session.
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    bool open = true;
    int status = 0;
    const auto drain = [&] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(pipe.ReadEnd, buffer, sizeof buffer);
        if (n > 0) {
          // Bytes past MaxProgramOutput are still read and thrown away, so a talkative child never
          // blocks on a full pipe; once the cap is reached, room is 0.
          const std::size_t room = MaxProgramOutput - std::min(MaxProgramOutput, run.Output.size());
          run.Output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
          continue;
        }
        // A read of 0 means every writer has closed; any other failure, EAGAIN included, ends this
        // pass.
        if (n == 0)
          open = false;
        else if (errno == EINTR)
          continue;
        return;
      }
    };
    for (;;) {
      if (open) {
        pollfd p{pipe.ReadEnd, POLLIN, 0};
        // The 5 ms wait bounds how long a child's exit goes unnoticed while the pipe is quiet.
        poll(&p, 1, 5);
        drain();
      } else {
        // After the pipe closes, a 1 ms sleep keeps the waitpid loop from spinning.
        poll(nullptr, 0, 1);
      }
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        // Picks up output written just before the child exited.
        if (open)
          drain();
        run.Exited = WIFEXITED(status);
        run.ExitCode = run.Exited ? WEXITSTATUS(status) : -1;
        return run;
      }
      // Any other waitpid failure returns with Started true but Exited false.
      if (done < 0 && errno != EINTR)
        return run;
      if (std::chrono::steady_clock::now() >= deadline) {
        // On timeout the child is killed and reaped, so no zombie is left; Exited stays false and
        // ExitCode stays -1.
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return run;
      }
    }
  } catch (...) {
    return run;
  }
}

} // namespace valtura
