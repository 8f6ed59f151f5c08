// The commands each desktop backend runs, byte for byte, for every mode and a file name full of
// characters that quoting layers treat specially; and what each backend makes of its tools'
// answers. The tools themselves are faked here (real ones are in DesktopToolsTest).

#include "platform/desktop/Backends.h"

#include <gtest/gtest.h>

#include "platform/desktop/PictureLoader.h"

#include <filesystem>
#include <map>
#include <unistd.h>

namespace valtura {
namespace {

using TCommand = std::vector<std::string>;
using TCommands = std::vector<TCommand>;

// Blanks, both quotes, "$", "%", "#", a name with a leading "-" and letters outside ASCII.
const std::string NastyPath = "/home/tester/Bilder mit Leerzeichen/it's \"$HOME\" 100% #1/-Straße é.bmp";
// NastyPath as a file URI: every byte outside the unreserved set is percent-encoded, so blanks
// become %20, the apostrophe %27, the double quotes %22, "$" %24, "%" %25 and "#" %23, and "ß" and
// "é" appear as their UTF-8 bytes (%C3%9F, %C3%A9).
const std::string NastyUri =
    "file:///home/tester/Bilder%20mit%20Leerzeichen/it%27s%20%22%24HOME%22%20100%25%20%231/-Stra%C3%9Fe%20%C3%A9.bmp";

// Records every command and answers the way the real tool would, from what was set before.
class TFakeTools final : public IProgramRunner {
public:
  // Answers by tool name and sub-command, reading fixed argument positions, so each branch assumes
  // the command has the shape the expected-command helpers below build.
  TProgramRun Run(const std::vector<std::string>& args) noexcept override {
    // Recorded before the Missing check, so a test can see every attempt, even one whose tool is
    // "not installed".
    Commands.push_back(args);
    TProgramRun run;
    // Returns the run untouched, without Started or Exited set, which the backends must treat as a
    // failure.
    if (Missing) // as when the tool is not installed
      return run;
    run.Started = run.Exited = true;
    run.ExitCode = 0;
    const std::string& tool = args[0];
    // A gsettings write is stored under "schema key" so that a later get finds it; with
    // ForgetWrites the exit code stays 0, so only reading the value back can reveal the loss.
    if (tool == "gsettings" && args[1] == "set" && !ForgetWrites) {
      Values[args[2] + " " + args[3]] = args[4];
    } else if (tool == "gsettings" && args[1] == "get") {
      // A read of a key never written fails with exit code 1; a stored one comes back with the
      // trailing newline the real tool prints.
      const auto found = Values.find(args[2] + " " + args[3]);
      if (found == Values.end())
        run.ExitCode = 1; // "No such key"
      else
        run.Output = found->second + "\n";
    } else if (tool == "xfconf-query" && args[3] == "-l") {
      run.Output = XfceListing;
    } else if (tool == "xfconf-query" && args.size() == 5) {
      run.Output = Values[args[4]] + "\n";
    } else if (tool == "xfconf-query") {
      Values[args[4]] = args.back();
    } else if (tool == "dbus-send" && !PlasmaReplies.empty()) {
      run.Output = PlasmaReplies.front();
      PlasmaReplies.erase(PlasmaReplies.begin());
    } else if (tool == "dbus-send") {
      run.Output = PlasmaReply;
    } else if (tool == "swaymsg" && args[1] == "-t") {
      run.Output = SwayOutputs;
    }
    return run;
  }

