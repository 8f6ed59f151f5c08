#include "Process.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace valtura::test {

namespace {

class TFd {
public:
  TFd() = default;
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() { Close(); }
  void Close() {
    if (Fd >= 0)
      close(Fd);
    Fd = -1;
  }
  int Fd = -1;
};

struct TPipe {
  TPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      Read.Fd = fds[0];
      Write.Fd = fds[1];
    }
  }
  TFd Read, Write;
};

class TSpawnActions {
public:
  TSpawnActions() { posix_spawn_file_actions_init(&Actions); }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  ~TSpawnActions() { posix_spawn_file_actions_destroy(&Actions); }
  posix_spawn_file_actions_t Actions;
};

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
  signal(SIGPIPE, SIG_IGN); // a child that ends without reading all its input must not end the test
  TPipe in, out, err;
  if (in.Read.Fd < 0 || out.Read.Fd < 0 || err.Read.Fd < 0)
    return result;
  TSpawnActions actions;
  posix_spawn_file_actions_adddup2(&actions.Actions, in.Read.Fd, 0);
  posix_spawn_file_actions_adddup2(&actions.Actions, out.Write.Fd, 1);
  posix_spawn_file_actions_adddup2(&actions.Actions, err.Write.Fd, 2);
  if (!options.WorkDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions.Actions, options.WorkDir.c_str());

  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(options);
  const std::vector<char*> argp = Pointers(args);
  const std::vector<char*> envp = Pointers(env);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argp[0], &actions.Actions, nullptr, argp.data(), envp.data()) != 0)
    return result;
  result.Started = true;
  in.Read.Close();
  out.Write.Close();
  err.Write.Close();

  // Feed the input and drain both outputs together, so that no pipe fills up and blocks.
  std::size_t written = 0;
  if (options.Input.empty())
    in.Write.Close();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.TimeoutSeconds);
  while (out.Read.Fd >= 0 || err.Read.Fd >= 0) {
    pollfd fds[3] = {{out.Read.Fd, POLLIN, 0}, {err.Read.Fd, POLLIN, 0}, {in.Write.Fd, POLLOUT, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.TimedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR)
      break;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      TPipe& pipe = i == 0 ? out : err;
      if (n > 0)
        (i == 0 ? result.Out : result.Err).append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        pipe.Read.Close();
    }
    if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t n = (fds[2].revents & POLLOUT)
                            ? write(in.Write.Fd, options.Input.data() + written, options.Input.size() - written)
                            : -1;
      if (n > 0)
        written += static_cast<std::size_t>(n);
      if (n < 0 || written == options.Input.size())
        in.Write.Close();
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!result.TimedOut && WIFEXITED(status))
    result.ExitCode = WEXITSTATUS(status);
  return result;
}

} // namespace valtura::test
