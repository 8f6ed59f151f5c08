// The Wayland compositors without settings of their own (swaybg), Hyprland's hyprpaper and COSMIC's
// background settings: the exact commands and entries for every mode, which sessions each serves,
// and how swaybg's process ids are kept and checked. Processes and tools are faked here; the real
// swaybg runs in the end-to-end test.

#include "platform/desktop/Backends.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace valtura {
namespace {

using TCommand = std::vector<std::string>;
using TCommands = std::vector<TCommand>;
using M = TWallpaperMode;

const std::string Path = "/home/tester/Bilder mit Leerzeichen/a,b \"q\" \\ é.bmp";

TDesktopSession Wayland(std::vector<std::string> desktops, std::string runtime = "") {
  TDesktopSession session{std::move(desktops), "wayland-1", ""};
  session.RuntimeFolder = std::move(runtime);
  return session;
}

class THyprctl final : public IProgramRunner {
public:
  TProgramRun Run(const std::vector<std::string>& args) noexcept override {
    Commands.push_back(args);
    return {true, true, 0, Answer};
  }
  TCommands Commands;
  std::string Answer = "ok\n";
};

TEST(WaylandBackends, HyprpaperPreloadsShowsOnEveryMonitorAndUnloadsTheRest) {
  const std::pair<M, std::string> modes[] = {
      {M::Centred, "contain:"}, {M::Tiled, "tile:"}, {M::Stretched, ""}, {M::Fit, "contain:"}, {M::Fill, ""}};
  for (const auto& [mode, prefix] : modes) {
    auto tools = std::make_shared<THyprctl>();
    EXPECT_TRUE(MakeHyprpaperBackend(tools)->Show(Path, mode, Wayland({"Hyprland"})));
    const TCommands expected{{"hyprctl", "hyprpaper", "preload", Path},
                             {"hyprctl", "hyprpaper", "wallpaper", "," + prefix + Path},
                             {"hyprctl", "hyprpaper", "unload", "unused"}};
    EXPECT_EQ(tools->Commands, expected) << prefix;
  }
  // Without hyprpaper running hyprctl still exits with 0, and answers with the socket's error.
  auto tools = std::make_shared<THyprctl>();
  tools->Answer = "Couldn't connect to /run/user/1000/hypr/x/.hyprpaper.sock. (3)\n";
  EXPECT_FALSE(MakeHyprpaperBackend(tools)->Show(Path, M::Tiled, Wayland({"Hyprland"})));
  EXPECT_EQ(tools->Commands.size(), 1u);
}

TEST(WaylandBackends, CosmicGetsItsBackgroundEntryForEveryOutput) {
  test::TTempDir config;
  auto tools = std::make_shared<THyprctl>();
  const auto backend = MakeCosmicBackend(tools, [&] { return config.Path(); });
  const std::pair<M, std::string> modes[] = {
      {M::Centred, "Fit((0.0, 0.0, 0.0))"}, {M::Tiled, "Fit((0.0, 0.0, 0.0))"}, {M::Stretched, "Stretch"},
      {M::Fit, "Fit((0.0, 0.0, 0.0))"},     {M::Fill, "Zoom"}};
  for (const auto& [mode, scaling] : modes) {
    ASSERT_TRUE(backend->Show(Path, mode, Wayland({"COSMIC"})));
    const std::string folder = config.Path() + "/cosmic/com.system76.CosmicBackground/v1/";
    std::ifstream all(folder + "all"), same(folder + "same-on-all");
    const std::string entry{std::istreambuf_iterator<char>(all), {}};
    EXPECT_EQ(entry, "(\n"
                     "    output: \"all\",\n"
                     "    source: Path(\"/home/tester/Bilder mit Leerzeichen/a,b \\\"q\\\" \\\\ é.bmp\"),\n"
                     "    filter_by_theme: false,\n"
                     "    rotation_frequency: 3600,\n"
                     "    filter_method: Lanczos,\n"
                     "    scaling_mode: " +
                         scaling +
                         ",\n"
                         "    sampling_method: Alphanumeric,\n"
                         ")\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(same), {}), "true");
  }
  EXPECT_TRUE(tools->Commands.empty());
  EXPECT_EQ(CosmicBackgroundEntry("/p/\xFF.bmp", M::Tiled), std::nullopt);
  EXPECT_EQ(CosmicBackgroundEntry("/p/line\nbreak.bmp", M::Tiled), std::nullopt);
}

// Processes by id: each start gets the next id; an id can be made another program's.
class TFakeClients final : public IBackgroundClients {
public:
  bool IsInstalled(const std::string& program) override { return Installed && program == "swaybg"; }
  std::optional<int> StartDetached(const std::vector<std::string>& args) override {
    Started.push_back(args);
    Running[NextId] = args[0];
    return NextId++;
  }
  bool StillRuns(int pid) override { return !DiesAtOnce && Running.contains(pid); }
  bool IsProgram(int pid, std::string_view program) override {
    const auto found = Running.find(pid);
    return found != Running.end() && found->second == program;
  }
  void Terminate(int pid) override {
    Terminated.push_back(pid);
    Running.erase(pid);
  }
  bool Installed = true;
  bool DiesAtOnce = false;
  int NextId = 100;
  std::map<int, std::string> Running;
  TCommands Started;
  std::vector<int> Terminated;
};

std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WaylandBackends, SwaybgShowsEveryModeOnEveryOutputAndEndsOnlyThePreviousSwaybg) {
  test::TTempDir runtime;
  auto clients = std::make_shared<TFakeClients>();
  const auto backend = MakeSwaybgBackend(clients);
  const TDesktopSession session = Wayland({"labwc"}, runtime.Path());
  const std::pair<M, const char*> modes[] = {
      {M::Centred, "center"}, {M::Tiled, "tile"}, {M::Stretched, "stretch"}, {M::Fit, "fit"}, {M::Fill, "fill"}};
  for (const auto& [mode, word] : modes)
    ASSERT_TRUE(backend->Show(Path, mode, session));
  for (std::size_t i = 0; i < std::size(modes); ++i)
    EXPECT_EQ(clients->Started[i][6], modes[i].second);
  EXPECT_EQ(clients->Started[1], (TCommand{"swaybg", "-o", "*", "-i", Path, "-m", "tile", "-c", "#000000"}));
  // Each new one is started before the one before it ends, so the screen never goes empty.
  EXPECT_EQ(clients->Terminated, (std::vector<int>{100, 101, 102, 103}));
  EXPECT_EQ(ReadText(runtime.Path() + "/valtura-swaybg-wayland-1.pid"), "104\n");

  // The kept id now belongs to another program (swaybg ended, the id was reused): left alone.
  clients->Running[104] = "firefox";
  ASSERT_TRUE(backend->Show(Path, M::Tiled, session));
  EXPECT_EQ(clients->Terminated, (std::vector<int>{100, 101, 102, 103}));
  EXPECT_EQ(clients->Running[104], "firefox");
}

TEST(WaylandBackends, SwaybgMissingOrFailingSaysWhatToDo) {
  test::TTempDir runtime;
  auto clients = std::make_shared<TFakeClients>();
  clients->Installed = false;
  const TResult<void> missing = MakeSwaybgBackend(clients)->Show(Path, M::Tiled, Wayland({"Wayfire"}, runtime.Path()));
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Message().find("install swaybg"), std::string::npos) << missing.Message();
  EXPECT_TRUE(clients->Started.empty());