  TCommands Commands;
  // Shared by both tools: gsettings keys are stored as "schema key", xfconf properties by their
  // path.
  std::map<std::string, std::string> Values;
  std::string XfceListing;
  // The default reply carries the text the Plasma script prints on success, inside dbus-send's
  // --print-reply framing.
  std::string PlasmaReply = "method return time=1 sender=:1.5 -> destination=:1.9 serial=7 reply_serial=2\n"
                            "   string \"WALLPAPER SHOWN\n\"\n";
  std::vector<std::string> PlasmaReplies; // answered in turn before PlasmaReply
  std::string SwayOutputs;
  bool ForgetWrites = false; // gsettings without a session bus: writes vanish, exit code 0
  bool Missing = false;
};

// The second and third values are the Wayland and X11 display names; by default a session has an
// X11 display and no Wayland one.
TDesktopSession Session(std::vector<std::string> desktops, std::string wayland = "", std::string x11 = ":0") {
  return {std::move(desktops), std::move(wayland), std::move(x11)};
}

// `literal` must already be in gsettings' value syntax, for example a single-quoted string.
TCommand GSet(const char* schema, const char* key, const std::string& literal) {
  return {"gsettings", "set", schema, key, literal};
}
TCommand GGet(const char* schema, const char* key) { return {"gsettings", "get", schema, key}; }

// Each of the three keys is written first and then all three are read back in the same order; the
// URI is single-quoted as a gsettings string literal, which holds because the URI's apostrophe is
// encoded as %27.
TCommands Gnome(const char* options) {
  const char* s = "org.gnome.desktop.background";
  const std::string uri = "'" + NastyUri + "'";
  return {GSet(s, "picture-options", options), GSet(s, "picture-uri", uri), GSet(s, "picture-uri-dark", uri),
          GGet(s, "picture-options"),          GGet(s, "picture-uri"),      GGet(s, "picture-uri-dark")};
}

// As for GNOME, but without the dark-style key.
TCommands Cinnamon(const char* options) {
  const char* s = "org.cinnamon.desktop.background";
  const std::string uri = "'" + NastyUri + "'";
  return {GSet(s, "picture-options", options), GSet(s, "picture-uri", uri), GGet(s, "picture-options"),
          GGet(s, "picture-uri")};
}

// MATE takes the plain path rather than a URI, so its apostrophe has to be escaped with a
// backslash inside the single-quoted literal.
TCommands Mate(const char* options) {
  const char* s = "org.mate.background";
  const std::string path = "'/home/tester/Bilder mit Leerzeichen/it\\'s \"$HOME\" 100% #1/-Straße é.bmp'";
  return {GSet(s, "picture-options", options), GSet(s, "picture-filename", path), GGet(s, "picture-options"),
          GGet(s, "picture-filename")};
}

// Only the two last-image properties name backdrops (HDMI-1, workspaces 0 and 1); the color-style
// and desktop-icons lines must not cause any writes.
const std::string XfceListing = "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
                                "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
                                "/desktop-icons/style\n";

// One listing, then for each backdrop the style is written as an int, the raw path as a string
// (each as its own argument, so no quoting is involved), and last-image is read back; "-n" lets
// xfconf-query create a property that does not exist yet.
TCommands Xfce(const char* style) {
  const std::vector<std::string> backdrops{"/backdrop/screen0/monitorHDMI-1/workspace0/",
                                           "/backdrop/screen0/monitorHDMI-1/workspace1/"};
  TCommands commands{{"xfconf-query", "-c", "xfce4-desktop", "-l"}};
  for (const std::string& b : backdrops) {
    commands.push_back(
        {"xfconf-query", "-c", "xfce4-desktop", "-p", b + "image-style", "-n", "-t", "int", "-s", style});
    commands.push_back(
        {"xfconf-query", "-c", "xfce4-desktop", "-p", b + "last-image", "-n", "-t", "string", "-s", NastyPath});
    commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", b + "last-image"});
  }
  return commands;
}

// For each desktop the script sets the plugin, writes FillMode only for org.kde.image, writes the
// image and checks both by reading them back; it prints success only if there is at least one
// desktop and every desktop took the change. fillMode is spliced in as a bare number.
TCommands Plasma(const std::string& pluginLines, const char* fillMode) {
  const std::string script =
      "var image = \"" + NastyUri + "\";\n" + pluginLines +
      "var all = desktops();\n"
      "var shown = 0;\n"
      "for (var i = 0; i < all.length; ++i) {\n"
      "  var d = all[i];\n"
      "  d.wallpaperPlugin = plugin;\n"
      "  d.currentConfigGroup = [\"Wallpaper\", plugin, \"General\"];\n"
      "  if (plugin == \"org.kde.image\")\n"
      "    d.writeConfig(\"FillMode\", " +
      fillMode +
      ");\n"
      "  d.writeConfig(\"Image\", image);\n"
      "  if (d.wallpaperPlugin == plugin && d.readConfig(\"Image\") == image)\n"
      "    ++shown;\n"
      "}\n"
      "print(shown > 0 && shown == all.length ? \"WALLPAPER SHOWN\" : \"WALLPAPER NOT SHOWN\");\n";
  // The whole script travels as a single "string:" argument with a 10000 ms reply timeout; no
  // shell sits in between, and the URI is safe inside JavaScript double quotes because it contains
  // no raw quote.
  return {{"dbus-send", "--session", "--print-reply", "--reply-timeout=10000", "--dest=org.kde.plasmashell",
           "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script}};
}

// Every mode except tiling uses the image plugin directly.
const std::string ImagePlugin = "var plugin = \"org.kde.image\";\n";
// Plasma 6.6 moved tiling out of the image plugin.
const std::string TilePlugin = "var version = applicationVersion.split(\".\").map(Number);\n"
                               "var plugin = version[0] > 6 || (version[0] == 6 && version[1] >= 6) ? "
                               "\"org.kde.tiled\" : \"org.kde.image\";\n";

// The plain path as its own argument; its leading-"-" file name is safe because it sits after a
// folder.
TCommands Lxqt(const char* mode) {
  return {{"pcmanfm-qt", "--set-wallpaper", NastyPath, "--wallpaper-mode", mode}};
}

// NastyPath escaped for sway's shell-like word expansion: a backslash before each blank, quote,
// "%" and "#", and "$" wrapped in single quotes so that no variable is expanded.
const std::string SwayFile =
    "/home/tester/Bilder\\ mit\\ Leerzeichen/it\\'s\\ \\\"'$'HOME\\\"\\ 100\\%\\ \\#1/-Straße\\ é.bmp";

// "--" ends swaymsg's options, and "*" addresses every output.
TCommands Sway(const char* mode) { return {{"swaymsg", "--", "output", "*", "bg", SwayFile, mode}}; }

enum class TDesktop { Gnome, Cinnamon, Mate, Xfce, Plasma, Lxqt, Sway };

// All backends share the same fake. The Xfce one is told that the primary monitor is "DP-2", a
// name used only when the listing shows no backdrops.
std::unique_ptr<IDesktopBackend> MakeBackend(TDesktop desktop, std::shared_ptr<TFakeTools> tools) {
  switch (desktop) {
  case TDesktop::Gnome:
    return MakeGSettingsBackend(TGSettingsDesktop::Gnome, tools);
  case TDesktop::Cinnamon:
    return MakeGSettingsBackend(TGSettingsDesktop::Cinnamon, tools);
  case TDesktop::Mate:
    return MakeGSettingsBackend(TGSettingsDesktop::Mate, tools);
  case TDesktop::Xfce:
    return MakeXfceBackend(tools, [](const TDesktopSession&) { return std::string("DP-2"); });
  case TDesktop::Plasma:
    return MakeCommandBackend(TCommandDesktop::Plasma, tools);
  case TDesktop::Lxqt:
    return MakeCommandBackend(TCommandDesktop::Lxqt, tools);
  case TDesktop::Sway:
    return MakeCommandBackend(TCommandDesktop::Sway, tools);
  }
  // Reached only with a value outside the listed enumerators.
  return nullptr;
}

struct TCommandCase {
  const char* Name;
  TDesktop Desktop;
  TWallpaperMode Mode;
  TCommands Expected;
};

TEST(DesktopBackends, EveryDesktopAndModeRunsExactlyTheseCommands) {
  using M = TWallpaperMode;
  // Seven desktops times five modes gives 35 cases; the expected helpers map each mode to that
  // desktop's own value.
  const TCommandCase cases[] = {
      {"GNOME tiled", TDesktop::Gnome, M::Tiled, Gnome("'wallpaper'")},
      {"GNOME centred", TDesktop::Gnome, M::Centred, Gnome("'centered'")},
      {"GNOME stretched", TDesktop::Gnome, M::Stretched, Gnome("'stretched'")},
      {"Cinnamon tiled", TDesktop::Cinnamon, M::Tiled, Cinnamon("'wallpaper'")},
      {"Cinnamon centred", TDesktop::Cinnamon, M::Centred, Cinnamon("'centered'")},
      {"Cinnamon stretched", TDesktop::Cinnamon, M::Stretched, Cinnamon("'stretched'")},
      {"MATE tiled", TDesktop::Mate, M::Tiled, Mate("'wallpaper'")},
      {"MATE centred", TDesktop::Mate, M::Centred, Mate("'centered'")},
      {"MATE stretched", TDesktop::Mate, M::Stretched, Mate("'stretched'")},
      {"Xfce tiled", TDesktop::Xfce, M::Tiled, Xfce("2")},
      {"Xfce centred", TDesktop::Xfce, M::Centred, Xfce("1")},
      {"Xfce stretched", TDesktop::Xfce, M::Stretched, Xfce("3")},
      {"Plasma tiled", TDesktop::Plasma, M::Tiled, Plasma(TilePlugin, "3")},
      {"Plasma centred", TDesktop::Plasma, M::Centred, Plasma(ImagePlugin, "6")},
      {"Plasma stretched", TDesktop::Plasma, M::Stretched, Plasma(ImagePlugin, "0")},
      {"LXQt tiled", TDesktop::Lxqt, M::Tiled, Lxqt("tile")},
      {"LXQt centred", TDesktop::Lxqt, M::Centred, Lxqt("center")},
      {"LXQt stretched", TDesktop::Lxqt, M::Stretched, Lxqt("stretch")},
      {"sway tiled", TDesktop::Sway, M::Tiled, Sway("tile")},
      {"sway centred", TDesktop::Sway, M::Centred, Sway("center")},
      {"sway stretched", TDesktop::Sway, M::Stretched, Sway("stretch")},
      {"GNOME fit", TDesktop::Gnome, M::Fit, Gnome("'scaled'")},
      {"GNOME fill", TDesktop::Gnome, M::Fill, Gnome("'zoom'")},
      {"Cinnamon fit", TDesktop::Cinnamon, M::Fit, Cinnamon("'scaled'")},
      {"Cinnamon fill", TDesktop::Cinnamon, M::Fill, Cinnamon("'zoom'")},
      {"MATE fit", TDesktop::Mate, M::Fit, Mate("'scaled'")},
      {"MATE fill", TDesktop::Mate, M::Fill, Mate("'zoom'")},
      {"Xfce fit", TDesktop::Xfce, M::Fit, Xfce("4")},
      {"Xfce fill", TDesktop::Xfce, M::Fill, Xfce("5")},
      {"Plasma fit", TDesktop::Plasma, M::Fit, Plasma(ImagePlugin, "1")},
      {"Plasma fill", TDesktop::Plasma, M::Fill, Plasma(ImagePlugin, "2")},
      {"LXQt fit", TDesktop::Lxqt, M::Fit, Lxqt("fit")},
      {"LXQt fill", TDesktop::Lxqt, M::Fill, Lxqt("zoom")},
      {"sway fit", TDesktop::Sway, M::Fit, Sway("fit")},
      {"sway fill", TDesktop::Sway, M::Fill, Sway("fill")},
  };
  // A fresh fake for each case, so Commands holds only that case's commands.
  for (const TCommandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto tools = std::make_shared<TFakeTools>();
    // Only the Xfce backend runs the listing; the others never see it.
    tools->XfceListing = XfceListing;
    const auto backend = MakeBackend(c.Desktop, tools);
    // Succeeds because the fake echoes every write back on the following read.
    EXPECT_TRUE(backend->Show(NastyPath, c.Mode, Session({"X"})));
    EXPECT_EQ(tools->Commands, c.Expected);
  }
}

// An empty listing holds no backdrop, so workspace0 of the monitor reported by MakeBackend's
// lambda ("DP-2") is created.
TEST(DesktopBackends, XfceWithoutBackdropsCreatesTheFirstMonitors) {
  auto tools = std::make_shared<TFakeTools>();
  const auto backend = MakeBackend(TDesktop::Xfce, tools);
  ASSERT_TRUE(backend->Show("/p/a.bmp", TWallpaperMode::Tiled, Session({"XFCE"})));
  const TCommands expected{
      {"xfconf-query", "-c", "xfce4-desktop", "-l"},
      {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorDP-2/workspace0/image-style", "-n", "-t",
       "int", "-s", "2"},
      {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorDP-2/workspace0/last-image", "-n", "-t",
       "string", "-s", "/p/a.bmp"},
      {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorDP-2/workspace0/last-image"}};
  EXPECT_EQ(tools->Commands, expected);
}

TEST(DesktopBackends, SwayShowsEachOutputItsOwnPicture) {
  auto tools = std::make_shared<TFakeTools>();
  // As sway prints it, shortened: an inactive output, nested modes, a name with a blank.
  tools->SwayOutputs = R"([{"id": 4, "name": "HDMI-A-1", "active": true, "rect": {"x": 1920, "y": 0, "width": 2560,
    "height": 1440}, "modes": [{"width": 2560, "height": 1440, "refresh": 59951}], "current_mode": {"width": 2560}},
    {"name": "eDP-1", "active": true, "primary": false, "rect": {"x": 0, "y": 180, "width": 1920, "height": 1080},
    "make": "Unknown \"panel\""},
    {"name": "DP-2", "active": false, "rect": {"x": 0, "y": 0, "width": 0, "height": 0}},
    {"name": "HEADLESS 1", "active": true, "rect": {"x": 4480, "y": 0, "width": 800, "height": 600}}])";
  // DP-2 is inactive and is dropped; the others keep sway's order, and each rect becomes the name,
  // x, y, width and height, for example HDMI-A-1 at 1920,0 with size 2560x1440.
  const auto backend = MakeBackend(TDesktop::Sway, tools);
  EXPECT_EQ(backend->Screens(Session({"sway"})),
            (std::vector<TScreen>{{"HDMI-A-1", 1920, 0, 2560, 1440}, {"eDP-1", 0, 180, 1920, 1080},
                                  {"HEADLESS 1", 4480, 0, 800, 600}}));
  // Clears the output query, so only the drawing commands remain.
  tools->Commands.clear();
  ASSERT_TRUE(backend->ShowEach({{{"eDP-1", 0, 180, 1920, 1080}, "/p/a.bmp", TWallpaperMode::Fit},
                                 {{"HEADLESS 1", 4480, 0, 800, 600}, NastyPath, TWallpaperMode::Tiled}},
                                Session({"sway"})));
  // One command per screen: the blank in "HEADLESS 1" is escaped like the file names, and
  // NastyPath comes out as SwayFile.
  EXPECT_EQ(tools->Commands, (TCommands{{"swaymsg", "--", "output", "eDP-1", "bg", "/p/a.bmp", "fit"},
                                        {"swaymsg", "--", "output", "HEADLESS\\ 1", "bg", SwayFile, "tile"}}));
  // Text that is not the list tells no screens: one picture for all, as before.
  for (const char* printed : {"", "[", "{}", R"([{"name": "X", "active": true, "rect": {"x": 0}}])"}) {
    // Empty text, an unclosed list, an object, and an entry whose rect lacks width and height all
    // yield no screens.
    tools->SwayOutputs = printed;
    EXPECT_TRUE(backend->Screens(Session({"sway"})).empty()) << printed;
  }
}

TEST(DesktopBackends, PlasmaShowsEachScreenItsOwnPictureInOneScript) {
  auto tools = std::make_shared<TFakeTools>();
  const std::vector<TScreen> screens{{"DP-1", 1920, 0, 1280, 1024}, {"HDMI-1", 0, 0, 1920, 1080}};
  // The screen lister is injected; the default backend made below has none and reports no screens.
  const auto backend = MakeCommandBackend(TCommandDesktop::Plasma, tools, [&](const TDesktopSession&) { return screens; });
  EXPECT_EQ(backend->Screens(Session({"KDE"})), screens);
  // Given out of order: the script's list is sorted by screen x (HDMI-1 at 0 before DP-1 at 1920),
  // and each entry is [URI, FillMode number, whether to tile], so Fill becomes 2 and Tiled becomes
  // 3 with the flag set.
  const std::vector<TScreenPicture> pictures{{screens[1], "/p/a.bmp", TWallpaperMode::Fill},
                                             {screens[0], NastyPath, TWallpaperMode::Tiled}};
  // The pictures in the screens' order, each path only as a quoted literal of its file URI.
  const std::string script =
      "var pictures = [[\"file:///p/a.bmp\", 2, false], [\"" + NastyUri + "\", 3, true]];\n" +
      "var version = applicationVersion.split(\".\").map(Number);\n"
      "var tiling = version[0] > 6 || (version[0] == 6 && version[1] >= 6) ? \"org.kde.tiled\" : \"org.kde.image\";\n"
      "var all = desktops();\n"
      "var screens = [];\n"
      "for (var i = 0; i < all.length; ++i)\n"
      "  if (all[i].screen >= 0 && screens.indexOf(all[i].screen) < 0)\n"
      "    screens.push(all[i].screen);\n"
      "screens.sort(function (a, b) {\n"
      "  var p = screenGeometry(a), q = screenGeometry(b);\n"
      "  return p.x != q.x ? p.x - q.x : p.y - q.y;\n"
      "});\n"
      "var placed = 0;\n"
      "var shown = 0;\n"
      "for (var i = 0; screens.length == pictures.length && i < all.length; ++i) {\n"
      "  var d = all[i];\n"
      "  var at = screens.indexOf(d.screen);\n"
      "  if (at < 0)\n"
      "    continue;\n"
      "  var picture = pictures[at];\n"
      "  var plugin = picture[2] ? tiling : \"org.kde.image\";\n"
      "  ++placed;\n"
      "  d.wallpaperPlugin = plugin;\n"
      "  d.currentConfigGroup = [\"Wallpaper\", plugin, \"General\"];\n"
      "  if (plugin == \"org.kde.image\")\n"
      "    d.writeConfig(\"FillMode\", picture[1]);\n"
      "  d.writeConfig(\"Image\", picture[0]);\n"
      "  if (d.wallpaperPlugin == plugin && d.readConfig(\"Image\") == picture[0])\n"
      "    ++shown;\n"
      "}\n"
      "print(screens.length != pictures.length ? \"SCREENS DIFFER\" : placed > 0 && shown == placed ? "
      "\"WALLPAPER SHOWN\" : \"WALLPAPER NOT SHOWN\");\n";
  const TCommands sent{{"dbus-send", "--session", "--print-reply", "--reply-timeout=10000",
                        "--dest=org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                        "string:" + script}};
  // The default reply reports success.
  ASSERT_TRUE(backend->ShowEach(pictures, Session({"KDE"})));
  EXPECT_EQ(tools->Commands, sent);

  // A shell with other screens than were told changes nothing; the first picture goes on all.
  tools->Commands.clear();
  // The first reply reports that the shell's screens differ from those told; the fallback command
  // then gets the default success reply.
  tools->PlasmaReplies = {"   string \"SCREENS DIFFER\n\"\n"};
  ASSERT_TRUE(backend->ShowEach(pictures, Session({"KDE"})));
  ASSERT_EQ(tools->Commands.size(), 2u);
  EXPECT_EQ(tools->Commands[0], sent[0]);
  // The fallback shows the first picture in its own mode on every desktop.
  EXPECT_EQ(tools->Commands[1], PlasmaCommand("/p/a.bmp", TWallpaperMode::Fill));

  // A script that reports failure makes ShowEach fail, with no fallback.
  tools->PlasmaReplies = {"   string \"WALLPAPER NOT SHOWN\n\"\n"};
  EXPECT_FALSE(backend->ShowEach(pictures, Session({"KDE"})));
  // Without a way to tell the screens, one picture on all, as before.
  EXPECT_TRUE(MakeCommandBackend(TCommandDesktop::Plasma, tools)->Screens(Session({"KDE"})).empty());
}

// Uses one listing for both monitors: every backdrop found for HDMI-1 gets its picture, and DP-1,
// which has none, gets workspace0 created.
TEST(DesktopBackends, XfceShowsEachMonitorsBackdropsItsOwnPicture) {
  auto tools = std::make_shared<TFakeTools>();
  tools->XfceListing = XfceListing; // HDMI-1 has two workspaces; DP-1 has no backdrop yet
  const std::vector<TScreen> screens{{"HDMI-1", 0, 0, 1920, 1080}, {"DP-1", 1920, 0, 1280, 1024}};
  const auto backend = MakeXfceBackend(
      tools, [](const TDesktopSession&) { return std::string("HDMI-1"); },
      [&](const TDesktopSession&) { return screens; });
  EXPECT_EQ(backend->Screens(Session({"XFCE"})), screens);
  ASSERT_TRUE(backend->ShowEach({{screens[0], "/p/a.bmp", TWallpaperMode::Fill},
                                 {screens[1], "/p/b.bmp", TWallpaperMode::Centred}},
                                Session({"XFCE"})));
  // The three commands for one backdrop: the style, the path, then the read-back.
  const auto set = [](const std::string& backdrop, const char* style, const char* path) {
    return TCommands{{"xfconf-query", "-c", "xfce4-desktop", "-p", backdrop + "image-style", "-n", "-t", "int", "-s",
                      style},
                     {"xfconf-query", "-c", "xfce4-desktop", "-p", backdrop + "last-image", "-n", "-t", "string", "-s",
                      path},
                     {"xfconf-query", "-c", "xfce4-desktop", "-p", backdrop + "last-image"}};
  };
  TCommands expected{{"xfconf-query", "-c", "xfce4-desktop", "-l"}};
  // Fill becomes style 5 on both HDMI-1 workspaces and Centred becomes 1 on DP-1, following the
  // mapping in the table above.
  for (const TCommands& part : {set("/backdrop/screen0/monitorHDMI-1/workspace0/", "5", "/p/a.bmp"),
                                set("/backdrop/screen0/monitorHDMI-1/workspace1/", "5", "/p/a.bmp"),
                                set("/backdrop/screen0/monitorDP-1/workspace0/", "1", "/p/b.bmp")})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(tools->Commands, expected);
}

// On these desktops the screens' pictures are composed into one file, which is then shown spanned
// across all screens.
TEST(DesktopBackends, GnomeCinnamonAndMateSpanOnePictureMadeOfTheScreensPictures) {
  const std::vector<TScreen> screens{{"HDMI-1", 0, 0, 1920, 1080}, {"DP-1", 1920, 0, 1280, 1024}};
  const std::vector<TScreenPicture> pictures{{screens[0], "/p/a.bmp", TWallpaperMode::Fill},
                                             {screens[1], "/p/b.bmp", TWallpaperMode::Tiled}};
  for (const TGSettingsDesktop desktop : {TGSettingsDesktop::Gnome, TGSettingsDesktop::Cinnamon, TGSettingsDesktop::Mate}) {
    auto tools = std::make_shared<TFakeTools>();
    std::vector<TScreenPicture> composed;
    // The injected composer records what it was given and returns a fixed path, so nothing is
    // drawn.
    const auto backend = MakeGSettingsBackend(
        desktop, tools, [&](const TDesktopSession&) { return screens; },
        [&](const std::vector<TScreenPicture>& given) -> TResult<std::string> {
          composed = given;
          return std::string("/cache/valtura/screens-1.bmp");
        });
    const TDesktopSession session = Session({desktop == TGSettingsDesktop::Gnome      ? "GNOME"
                                             : desktop == TGSettingsDesktop::Cinnamon ? "X-Cinnamon"
                                                                                      : "MATE"});
    EXPECT_EQ(backend->Screens(session), screens);
    ASSERT_TRUE(backend->ShowEach(pictures, session));
    EXPECT_EQ(composed, pictures);
    // Only the writes are compared; the reads follow each write.
    TCommands sets;
    for (const TCommand& command : tools->Commands)
      if (command[1] == "set")
        sets.push_back(command);
    EXPECT_EQ(sets, GSettingsCommands(desktop, "/cache/valtura/screens-1.bmp", GSettingsSpanned));
    // The first write is picture-options, and it must be spanned whatever the pictures' own modes
    // are.
    EXPECT_EQ(sets.front().back(), "'spanned'");
  }
}

// A tiny in-memory picture for the composer.
class TSolid final : public IPictureSource {
public:
  TSolid(std::int32_t width, std::int32_t height, std::uint32_t colour) : W(width), H(height), Colour(colour) {}
  std::int32_t Width() const override { return W; }
  std::int32_t Height() const override { return H; }
  // `columns` and `rows` are indices into the source; the result is a checkerboard whose odd (row
  // + column) cells get Colour and even cells white. A 2x1 source is therefore white then Colour,
  // and a 1x2 source white above Colour.
  TBmpResult<TPicture> Select(std::span<const std::uint32_t> columns, std::span<const std::uint32_t> rows) override {
    TPicture out(static_cast<std::int32_t>(columns.size()), static_cast<std::int32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < columns.size(); ++c)
        out.Row(static_cast<std::int32_t>(r))[c] = (rows[r] + columns[c]) % 2 ? Colour : 0xFFFFFFFF;
    return out;
  }

private:
  std::int32_t W, H;
  std::uint32_t Colour;
};

TEST(ComposeScreens, EachPictureLandsWhereItsScreenLiesInItsMode) {
  // One folder per process, so parallel runs do not share files.
  const std::string folder = std::filesystem::temp_directory_path() / ("valtura-compose-" + std::to_string(getpid()));
  // A 6x3 picture: a 4x2 screen at the top left stretched from 2x1 (white, red), a 2x2 screen one
  // row lower on the right tiled from 1x2 (white above green), black where no screen is.
  const std::vector<TScreenPicture> pictures{{{"L", 10, 5, 4, 2}, "red", TWallpaperMode::Stretched},
                                             {{"R", 14, 6, 2, 2}, "green", TWallpaperMode::Tiled}};
  // Any path other than "red" gets the 1x2 green source.
  const auto loader = [](const std::string& path) -> TOpenedPicture {
    if (path == "red")
      return std::unique_ptr<IPictureSource>(std::make_unique<TSolid>(2, 1, 0xFFFF0000));
    return std::unique_ptr<IPictureSource>(std::make_unique<TSolid>(1, 2, 0xFF00FF00));
  };
  const TResult<std::string> first = ComposeScreens(pictures, loader, folder);
  ASSERT_TRUE(first) << first.Message();
  // Composing twice shows that each result has a fresh name and that the earlier file is removed.
  const TResult<std::string> made = ComposeScreens(pictures, loader, folder);
  ASSERT_TRUE(made) << made.Message();
  EXPECT_NE(made.Value(), first.Value()); // a new name, so the desktop loads it anew
  EXPECT_FALSE(std::filesystem::exists(first.Value()));
  const TOpenedPicture opened = OpenPicture(made.Value());
  ASSERT_TRUE(opened) << opened.Message();
  IPictureSource& picture = *opened.Value();
  ASSERT_EQ(picture.Width(), 6);
  ASSERT_EQ(picture.Height(), 3);
  const std::vector<std::uint32_t> all = {0, 1, 2, 3, 4, 5}, rows = {0, 1, 2};
  const TBmpResult<TPicture> pixels = picture.Select(all, rows);
  ASSERT_TRUE(pixels);
  // Row-major over the 6 columns; the top byte is masked off so that only the colour is compared.
  const auto at = [&](int x, int y) { return pixels.Value().Pixels()[y * 6 + x] & 0xFFFFFF; };
  // L stretches 2 source columns onto 4, so columns 0–1 take source column 0 (white) and columns
  // 2–3 take column 1 (red).
  EXPECT_EQ(at(0, 0), 0xFFFFFFu); // the stretched picture's left half
  EXPECT_EQ(at(3, 1), 0xFF0000u); // and its right half
  // R begins one row down, so row 0 of column 4 belongs to no screen.
  EXPECT_EQ(at(4, 0), 0u);        // above the right screen
  EXPECT_EQ(at(4, 1), 0xFFFFFFu); // the tile's top
  // Row 2 is R's second row, which maps to the tile's second source row.
  EXPECT_EQ(at(5, 2), 0x00FF00u); // and its bottom
  EXPECT_EQ(at(0, 2), 0u);        // below the left screen
  std::filesystem::remove_all(folder);
}

// With ForgetWrites every write reports success but the read-back fails, so each gsettings backend
// must fail.
TEST(DesktopBackends, WritesThatDidNotTakeOrToolsThatAreMissingFail) {
  for (const TDesktop desktop : {TDesktop::Gnome, TDesktop::Cinnamon, TDesktop::Mate}) {
    auto tools = std::make_shared<TFakeTools>();
    tools->ForgetWrites = true;
    EXPECT_FALSE(MakeBackend(desktop, tools)->Show("/p/a.bmp", TWallpaperMode::Centred, Session({"X"})));
  }
  for (const TDesktop desktop : {TDesktop::Gnome, TDesktop::Xfce, TDesktop::Plasma, TDesktop::Lxqt, TDesktop::Sway}) {
    auto tools = std::make_shared<TFakeTools>();
    // No tool starts at all; GNOME stands for all three gsettings desktops.
    tools->Missing = true;
    EXPECT_FALSE(MakeBackend(desktop, tools)->Show("/p/a.bmp", TWallpaperMode::Centred, Session({"X"})));
  }
  auto plasma = std::make_shared<TFakeTools>();
  // Plasma's script ran but reported that it was not shown.
  plasma->PlasmaReply = "   string \"WALLPAPER NOT SHOWN\n\"\n";
  EXPECT_FALSE(MakeBackend(TDesktop::Plasma, plasma)->Show("/p/a.bmp", TWallpaperMode::Tiled, Session({"KDE"})));
}

TEST(DesktopBackends, RelativeNamesAreRefusedBeforeAnyToolRuns) {
  // A name like "-x.bmp" could be taken for an option, and a file URI needs an absolute path.
  for (const TDesktop desktop : {TDesktop::Gnome, TDesktop::Cinnamon, TDesktop::Mate, TDesktop::Xfce, TDesktop::Plasma,
                                 TDesktop::Lxqt, TDesktop::Sway}) {
    // "-x.bmp" is relative; nothing may run, not even a listing or a query.
    auto tools = std::make_shared<TFakeTools>();
    EXPECT_FALSE(MakeBackend(desktop, tools)->Show("-x.bmp", TWallpaperMode::Tiled, Session({"X"})));
    EXPECT_TRUE(tools->Commands.empty());
  }
}

// Succeeds only if the backend tolerates the dark-style key failing on both write and read, while
// picture-options and picture-uri still go through the ordinary fake.
TEST(DesktopBackends, GnomeWithoutDarkStyleKeyStillSucceeds) {
  // Before GNOME 42 there is no picture-uri-dark: setting and reading it fail.
  class TOldGnome final : public IProgramRunner {
  public:
    TProgramRun Run(const std::vector<std::string>& args) noexcept override {
      // args[3] is the key name in both the set and the get commands.
      if (args[3] == "picture-uri-dark")
        return {true, true, 1, ""};
      return Tools.Run(args);
    }
    TFakeTools Tools;
  };
  auto tools = std::make_shared<TOldGnome>();
  EXPECT_TRUE(MakeGSettingsBackend(TGSettingsDesktop::Gnome, tools)
                  ->Show("/p/a.bmp", TWallpaperMode::Tiled, Session({"GNOME"})));
}

TEST(DesktopBackends, SwayRefusesNamesWithControlCharacters) {
  // A line break makes the command itself unbuildable.
  EXPECT_EQ(SwayCommand("/p/line\nbreak.bmp", TWallpaperMode::Tiled), std::nullopt);
  auto tools = std::make_shared<TFakeTools>();
  // A tab is refused before any tool runs.
  EXPECT_FALSE(MakeBackend(TDesktop::Sway, tools)->Show("/p/tab\t.bmp", TWallpaperMode::Tiled, Session({"sway"})));
  EXPECT_TRUE(tools->Commands.empty());
}

// sway's last step expands the file name like a shell word; the escaped name must come out of it
// unchanged, and nothing in it may be run (WRDE_NOCMD makes an attempt fail instead).
TEST(DesktopBackends, EachSessionIsServedByItsOwnBackends) {
  auto tools = std::make_shared<TFakeTools>();
  // The root backend's loader always fails; only Serves is called here, so it is never used.
  const std::vector<std::pair<const char*, std::unique_ptr<IDesktopBackend>>> backends = [&] {
    std::vector<std::pair<const char*, std::unique_ptr<IDesktopBackend>>> list;
    list.emplace_back("gnome", MakeBackend(TDesktop::Gnome, tools));
    list.emplace_back("cinnamon", MakeBackend(TDesktop::Cinnamon, tools));
    list.emplace_back("mate", MakeBackend(TDesktop::Mate, tools));
    list.emplace_back("xfce", MakeBackend(TDesktop::Xfce, tools));
    list.emplace_back("plasma", MakeBackend(TDesktop::Plasma, tools));
    list.emplace_back("lxqt", MakeBackend(TDesktop::Lxqt, tools));
    list.emplace_back("sway", MakeBackend(TDesktop::Sway, tools));
    list.emplace_back("root",
                      MakeX11RootBackend([](const std::string &) { return TOpenedPicture(TFailure("no picture")); }));
    return list;
  }();
  // Served lists, in the order of `backends`, every backend that accepts the session,
  // space-separated. X11 sessions of the GNOME family, Cinnamon, MATE, Xfce and LXQt also get
  // root; sessions with a Wayland display do not, even with an X11 display present (Hyprland); and
  // a Wayland session of an unknown desktop gets none.
  const struct {
    TDesktopSession Session;
    std::string Served;
  } cases[] = {
      {Session({"ubuntu", "GNOME"}), "gnome root"},
      {Session({"Unity"}), "gnome root"},
      {Session({"Budgie", "GNOME"}), "gnome root"},
      {Session({"Pantheon"}), "gnome root"},
      {Session({"GNOME"}, "wayland-0", ":0"), "gnome"},
      {Session({"X-Cinnamon"}), "cinnamon root"},
      {Session({"MATE"}), "mate root"},
      {Session({"XFCE"}), "xfce root"},
      {Session({"KDE"}, "wayland-0"), "plasma"},
      {Session({"LXQt"}), "lxqt root"},
      {Session({"sway"}, "wayland-1", ""), "sway"},
      {Session({"i3"}), "root"},
      {Session({}), "root"},
      {Session({"Hyprland"}, "wayland-1", ":1"), ""},
  };
  for (const auto& c : cases) {
    std::string served;
    for (const auto& [name, backend] : backends)
      if (backend->Serves(c.Session))
        served += (served.empty() ? "" : " ") + std::string(name);
    // On failure, names the first desktop, or "(none)" for an empty list.
    EXPECT_EQ(served, c.Served) << (c.Session.CurrentDesktops.empty() ? "(none)" : c.Session.CurrentDesktops[0]);
  }
}

} // namespace
} // namespace valtura
