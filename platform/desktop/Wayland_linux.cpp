// The Wayland compositors without background settings of their own, and the two that have their
// own way in: Hyprland's hyprpaper and COSMIC's background service.
//  - swaybg draws the picture for as long as it runs, so it is started in a session of its own,
//    outliving the switch that started it, and the one started before it is ended only after the
//    new one draws. Which one that is, is kept in the runtime folder as its process id; before the
//    id is signalled, the process must still be swaybg (an id is reused once its process is gone).
//  - hyprpaper takes a preloaded picture over its socket (hyprctl answers "ok"), for every monitor
//    or, named as Hyprland lists them, for each.
//  - COSMIC's background service watches its settings entry "all" and shows what it names.

#include "desktop/Commands.h"
#include "platform/ConfigHome.h"
#include "platform/desktop/Backends.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace valtura {

namespace {

// The desktops that show a picture through their own settings: swaybg would draw behind them, or
// not at all.
const char* const OwnBackgroundDesktops[] = {"GNOME", "ubuntu", "Unity", "Budgie", "Pantheon", "X-Cinnamon",
                                             "Cinnamon", "MATE", "XFCE", "KDE", "LXQt", "sway", "COSMIC"};

const char* const HyprpaperRefusal = "Hyprland's hyprpaper (hyprctl hyprpaper) did not take the picture";

class THyprpaperBackend final : public TToolBackend {
public:
  THyprpaperBackend(std::shared_ptr<IProgramRunner> runner, std::shared_ptr<IBackgroundClients> clients)
      : TToolBackend({"Hyprland"}, HyprpaperRefusal, std::move(runner)), Clients(std::move(clients)) {}

  // Only while hyprpaper runs: Hyprland without it gets swaybg, which shows one picture on every
  // monitor, and a switch must not take a picture for each monitor that it would not show.
  std::vector<TScreen> Screens(const TDesktopSession& session) noexcept override {
    try {
      if (!Serves(session) || !Clients->AnyRuns("hyprpaper"))
        return {};
      std::vector<TScreen> screens;
      for (const TOutputArea& monitor : Monitors())
        screens.push_back({monitor.Name, monitor.X, monitor.Y, monitor.Width, monitor.Height});
      return screens;
    } catch (...) {
      return {};
    }
  }

  TResult<void> ShowEach(const std::vector<TScreenPicture>& pictures,
                         const TDesktopSession& session) noexcept override {
    try {
      std::vector<THyprpaperPicture> monitors;
      for (const TScreenPicture& picture : pictures) {
        if (!picture.Path.starts_with('/'))
          return TFailure(HyprpaperRefusal);
        monitors.push_back({picture.Screen.Name, picture.Path, picture.Mode});
      }
      const auto commands = HyprpaperMonitorCommands(monitors);
      // A monitor hyprpaper cannot be told by name: one picture on every monitor instead.
      if (!commands || pictures.empty())
        return TToolBackend::ShowEach(pictures, session);
      if (RunAll(*commands))
        return TResult<void>();
    } catch (...) {
      // A tool that could not be run is one that did not take the pictures.
    }
    return TFailure(HyprpaperRefusal);
  }

private:
  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession&) override {
    return RunAll(HyprpaperCommands(path, mode, Monitors()));
  }

  // Empty when Hyprland cannot list them (or names one that hyprpaper could not be told).
  std::vector<TOutputArea> Monitors() {
    const TProgramRun run = Tools().Run(HyprlandMonitorsCommand());
    return run.Succeeded() ? ParseHyprlandMonitors(run.Output) : std::vector<TOutputArea>();
  }

  bool RunAll(const std::vector<std::vector<std::string>>& commands) {
    // hyprctl exits with 0 also when hyprpaper refused; its answer says "ok" when it took. The
    // last command only frees memory: its answer decides nothing.
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
      const TProgramRun run = Tools().Run(commands[i]);
      if (!run.Succeeded() || run.Output.find("ok") == std::string::npos)
        return false;
    }
    (void)Tools().Run(commands.back());
    return true;
  }

  std::shared_ptr<IBackgroundClients> Clients;
};