  clients->Installed = true;
  clients->DiesAtOnce = true;
  std::ofstream(runtime.Path() + "/valtura-swaybg-wayland-1.pid") << "100\n";
  clients->Running[100] = "swaybg"; // the one showing the picture before
  EXPECT_FALSE(MakeSwaybgBackend(clients)->Show(Path, M::Tiled, Wayland({"Wayfire"}, runtime.Path())));
  EXPECT_TRUE(clients->Terminated.empty()); // the old picture stays
  EXPECT_FALSE(MakeSwaybgBackend(clients)->Show("rel.bmp", M::Tiled, Wayland({"Wayfire"}, runtime.Path())));
}

TEST(WaylandBackends, EachWaylandSessionIsServedByItsOwnBackends) {
  auto tools = std::make_shared<THyprctl>();
  const std::pair<const char*, std::unique_ptr<IDesktopBackend>> backends[] = {
      {"hyprpaper", MakeHyprpaperBackend(tools)},
      {"cosmic", MakeCosmicBackend(tools, [] { return std::string("/nonexistent"); })},
      {"swaybg", MakeSwaybgBackend(std::make_shared<TFakeClients>())}};
  const struct {
    TDesktopSession Session;
    std::string Served;
  } cases[] = {
      {Wayland({"Hyprland"}), "hyprpaper swaybg"},
      {Wayland({"COSMIC"}), "cosmic"},
      {Wayland({"labwc", "wlroots"}), "swaybg"},
      {Wayland({"Wayfire"}), "swaybg"},
      {Wayland({"river"}), "swaybg"},
      {Wayland({}), "swaybg"}, // a compositor known by no name
      {Wayland({"GNOME"}), ""},
      {Wayland({"KDE"}), ""},
      {Wayland({"sway"}), ""}, // swaymsg's own backend
      {TDesktopSession{{"Hyprland"}, "", ":0"}, "hyprpaper"},
      {TDesktopSession{{"i3"}, "", ":0"}, ""},
  };
  for (const auto& c : cases) {
    std::string served;
    for (const auto& [name, backend] : backends)
      if (backend->Serves(c.Session))
        served += (served.empty() ? "" : " ") + std::string(name);
    EXPECT_EQ(served, c.Served) << (c.Session.CurrentDesktops.empty() ? "(none)" : c.Session.CurrentDesktops[0]);
  }
}

} // namespace
} // namespace valtura
