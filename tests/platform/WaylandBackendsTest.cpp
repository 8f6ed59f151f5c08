// The Wayland compositors without settings of their own (swaybg), Hyprland's hyprpaper and COSMIC's
// background settings: the exact commands and entries for every mode, which sessions each serves,
// and how swaybg's process ids are kept and checked. Processes and tools are faked here; the real
// swaybg runs in the end-to-end test.

#include "platform/desktop/Backends.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace valtura {
namespace {

using TCommand = std::vector<std::string>;
using TCommands = std::vector<TCommand>;
using M = TWallpaperMode;

// Blanks, a comma, quotes, a backslash and a non-ASCII letter: every command below must carry this
// path unchanged, and COSMIC's entry must escape it.
const std::string Path = "/home/tester/Bilder mit Leerzeichen/a,b \"q\" \\ é.bmp";

// A Wayland session on display "wayland-1" with no X display; RuntimeFolder is where swaybg's
// process id file is written.
TDesktopSession Wayland(std::vector<std::string> desktops, std::string runtime = "") {
  TDesktopSession session{std::move(desktops), "wayland-1", ""};
  session.RuntimeFolder = std::move(runtime);
  return session;
}

// hyprctl: Monitors answers "hyprctl monitors -j", Answer every hyprpaper request but those whose
// last argument is in Refused.
class THyprctl final : public IProgramRunner {
public:
  // Every command is recorded. The monitor listing exits with 1 only when MonitorsFail is set, and
  // every other request exits with 0, even a refused one, so the backend has to judge success by
  // the answer's text.
  TProgramRun Run(const std::vector<std::string>& args) noexcept override {
    Commands.push_back(args);
    if (args[1] == "monitors")
      return {true, true, MonitorsFail ? 1 : 0, Monitors};
    // Refused is compared with the last argument, which for a wallpaper request is "monitor,path".
    return {true, true, 0, Refused == args.back() ? "wallpaper failed (not preloaded)\n" : Answer};
  }
  TCommands Commands;
  std::string Answer = "ok\n";
  // Left empty, the listing yields no monitors, and the first test then expects only the wallpaper
  // request for every monitor.
  std::string Monitors;
  bool MonitorsFail = false;
  std::string Refused;
};

// Processes by id: each start gets the next id; an id can be made another program's.
class TFakeClients final : public IBackgroundClients {
public:
  // True only for swaybg, and only while Installed is set.
  bool IsInstalled(const std::string& program) override { return Installed && program == "swaybg"; }
  // Never fails. The first start gets id 100, the next 101, and so on; the id is recorded as
  // running args[0].
  std::optional<int> StartDetached(const std::vector<std::string>& args) override {
    Started.push_back(args);
    Running[NextId] = args[0];
    return NextId++;
  }
  // With DiesAtOnce set, every started program seems to have exited at once.
  bool StillRuns(int pid) override { return !DiesAtOnce && Running.contains(pid); }
  // Matches the recorded name exactly, so an id reassigned to another program in Running no longer
  // counts as that program.
  bool IsProgram(int pid, std::string_view program) override {
    const auto found = Running.find(pid);
    return found != Running.end() && found->second == program;
  }
  bool AnyRuns(std::string_view program) override {
    return std::ranges::any_of(Running, [&](const auto& process) { return process.second == program; });
  }
  // Records the id and drops it from Running, so StillRuns and IsProgram are false for it
  // afterwards.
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

// A process named exactly "hyprpaper" under id 7, which makes the Hyprpaper backend treat
// hyprpaper as running.
std::shared_ptr<TFakeClients> HyprpaperRunning() {
  auto clients = std::make_shared<TFakeClients>();
  clients->Running[7] = "hyprpaper";
  return clients;
}

// The first command of every Show on Hyprland; it is run before anything is preloaded.
const TCommand ListMonitors{"hyprctl", "monitors", "-j"};

TEST(WaylandBackends, HyprpaperPreloadsShowsOnEveryMonitorAndUnloadsTheRest) {
  // Centred and Fit both map to "contain:", Tiled to "tile:", and Stretched and Fill to no prefix
  // at all.
  const std::pair<M, std::string> modes[] = {
      {M::Centred, "contain:"}, {M::Tiled, "tile:"}, {M::Stretched, ""}, {M::Fit, "contain:"}, {M::Fill, ""}};
  for (const auto& [mode, prefix] : modes) {
    auto tools = std::make_shared<THyprctl>();
    EXPECT_TRUE(MakeHyprpaperBackend(tools, HyprpaperRunning())->Show(Path, mode, Wayland({"Hyprland"})));
    // The order is the monitor listing, preload, the wallpaper for every monitor (an empty name
    // before the comma), and then the unloading of pictures no monitor uses.
    const TCommands expected{ListMonitors,
                             {"hyprctl", "hyprpaper", "preload", Path},
                             {"hyprctl", "hyprpaper", "wallpaper", "," + prefix + Path},
                             {"hyprctl", "hyprpaper", "unload", "unused"}};
    EXPECT_EQ(tools->Commands, expected) << prefix;
  }
  // A monitor given its own picture keeps it over the one for every monitor, so each monitor
  // Hyprland lists is named as well.
  auto tools = std::make_shared<THyprctl>();
  // With two monitors listed, one wallpaper request per monitor follows the one for every monitor,
  // in the listed order.
  tools->Monitors = R"([{"name": "DP-1", "x": 0, "y": 0, "width": 1920, "height": 1080},
                        {"name": "HDMI-A-1", "x": 1920, "y": 0, "width": 1280, "height": 1024}])";
  EXPECT_TRUE(MakeHyprpaperBackend(tools, HyprpaperRunning())->Show(Path, M::Tiled, Wayland({"Hyprland"})));
  EXPECT_EQ(tools->Commands, (TCommands{ListMonitors,
                                        {"hyprctl", "hyprpaper", "preload", Path},
                                        {"hyprctl", "hyprpaper", "wallpaper", ",tile:" + Path},
                                        {"hyprctl", "hyprpaper", "wallpaper", "DP-1,tile:" + Path},
                                        {"hyprctl", "hyprpaper", "wallpaper", "HDMI-A-1,tile:" + Path},
                                        {"hyprctl", "hyprpaper", "unload", "unused"}}));
  // Without hyprpaper running hyprctl still exits with 0, and answers with the socket's error.
  tools = std::make_shared<THyprctl>();
  // Exit status 0 with the socket's error text: the failure is read from the text, and nothing
  // after the preload is run.
  tools->Answer = "Couldn't connect to /run/user/1000/hypr/x/.hyprpaper.sock. (3)\n";
  EXPECT_FALSE(MakeHyprpaperBackend(tools, HyprpaperRunning())->Show(Path, M::Tiled, Wayland({"Hyprland"})));
  EXPECT_EQ(tools->Commands, (TCommands{ListMonitors, {"hyprctl", "hyprpaper", "preload", Path}}));
}

