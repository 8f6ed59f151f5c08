/*
 * Starts a child with posix_spawnp, with its standard input, output and error redirected to
 * unlinked temporary files, and waits for it. The parent polls waitpid every 5 ms until the child
 * ends or the deadline passes, and on timeout it kills the child with SIGKILL. Both output files
 * are read back only after the child has been reaped. The child's environment is the parent's,
 * with each name given in the options replacing the parent's entry of that name. ExitCode is
 * filled in only when the child exited by itself before the deadline.
 */
#include "tests/regtool/Process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The POSIX list of the parent's environment strings; ChildEnvironment copies it, so changes the
// options ask for never touch the parent.
extern char** environ;

namespace valtura::test {

namespace {

// An anonymous temporary file. The child's input and output go through such files rather than
// pipes: Wine starts helper processes that inherit them and outlive the command, and a pipe
// would stay open until they end.
class TTempFile {
public:
  // mkstemp fills in the XXXXXX in place and opens the file. Unlinking it at once leaves it
  // reachable only through Fd, so nothing stays in /tmp once every descriptor is closed. If
  // mkstemp fails, Fd stays negative and RunProcess returns a result that was never started.
  TTempFile() {
    std::string name = "/tmp/valtura-process-XXXXXX";
    Fd = mkstemp(name.data());
    if (Fd >= 0)
      unlink(name.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (Fd >= 0)
      close(Fd);
  }

  // Loops because write may store only part of the text, and retries on EINTR. The final rewind
  // matters: the child's descriptor 0 shares this file offset, so without it the child would start
  // reading at the end and get no input.
  bool Write(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(Fd, text.data() + done, text.size() - done);
      if (n < 0 && errno != EINTR)
        return false;
      done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return lseek(Fd, 0, SEEK_SET) == 0;
  }

  std::string ReadAll() const {
    std::string text;
    char buffer[4096];
    // The child's writes left the shared offset at the end of the file, so reading starts from the
    // beginning. The loop stops at end of file (0) or on a real error, and returns whatever was
    // read up to that point.
    lseek(Fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(Fd, buffer, sizeof buffer)) != 0) {
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  int Fd = -1;
};

// Owns the file-action list so that it is destroyed on every return path of RunProcess, including
// the early ones.
class TSpawnActions {
public:
  TSpawnActions() { posix_spawn_file_actions_init(&Actions); }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  ~TSpawnActions() { posix_spawn_file_actions_destroy(&Actions); }
  posix_spawn_file_actions_t Actions;
};

// An entry is dropped when it starts with "NAME=", and the override is appended at the end.
// Because the "=" is part of the comparison, an override of HOME does not drop HOMEDIR. For
// example, with PATH=/bin in the parent and {"PATH", "/x"} in the options, the child sees PATH=/x
// exactly once.
std::vector<std::string> ChildEnvironment(const TProcessOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : options.Environment)
      replaced |= entry.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced)
      env.push_back(entry);
  }
  for (const auto& [name, value] : options.Environment)
    env.push_back(name + "=" + value);
  return env;
}

// The pointers point into the strings' own buffers, so the vector of strings must outlive the
// result and must not change while it is in use. The trailing nullptr ends the list, as exec-style
// calls require.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

} // namespace

TProcessResult RunProcess(const std::vector<std::string>& argv, const TProcessOptions& options) {
  TProcessResult result;
  TTempFile in, out, err;
  if (in.Fd < 0 || out.Fd < 0 || err.Fd < 0 || !in.Write(options.Input))
    return result;
  TSpawnActions actions;
  // These dup2 actions run in the child before the program starts, so the three temporary files
  // become its descriptors 0, 1 and 2.
  posix_spawn_file_actions_adddup2(&actions.Actions, in.Fd, 0);
  posix_spawn_file_actions_adddup2(&actions.Actions, out.Fd, 1);
  posix_spawn_file_actions_adddup2(&actions.Actions, err.Fd, 2);
  if (!options.WorkDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions.Actions, options.WorkDir.c_str());

  // A copy is needed because Pointers takes non-const strings and argv is const.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(options);
  const std::vector<char*> argp = Pointers(args);
  const std::vector<char*> envp = Pointers(env);
  pid_t pid = 0;
  // posix_spawnp searches PATH when argp[0] holds no "/". A nonzero return means nothing was
  // started, and Started stays false.
  if (posix_spawnp(&pid, argp[0], &actions.Actions, nullptr, argp.data(), envp.data()) != 0)
    return result;
  result.Started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.TimeoutSeconds);
  int status = 0;
  while (true) {
    // With WNOHANG, waitpid returns 0 while the child is still running, so the loop can check the
    // deadline between polls.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      break;
    // Any waitpid error other than EINTR leaves the result with Started true, ExitCode -1 and no
    // output read.
    if (done < 0 && errno != EINTR)
      return result;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.TimedOut = true;
      // The blocking waitpid after SIGKILL reaps the killed child. ExitCode stays -1 because
      // TimedOut is set.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child that ended by a signal has no exit status, so ExitCode stays -1 in that case too.
  if (!result.TimedOut && WIFEXITED(status))
    result.ExitCode = WEXITSTATUS(status);
  // The output is read only now, after the child has ended, since the files are not drained while
  // it runs.
  result.Out = out.ReadAll();
  result.Err = err.ReadAll();
  return result;
}

} // namespace valtura::test