class TCosmicBackend final : public TToolBackend {
public:
  TCosmicBackend(std::shared_ptr<IProgramRunner> runner, std::function<std::string()> configHome)
      : TToolBackend({"COSMIC"}, "COSMIC's background settings could not be written", std::move(runner)),
        ConfigHome(std::move(configHome)) {}

private:
  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession&) override {
    const auto entry = CosmicBackgroundEntry(path, mode);
    if (!entry)
      return false;
    const std::filesystem::path folder =
        std::filesystem::path(ConfigHome()) / "cosmic" / "com.system76.CosmicBackground" / "v1";
    std::filesystem::create_directories(folder);
    return WriteWhole(folder / "same-on-all", "true") && WriteWhole(folder / "all", *entry);
  }

  // Written beside and renamed over, so the watching service never reads half an entry.
  static bool WriteWhole(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path part = file.string() + ".valtura-new";
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out.flush())
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    return !ec;
  }

  std::function<std::string()> ConfigHome;
};

class TSwaybgBackend final : public IDesktopBackend {
public:
  explicit TSwaybgBackend(std::shared_ptr<IBackgroundClients> clients) : Clients(std::move(clients)) {}

  bool Serves(const TDesktopSession& session) const override {
    if (session.WaylandDisplay.empty())
      return false;
    for (const char* desktop : OwnBackgroundDesktops)
      if (SessionIs(session, desktop))
        return false;
    return true;
  }

  TResult<void> Show(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) noexcept override {
    try {
      if (!path.starts_with('/'))
        return TFailure("swaybg takes only an absolute path");
      if (!Clients->IsInstalled("swaybg"))
        return TFailure("this Wayland compositor draws no background of its own: install swaybg "
                        "(Debian package swaybg) to show the picture");
      if (session.RuntimeFolder.empty())
        return TFailure("XDG_RUNTIME_DIR is not set, so the swaybg started for the picture could not "
                        "be ended by the next switch");
      const std::string pidFile = PidFileOf(session);
      const std::optional<int> previous = ReadPid(pidFile);
      const std::optional<int> started = Clients->StartDetached(SwaybgCommand(path, mode));
      if (!started || !Clients->StillRuns(*started))
        return TFailure("swaybg did not show the picture (does the compositor offer layer shell "
                        "surfaces?)");
      WritePid(pidFile, *started);
      if (previous && *previous != *started && Clients->IsProgram(*previous, "swaybg"))
        Clients->Terminate(*previous);
      return {};
    } catch (const std::exception& e) {
      return TFailure(std::string("swaybg: ") + e.what());
    }
  }

  // One file per Wayland display: two sessions of one user each keep their own swaybg.
  static std::string PidFileOf(const TDesktopSession& session) {
    std::string display = session.WaylandDisplay;
    for (char& c : display)
      if (c == '/')
        c = '_';
    return session.RuntimeFolder + "/valtura-swaybg-" + display + ".pid";
  }

private:
  static std::optional<int> ReadPid(const std::string& file) {
    std::ifstream in(file);
    long pid = 0;
    if (!(in >> pid) || pid <= 1 || pid > 0x3FFFFFFF)
      return std::nullopt;
    return static_cast<int>(pid);
  }

  static void WritePid(const std::string& file, int pid) {
    const std::string part = file + ".new";
    {
      std::ofstream out(part, std::ios::trunc);
      out << pid << '\n';
      if (!out.flush())
        throw std::runtime_error("cannot write \"" + part + "\"");
    }
    std::filesystem::rename(part, file);
  }

  std::shared_ptr<IBackgroundClients> Clients;
};

// The real processes.
class TSystemBackgroundClients final : public IBackgroundClients {
public:
  bool IsInstalled(const std::string& program) override { return !FindInPath(program).empty(); }