// As Hyprland prints them, shortened: nested objects and arrays, a description with a comma and
// escapes, a disabled monitor, and the monitors not listed from left to right.
const std::string HyprlandMonitors = R"([{
    "id": 1,
    "name": "HDMI-A-1",
    "description": "Dell Inc. DELL U2719D, \"9\" \u00e9",
    "width": 2560,
    "height": 1440,
    "refreshRate": 59.95100,
    "x": 1920,
    "y": 0,
    "activeWorkspace": {"id": 2, "name": "2"},
    "reserved": [0, 0, 0, 0],
    "scale": 1.00,
    "disabled": false,
    "availableModes": ["2560x1440@59.95Hz", "1920x1080@60.00Hz"]
},{
    "id": 0,
    "name": "eDP-1",
    "width": 1920,
    "height": 1080,
    "x": 0,
    "y": 180,
    "scale": 1.25
},{
    "id": 2,
    "name": "DP-3",
    "width": 1920,
    "height": 1080,
    "x": 0,
    "y": 0,
    "disabled": true
}])";

TEST(WaylandBackends, HyprpaperShowsEachMonitorItsOwnPicture) {
  auto tools = std::make_shared<THyprctl>();
  tools->Monitors = HyprlandMonitors;
  const auto backend = MakeHyprpaperBackend(tools, HyprpaperRunning());
  // DP-3 is dropped because it is disabled; the rest keep Hyprland's order, not left-to-right
  // order.
  const std::vector<TScreen> screens{{"HDMI-A-1", 1920, 0, 2560, 1440}, {"eDP-1", 0, 180, 1920, 1080}};
  EXPECT_EQ(backend->Screens(Wayland({"Hyprland"})), screens);
  // Asking for the screens runs only the monitor listing.
  EXPECT_EQ(tools->Commands, TCommands{ListMonitors});

  // Each distinct picture is preloaded once; the path is all after the first comma, whatever it holds.
  tools->Commands.clear();
  // Holds commas and a monitor name, so splitting at any comma but the first would misread it.
  const std::string other = "/p/-rest,DP-1,b.bmp";
  // Preloads come first, in the order the pictures first appear, then one wallpaper request per
  // entry in the given order (eDP-1 before HDMI-A-1).
  ASSERT_TRUE(backend->ShowEach({{screens[1], Path, M::Fit}, {screens[0], other, M::Stretched}},
                                Wayland({"Hyprland"})));
  EXPECT_EQ(tools->Commands, (TCommands{{"hyprctl", "hyprpaper", "preload", Path},
                                        {"hyprctl", "hyprpaper", "preload", other},
                                        {"hyprctl", "hyprpaper", "wallpaper", "eDP-1,contain:" + Path},
                                        {"hyprctl", "hyprpaper", "wallpaper", "HDMI-A-1," + other},
                                        {"hyprctl", "hyprpaper", "unload", "unused"}}));
  tools->Commands.clear();
  // The same picture on both monitors is preloaded only once.
  ASSERT_TRUE(backend->ShowEach({{screens[1], Path, M::Tiled}, {screens[0], Path, M::Fill}}, Wayland({"Hyprland"})));
  EXPECT_EQ(tools->Commands, (TCommands{{"hyprctl", "hyprpaper", "preload", Path},
                                        {"hyprctl", "hyprpaper", "wallpaper", "eDP-1,tile:" + Path},
                                        {"hyprctl", "hyprpaper", "wallpaper", "HDMI-A-1," + Path},
                                        {"hyprctl", "hyprpaper", "unload", "unused"}}));

  // A monitor that hyprpaper refuses (unplugged since it was listed) fails the change.
  tools->Refused = "HDMI-A-1," + Path;
  // Refused matches HDMI-A-1's wallpaper request, so the whole change fails even though eDP-1's
  // request was accepted.
  EXPECT_FALSE(backend->ShowEach({{screens[1], Path, M::Tiled}, {screens[0], Path, M::Fill}}, Wayland({"Hyprland"})));
}

