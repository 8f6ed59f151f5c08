// The Xfce backend against the real xfconf-query and settings daemon. CTest runs this program
// under dbus-run-session, with XDG_CONFIG_HOME and XDG_CONFIG_DIRS pointing at folders of its own.

#include "platform/desktop/Backends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace valtura {
namespace {

const std::string NastyPath = "/home/tester/Bilder mit Leerzeichen/it's \"$HOME\" 100% #1/-Straße é.bmp";

std::string Query(IProgramRunner& runner, const std::string& property) {
  const TProgramRun run = runner.Run({"xfconf-query", "-c", "xfce4-desktop", "-p", property});
  return run.Succeeded() ? run.Output : "(absent)";
}

// The backdrops of the channel: every "last-image" property, sorted.
std::vector<std::string> Backdrops(IProgramRunner& runner) {
  const TProgramRun run = runner.Run({"xfconf-query", "-c", "xfce4-desktop", "-l"});
  std::vector<std::string> images;
  std::istringstream lines(run.Succeeded() ? run.Output : std::string());
  for (std::string line; std::getline(lines, line);)
    if (line.ends_with("/last-image"))
      images.push_back(line);
  std::sort(images.begin(), images.end());
  return images;
}

// xfconfd always reads the channel's defaults from /etc/xdg and from desktop-base's profile
// folder as well as from XDG_CONFIG_DIRS, so no environment keeps a system's defaults out (Debian's
// desktop-base defines two monitors' backdrops). The test takes the backdrops the channel holds
// before the first write as existing ones: only a channel without any gets a backdrop made.
TEST(DesktopXfconf, FirstBackdropIsMadeThenEveryBackdropIsSet) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  // The settings daemon is started on the first query; what an earlier run left goes first.
  std::filesystem::remove_all(std::string(config) + "/xfce4");

  const auto runner = std::make_shared<TSystemProgramStarter>();
  const auto backend = MakeXfceBackend(runner, [](const TDesktopSession&) { return std::string("Virtual-1"); });
  const TDesktopSession session{{"XFCE"}, "", ":0"};

  const std::vector<std::string> defaults = Backdrops(*runner);
  std::vector<std::string> expected = defaults;
  if (expected.empty())
    expected.push_back("/backdrop/screen0/monitorVirtual-1/workspace0/last-image");
  ASSERT_TRUE(backend->Show(NastyPath, TWallpaperMode::Tiled, session));
  EXPECT_EQ(Backdrops(*runner), expected);
  for (const std::string& image : expected) {
    const std::string backdrop = image.substr(0, image.size() - std::string("last-image").size());
    EXPECT_EQ(Query(*runner, image), NastyPath + "\n") << image;
    EXPECT_EQ(Query(*runner, backdrop + "image-style"), "2\n") << backdrop;
  }

  const std::string second = "/backdrop/screen0/monitorVirtual-2/workspace3/";
  ASSERT_TRUE(runner->Run({"xfconf-query", "-c", "xfce4-desktop", "-p", second + "last-image", "-n", "-t", "string",
                           "-s", "/old.png"})
                  .Succeeded());
  expected.push_back(second + "last-image");
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(backend->Show(NastyPath, TWallpaperMode::Stretched, session));
  // Every backdrop has the picture, and no backdrop of a monitor that does not exist was made.
  EXPECT_EQ(Backdrops(*runner), expected);
  for (const std::string& image : expected) {
    const std::string backdrop = image.substr(0, image.size() - std::string("last-image").size());
    EXPECT_EQ(Query(*runner, image), NastyPath + "\n") << image;
    EXPECT_EQ(Query(*runner, backdrop + "image-style"), "3\n") << backdrop;
  }
}

} // namespace
} // namespace valtura
