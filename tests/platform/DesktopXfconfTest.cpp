// The Xfce backend against the real xfconf-query and settings daemon. CTest runs this program
// under dbus-run-session, with XDG_CONFIG_HOME pointing at a folder of its own.

#include "platform/desktop/Backends.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace valtura {
namespace {

const std::string NastyPath = "/home/tester/Bilder mit Leerzeichen/it's \"$HOME\" 100% #1/-Straße é.bmp";

std::string Query(IProgramRunner& runner, const std::string& property) {
  const TProgramRun run = runner.Run({"xfconf-query", "-c", "xfce4-desktop", "-p", property});
  return run.Succeeded() ? run.Output : "(absent)";
}

TEST(DesktopXfconf, FirstBackdropIsMadeThenEveryBackdropIsSet) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  // The settings daemon is started on the first query; what an earlier run left goes first.
  std::filesystem::remove_all(std::string(config) + "/xfce4");

  const auto runner = std::make_shared<TSystemProgramStarter>();
  const auto backend = MakeXfceBackend(runner, [](const TDesktopSession&) { return std::string("Virtual-1"); });
  const TDesktopSession session{{"XFCE"}, "", ":0"};

  const std::string first = "/backdrop/screen0/monitorVirtual-1/workspace0/";
  ASSERT_TRUE(backend->Show(NastyPath, TWallpaperMode::Tiled, session));
  EXPECT_EQ(Query(*runner, first + "last-image"), NastyPath + "\n");
  EXPECT_EQ(Query(*runner, first + "image-style"), "2\n");

  const std::string second = "/backdrop/screen0/monitorVirtual-2/workspace3/";
  ASSERT_TRUE(runner->Run({"xfconf-query", "-c", "xfce4-desktop", "-p", second + "last-image", "-n", "-t", "string",
                           "-s", "/old.png"})
                  .Succeeded());
  ASSERT_TRUE(backend->Show(NastyPath, TWallpaperMode::Stretched, session));
  EXPECT_EQ(Query(*runner, first + "last-image"), NastyPath + "\n");
  EXPECT_EQ(Query(*runner, first + "image-style"), "3\n");
  EXPECT_EQ(Query(*runner, second + "last-image"), NastyPath + "\n");
  EXPECT_EQ(Query(*runner, second + "image-style"), "3\n");
  // No backdrop of a monitor that does not exist was made.
  EXPECT_EQ(Query(*runner, "/backdrop/screen0/monitor0/workspace0/last-image"), "(absent)");
}

} // namespace
} // namespace valtura