// Any listing that cannot be used yields no screens at all: a failed run, text that is not JSON or
// is cut short, an object instead of an array, a monitor without a position, nesting too deep, or
// a name with a comma, a leading "-", a "desc:" prefix, a blank or an escaped comma.
TEST(WaylandBackends, HyprlandTellsNoScreensWhereItsMonitorsCannotBeUsed) {
  // In "nested deeper", the 10-character prefix plus MaxProgramOutput - 12 brackets stays 2
  // characters under MaxProgramOutput. In "a comma in a name", the valid DP-1 entry is discarded
  // with the bad one.
  const struct {
    const char* What;
    std::string Monitors;
    bool Fails = false;
  } cases[] = {
      {"hyprctl fails", HyprlandMonitors, true},
      {"not JSON", "Couldn't connect to /run/user/1000/hypr/x/.socket.sock. (3)\n"},
      {"cut short", HyprlandMonitors.substr(0, HyprlandMonitors.size() / 2)},
      {"an object", R"({"name": "DP-1", "x": 0, "y": 0, "width": 1920, "height": 1080})"},
      {"no place", R"([{"name": "DP-1", "x": 0, "width": 1920, "height": 1080}])"},
      {"nested deeper than any list", "[{\"name\": " + std::string(MaxProgramOutput - 12, '[')},
      {"a comma in a name", R"([{"name": "DP-1", "x": 0, "y": 0, "width": 9, "height": 9},
                               {"name": "A,/etc/x", "x": 9, "y": 0, "width": 9, "height": 9}])"},
      {"a name taken for an option", R"([{"name": "-j", "x": 0, "y": 0, "width": 9, "height": 9}])"},
      {"a name matching by description", R"([{"name": "desc:Dell", "x": 0, "y": 0, "width": 9, "height": 9}])"},
      {"a blank in a name", R"([{"name": "DP 1", "x": 0, "y": 0, "width": 9, "height": 9}])"},
      {"an escaped comma in a name", R"([{"name": "DP\u002c1", "x": 0, "y": 0, "width": 9, "height": 9}])"},
  };
  // Each case also checks that Show still works afterwards.
  for (const auto& c : cases) {
    auto tools = std::make_shared<THyprctl>();
    tools->Monitors = c.Monitors;
    tools->MonitorsFail = c.Fails;
    const auto backend = MakeHyprpaperBackend(tools, HyprpaperRunning());
    EXPECT_TRUE(backend->Screens(Wayland({"Hyprland"})).empty()) << c.What;
    // One picture on every monitor then, as without the setting.
    tools->Commands.clear();
    EXPECT_TRUE(backend->Show(Path, M::Fill, Wayland({"Hyprland"}))) << c.What;
    // Command 2 follows the listing and the preload; with exactly 4 commands, no monitor gets a
    // request of its own.
    EXPECT_EQ(tools->Commands[2], (TCommand{"hyprctl", "hyprpaper", "wallpaper", "," + Path})) << c.What;
    EXPECT_EQ(tools->Commands.size(), 4u) << c.What;
  }
  // Without hyprpaper, swaybg shows Hyprland's picture, one on every monitor: no screens, and no
  // hyprctl run to ask for them.
  auto lister = std::make_shared<THyprctl>();
  lister->Monitors = HyprlandMonitors;
  auto clients = std::make_shared<TFakeClients>();
  // Only a process named exactly "hyprpaper" counts, so "hyprpaper-helper" leaves Hyprland without
  // hyprpaper.
  clients->Running[7] = "hyprpaper-helper";
  EXPECT_TRUE(MakeHyprpaperBackend(lister, clients)->Screens(Wayland({"Hyprland"})).empty());
  EXPECT_TRUE(lister->Commands.empty());
  // Pictures for monitors named otherwise than Hyprland names them: the first on every monitor.
  auto tools = std::make_shared<THyprctl>();
  // No monitors are listed here, so neither name matches one and only the first picture is shown,
  // on every monitor.
  ASSERT_TRUE(MakeHyprpaperBackend(tools, HyprpaperRunning())
                  ->ShowEach({{{"A,/etc/x", 0, 0, 9, 9}, Path, M::Tiled}, {{"DP-1", 9, 0, 9, 9}, "/p/b.bmp", M::Tiled}},
                             Wayland({"Hyprland"})));
  EXPECT_EQ(tools->Commands[2], (TCommand{"hyprctl", "hyprpaper", "wallpaper", ",tile:" + Path}));
  // Outside a Hyprland session this backend lists no screens.
  EXPECT_TRUE(MakeHyprpaperBackend(tools, HyprpaperRunning())->Screens(Wayland({"sway"})).empty());
}

