#include "tests/support/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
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

int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::string ProgramPath(std::string_view name) {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  self.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.find_last_of('/') + 1) + std::string(name);
}

TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const TEnvironment& environment) {
  TRunResult result;
  TSpawnArgs spawnArgs(program, args, environment);
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0)
    return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, spawnArgs.Argv.data(), spawnArgs.Envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  // Both pipes are drained together, so a program that fills one cannot stall on it.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.Output, &result.Errors};
  int open = rc == 0 ? 2 : 0;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  if (rc == 0)
    result.ExitCode = ExitCodeOf(pid);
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
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (posix_spawn(&Impl->Pid, program.c_str(), &actions, nullptr, spawnArgs.Argv.data(), spawnArgs.Envp.data()) != 0)
    Impl->Pid = -1;
  posix_spawn_file_actions_destroy(&actions);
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
  while (read(Impl->Out, &c, 1) == 1 && c != '\n')
    line += c;
  return line;
}

} // namespace valtura::test
