/*
 * Runs test programs with posix_spawn. RunProgram gives the child unlinked temporary files for its
 * input, output and errors, and searches PATH for the program. It then polls waitpid until the
 * child exits or the deadline passes, killing and reaping it on time-out, and finally reads both
 * output files back. TSpawnArgs builds argv and envp from the program, its arguments and
 * overriding settings. TRunningProgram instead reads the child's output through a pipe, line by
 * line, and kills the child when destroyed.
 */
#include "tests/support/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace valtura::test {

namespace {

// The argument and environment arrays posix_spawn wants, owning their texts.
struct TSpawnArgs {
  TSpawnArgs(const std::string& program, const std::vector<std::string>& args, const TEnvironment& environment) {
    Texts.push_back(program);
    Texts.insert(Texts.end(), args.begin(), args.end());
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool overridden = false;
      for (const auto& [name, value] : environment)
        overridden = overridden || entry.compare(0, name.size() + 1, name + "=") == 0;
      if (!overridden)
        Env.push_back(entry);
    }
    // A later setting of the same name wins, so callers can extend a sandbox's settings.
    for (std::size_t i = 0; i < environment.size(); ++i) {
      bool later = false;
      for (std::size_t j = i + 1; j < environment.size(); ++j)
        later = later || environment[j].first == environment[i].first;
      if (!later)
        Env.push_back(environment[i].first + "=" + environment[i].second);
    }
    // Pointers are taken only after Texts and Env are complete, since growing those vectors can
    // move the strings' characters; neither may change afterwards.
    for (std::string& t : Texts)
      Argv.push_back(t.data());
    Argv.push_back(nullptr);
    for (std::string& e : Env)
      Envp.push_back(e.data());
    Envp.push_back(nullptr);
  }
  std::vector<std::string> Texts, Env;
  std::vector<char*> Argv, Envp;
};

// Retries on interruption. Gives -1 on any other wait error or when the child ended by a signal.
int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An anonymous temporary file. The program's input and output go through such files rather than
// pipes: Wine starts helper processes that inherit them and outlive the command, and a pipe would
// stay open until they end.
class TTempFile {
public:
  TTempFile() {
    std::string name = "/tmp/valtura-process-XXXXXX";
    Fd = mkstemp(name.data());
    // Unlinked at once, so the file vanishes when the last descriptor, parent's or child's,
    // closes.
    if (Fd >= 0)
      unlink(name.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (Fd >= 0)
      close(Fd);
  }

  bool Write(const std::string& text) {
    // Loops over partial writes. It then rewinds, since the child's dup2 copy shares this file
    // offset and must read from the start.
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
    // The child's writes left the shared offset at the end, so reading starts from the beginning
    // again.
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

class TSpawnActions {
public:
  TSpawnActions() { posix_spawn_file_actions_init(&Actions); }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  ~TSpawnActions() { posix_spawn_file_actions_destroy(&Actions); }
  posix_spawn_file_actions_t Actions;
};

} // namespace

std::string ProgramPath(std::string_view name) {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  // readlink adds no terminator, hence the resize. On failure `self` is empty and find_last_of
  // gives npos, whose +1 is 0, so only `name` remains.
  self.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.find_last_of('/') + 1) + std::string(name);
}

TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options) {
  TRunResult result;
  TTempFile in, out, err;
  // Returning here leaves Started false and ExitCode -1.
  if (in.Fd < 0 || out.Fd < 0 || err.Fd < 0 || !in.Write(options.Input))
    return result;
  TSpawnActions actions;
  posix_spawn_file_actions_adddup2(&actions.Actions, in.Fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions.Actions, out.Fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions.Actions, err.Fd, STDERR_FILENO);
  if (!options.WorkDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions.Actions, options.WorkDir.c_str());
  TSpawnArgs spawnArgs(program, args, options.Environment);
  pid_t pid = -1;
  // posix_spawnp searches PATH only when `program` contains no slash.
  if (posix_spawnp(&pid, program.c_str(), &actions.Actions, nullptr, spawnArgs.Argv.data(), spawnArgs.Envp.data()) != 0)
    return result;
  result.Started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.TimeoutSeconds);
  int status = 0;
  while (true) {
    // WNOHANG gives 0 while the child still runs, so the loop checks the deadline every 2 ms.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      break;
    if (done < 0 && errno != EINTR)
      return result;
    // The killed child is reaped so no zombie remains. `status` is not its exit status, so
    // ExitCode stays -1.
    if (std::chrono::steady_clock::now() >= deadline) {
      result.TimedOut = true;
      kill(pid, SIGKILL);
      ExitCodeOf(pid);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!result.TimedOut && WIFEXITED(status))
    result.ExitCode = WEXITSTATUS(status);
  result.Output = out.ReadAll();
  result.Errors = err.ReadAll();
  return result;
}

struct TRunningProgram::TImpl {
  pid_t Pid = -1;
  int Out = -1;
};

TRunningProgram::TRunningProgram(const std::string& program, const std::vector<std::string>& args)
    : Impl(std::make_unique<TImpl>()) {
  TSpawnArgs spawnArgs(program, args, {});
  int out[2];
  if (pipe(out) != 0)
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The child closes its copy of the read end, leaving only the parent holding it.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Plain posix_spawn does no PATH search, so `program` must be a path. If the pipe failed, Pid
  // and Out stay -1.
  if (posix_spawn(&Impl->Pid, program.c_str(), &actions, nullptr, spawnArgs.Argv.data(), spawnArgs.Envp.data()) != 0)
    Impl->Pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets ReadLine see end of file once the child's output closes,
  // instead of blocking forever.
  close(out[1]);
  Impl->Out = out[0];
}

TRunningProgram::~TRunningProgram() {
  if (Impl->Pid > 0) {
    kill(Impl->Pid, SIGKILL);
    ExitCodeOf(Impl->Pid);
  }
  if (Impl->Out >= 0)
    close(Impl->Out);
}

std::string TRunningProgram::ReadLine() {
  std::string line;
  char c = 0;
  // Reads one byte at a time so nothing past the newline is consumed. A failed read or end of file
  // ends the line, so a missing child gives "".
  while (read(Impl->Out, &c, 1) == 1 && c != '\n')
    line += c;
  return line;
}

} // namespace valtura::test