// The real clients on a copy of sleep named hyprpaper, started to run for 30 seconds.
TEST(WaylandBackends, SystemClientsFindAProgramOfThisUserAlsoWhenItsFileWasReplaced) {
  test::TTempDir folder;
  const std::string program = folder.Path() + "/hyprpaper";
  std::filesystem::copy_file("/bin/sleep", program);
  const auto clients = SystemBackgroundClients();
  const std::optional<int> started = clients->StartDetached({program, "30"});
  ASSERT_TRUE(started);
  EXPECT_TRUE(clients->StillRuns(*started));
  // As when a package upgrade replaced the running program's file.
  std::filesystem::remove(program);
  // Still found by its name after its file is gone.
  EXPECT_TRUE(clients->IsProgram(*started, "hyprpaper"));
  EXPECT_TRUE(clients->AnyRuns("hyprpaper"));
  // A name that is only a prefix does not match.
  EXPECT_FALSE(clients->AnyRuns("hyprpape"));
  // Ended so the sleep does not outlive the test.
  clients->Terminate(*started);
}

// The folder function is called for the configuration folder; the entry is written there as files,
// and no tool is run.
TEST(WaylandBackends, CosmicGetsItsBackgroundEntryForEveryOutput) {
  test::TTempDir config;
  auto tools = std::make_shared<THyprctl>();
  const auto backend = MakeCosmicBackend(tools, [&] { return config.Path(); });
  // Centred, Tiled and Fit all map to Fit on a black background, Stretched to Stretch and Fill to
  // Zoom.
  const std::pair<M, std::string> modes[] = {
      {M::Centred, "Fit((0.0, 0.0, 0.0))"}, {M::Tiled, "Fit((0.0, 0.0, 0.0))"}, {M::Stretched, "Stretch"},
      {M::Fit, "Fit((0.0, 0.0, 0.0))"},     {M::Fill, "Zoom"}};
  for (const auto& [mode, scaling] : modes) {
    ASSERT_TRUE(backend->Show(Path, mode, Wayland({"COSMIC"})));
    const std::string folder = config.Path() + "/cosmic/com.system76.CosmicBackground/v1/";
    std::ifstream all(folder + "all"), same(folder + "same-on-all");
    const std::string entry{std::istreambuf_iterator<char>(all), {}};
    // Inside Path("…") each quote and backslash of the path gets a backslash in front, while the
    // comma, the blanks and the é stay as they are.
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
    // "same-on-all" set to true, so the "all" entry applies to every output.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(same), {}), "true");
  }
  EXPECT_TRUE(tools->Commands.empty());
  // A path that is not valid UTF-8, or that holds a line break, gets no entry.
  EXPECT_EQ(CosmicBackgroundEntry("/p/\xFF.bmp", M::Tiled), std::nullopt);
  EXPECT_EQ(CosmicBackgroundEntry("/p/line\nbreak.bmp", M::Tiled), std::nullopt);
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every mode is shown through the fake clients in turn, and the process id of the last swaybg is
// kept in the runtime folder.
TEST(WaylandBackends, SwaybgShowsEveryModeOnEveryOutputAndEndsOnlyThePreviousSwaybg) {
  test::TTempDir runtime;
  auto clients = std::make_shared<TFakeClients>();
  const auto backend = MakeSwaybgBackend(clients);
  const TDesktopSession session = Wayland({"labwc"}, runtime.Path());
  const std::pair<M, const char*> modes[] = {
      {M::Centred, "center"}, {M::Tiled, "tile"}, {M::Stretched, "stretch"}, {M::Fit, "fit"}, {M::Fill, "fill"}};
  for (const auto& [mode, word] : modes)
    ASSERT_TRUE(backend->Show(Path, mode, session));
  // Index 6 is the word after "-m".
  for (std::size_t i = 0; i < std::size(modes); ++i)
    EXPECT_EQ(clients->Started[i][6], modes[i].second);
  EXPECT_EQ(clients->Started[1], (TCommand{"swaybg", "-o", "*", "-i", Path, "-m", "tile", "-c", "#000000"}));
  // Each new one is started before the one before it ends, so the screen never goes empty.
  EXPECT_EQ(clients->Terminated, (std::vector<int>{100, 101, 102, 103}));
  EXPECT_EQ(ReadText(runtime.Path() + "/valtura-swaybg-wayland-1.pid"), "104\n");

  // The kept id now belongs to another program (swaybg ended, the id was reused): left alone.
  clients->Running[104] = "firefox";
  // This show starts 105, but 104 is left running because IsProgram no longer finds swaybg under
  // it.
  ASSERT_TRUE(backend->Show(Path, M::Tiled, session));
  EXPECT_EQ(clients->Terminated, (std::vector<int>{100, 101, 102, 103}));
  EXPECT_EQ(clients->Running[104], "firefox");
}

TEST(WaylandBackends, SwaybgMissingOrFailingSaysWhatToDo) {
  test::TTempDir runtime;
  auto clients = std::make_shared<TFakeClients>();
  // Without swaybg the message tells the user to install it, and nothing is started.
  clients->Installed = false;
  const TResult<void> missing = MakeSwaybgBackend(clients)->Show(Path, M::Tiled, Wayland({"Wayfire"}, runtime.Path()));
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Message().find("install swaybg"), std::string::npos) << missing.Message();
  EXPECT_TRUE(clients->Started.empty());

  clients->Installed = true;
  // The new swaybg seems to exit at once, while id 100 from the file is a running swaybg.
  clients->DiesAtOnce = true;
  std::ofstream(runtime.Path() + "/valtura-swaybg-wayland-1.pid") << "100\n";
  clients->Running[100] = "swaybg"; // the one showing the picture before
  EXPECT_FALSE(MakeSwaybgBackend(clients)->Show(Path, M::Tiled, Wayland({"Wayfire"}, runtime.Path())));
  // The failed start leaves the previous swaybg, and with it the previous picture, in place.
  EXPECT_TRUE(clients->Terminated.empty()); // the old picture stays
  // A path that is not absolute also fails.
  EXPECT_FALSE(MakeSwaybgBackend(clients)->Show("rel.bmp", M::Tiled, Wayland({"Wayfire"}, runtime.Path())));
}

TEST(WaylandBackends, EachWaylandSessionIsServedByItsOwnBackends) {
  auto tools = std::make_shared<THyprctl>();
  // The COSMIC folder is never read here: Serves needs only the session.
  const std::pair<const char*, std::unique_ptr<IDesktopBackend>> backends[] = {
      {"hyprpaper", MakeHyprpaperBackend(tools, HyprpaperRunning())},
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