  std::optional<int> StartDetached(const std::vector<std::string>& args) override {
    const std::string file = FindInPath(args.at(0));
    if (file.empty())
      return std::nullopt;
    std::vector<char*> argv;
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
      return std::nullopt;
    // Twice forked: the middle process ends at once, so the client is nobody's child here (no
    // zombie when it ends, nothing held when this program ends) and leads a session of its own.
    // Only calls that are safe after fork run in the children.
    const pid_t middle = fork();
    if (middle == 0) {
      setsid();
      const pid_t client = fork();
      if (client == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
          dup2(null, 0);
          dup2(null, 1);
          dup2(null, 2);
        }
        execve(file.c_str(), argv.data(), environ);
        _exit(127);
      }
      const int sent = client;
      (void)!write(pipeFds[1], &sent, sizeof sent);
      _exit(client > 0 ? 0 : 1);
    }
    close(pipeFds[1]);
    int client = -1;
    if (middle > 0) {
      if (read(pipeFds[0], &client, sizeof client) != static_cast<ssize_t>(sizeof client))
        client = -1;
      int status = 0;
      while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
      }
    }
    close(pipeFds[0]);
    return client > 0 ? std::optional<int>(client) : std::nullopt;
  }

  bool StillRuns(int pid) override {
    // swaybg ends at once when the picture does not load or the compositor has no layer shell.
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      if (!IsAlive(pid))
        return false;
    }
    return true;
  }

  bool IsProgram(int pid, std::string_view program) override {
    // The executable first; where it cannot be read, the first word of its command line.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (!ec) {
      // An executable replaced since it started (a package upgraded under it) is named so.
      std::string name = exe.filename().string();
      if (name.ends_with(" (deleted)"))
        name.resize(name.size() - std::string_view(" (deleted)").size());
      return name == program;
    }
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return !first.empty() && std::filesystem::path(first).filename() == program && IsAlive(pid);
  }

  bool AnyRuns(std::string_view program) override {
    // Another user's processes are no sign of this session's.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        continue;
      struct stat st {};
      if (stat(entry.path().c_str(), &st) == 0 && st.st_uid == getuid() && IsProgram(std::stoi(name), program))
        return true;
    }
    return false;
  }

  void Terminate(int pid) override { kill(pid, SIGTERM); }

private:
  static bool IsAlive(int pid) {
    // A zombie still answers kill(); its state in /proc says it is gone.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
      return false;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
  }

  static std::string FindInPath(const std::string& program) {
    if (program.find('/') != std::string::npos)
      return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
      const std::size_t end = std::min(folders.find(':', start), folders.size());
      const std::string folder = end > start ? folders.substr(start, end - start) : ".";
      const std::string candidate = folder + "/" + program;
      struct stat st {};
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
        return candidate;
      start = end + 1;
    }
    return {};
  }
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeHyprpaperBackend(std::shared_ptr<IProgramRunner> runner,
                                                      std::shared_ptr<IBackgroundClients> clients) {
  return std::make_unique<THyprpaperBackend>(std::move(runner), std::move(clients));
}

std::unique_ptr<IDesktopBackend> MakeCosmicBackend(std::shared_ptr<IProgramRunner> runner,
                                                   std::function<std::string()> configHome) {
  return std::make_unique<TCosmicBackend>(std::move(runner), std::move(configHome));
}

std::unique_ptr<IDesktopBackend> MakeSwaybgBackend(std::shared_ptr<IBackgroundClients> clients) {
  return std::make_unique<TSwaybgBackend>(std::move(clients));
}

std::shared_ptr<IBackgroundClients> SystemBackgroundClients() {
  return std::make_shared<TSystemBackgroundClients>();
}

std::string SwaybgPidFile(const TDesktopSession& session) { return TSwaybgBackend::PidFileOf(session); }

} // namespace valtura
