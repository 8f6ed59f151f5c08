// The settings-based backends against the real tools: gsettings with its key-file backend (GNOME's
// own schemas, and small schema fixtures for MATE and Cinnamon), and xfconf-query on a private
// session bus (DesktopXfconfTest runs under dbus-run-session).

#include "platform/desktop/Backends.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace valtura {
namespace {

// Sets an environment variable for the life of the object (the tools inherit it).
class TScopedEnv {
public:
  TScopedEnv(const char* name, const std::string& value) : Name(name) {
    if (const char* old = std::getenv(name))
      Old = old;
    setenv(name, value.c_str(), 1);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;
  ~TScopedEnv() {
    if (Old)
      setenv(Name, Old->c_str(), 1);
    else
      unsetenv(Name);
  }

private:
  const char* Name;
  std::optional<std::string> Old;
};

const std::string NastyPath = "/home/tester/Bilder mit Leerzeichen/it's \"$HOME\" 100% #1/-Straße é.bmp";

std::string Get(IProgramRunner& runner, const char* schema, const char* key) {
  const TProgramRun run = runner.Run({"gsettings", "get", schema, key});
  EXPECT_TRUE(run.Succeeded()) << schema << " " << key;
  return ParseGVariantText(run.Output).value_or("(not one string)");
}

class GSettingsTest : public ::testing::Test {
protected:
  test::TTempDir Dir;
  TScopedEnv Config{"XDG_CONFIG_HOME", Dir.Path()};
  TScopedEnv Backend{"GSETTINGS_BACKEND", "keyfile"};
  std::shared_ptr<TSystemProgramStarter> Runner = std::make_shared<TSystemProgramStarter>();
  const TDesktopSession Session{{"X"}, "", ""};
};

TEST_F(GSettingsTest, GnomeStoresBothPictureKeysAndTheMode) {
  const auto backend = MakeGSettingsBackend(TGSettingsDesktop::Gnome, Runner);
  const struct {
    TWallpaperMode Mode;
    const char* Options;
  } modes[] = {{TWallpaperMode::Tiled, "wallpaper"},
               {TWallpaperMode::Centred, "centered"},
               {TWallpaperMode::Stretched, "stretched"},
               {TWallpaperMode::Fit, "scaled"},
               {TWallpaperMode::Fill, "zoom"}};
  for (const auto& m : modes) {
    ASSERT_TRUE(backend->Show(NastyPath, m.Mode, Session)) << m.Options;
    EXPECT_EQ(Get(*Runner, "org.gnome.desktop.background", "picture-options"), m.Options);
    EXPECT_EQ(Get(*Runner, "org.gnome.desktop.background", "picture-uri"), FileUri(NastyPath));
    EXPECT_EQ(Get(*Runner, "org.gnome.desktop.background", "picture-uri-dark"), FileUri(NastyPath));
  }
  EXPECT_TRUE(std::filesystem::exists(Dir.Path() + "/glib-2.0/settings/keyfile"));
}

TEST_F(GSettingsTest, WritesThatVanishCountAsFailure) {
  // Each gsettings process gets its own memory store: every write is lost when it ends, and it
  // still exits with 0, as with no session bus.
  TScopedEnv memory("GSETTINGS_BACKEND", "memory");
  EXPECT_FALSE(MakeGSettingsBackend(TGSettingsDesktop::Gnome, Runner)->Show(NastyPath, TWallpaperMode::Tiled, Session));
}

TEST_F(GSettingsTest, MateAndCinnamonWithTheirSchemas) {
  const std::string schemas = Dir.Path() + "/schemas";
  std::filesystem::create_directories(schemas);
  for (const char* name : {"org.mate.background.gschema.xml", "org.cinnamon.desktop.background.gschema.xml"})
    std::filesystem::copy_file(std::string(FIXTURES) + "/" + name, schemas + "/" + name);
  ASSERT_TRUE(Runner->Run({"glib-compile-schemas", schemas}).Succeeded());
  TScopedEnv schemaDir("GSETTINGS_SCHEMA_DIR", schemas);

  ASSERT_TRUE(
      MakeGSettingsBackend(TGSettingsDesktop::Mate, Runner)->Show(NastyPath, TWallpaperMode::Stretched, Session));
  // A plain path: the quote inside makes gsettings print it between double quotes.
  EXPECT_EQ(Get(*Runner, "org.mate.background", "picture-filename"), NastyPath);
  EXPECT_EQ(Get(*Runner, "org.mate.background", "picture-options"), "stretched");

  ASSERT_TRUE(
      MakeGSettingsBackend(TGSettingsDesktop::Cinnamon, Runner)->Show(NastyPath, TWallpaperMode::Centred, Session));
  EXPECT_EQ(Get(*Runner, "org.cinnamon.desktop.background", "picture-uri"), FileUri(NastyPath));
  EXPECT_EQ(Get(*Runner, "org.cinnamon.desktop.background", "picture-options"), "centered");
}

TEST(ProgramRunner, ReportsOutputExitCodeAndMissingPrograms) {
  TSystemProgramStarter runner;
  const TProgramRun echo = runner.Run({"printf", "%s|", "-n", "a b", "$HOME"});
  EXPECT_TRUE(echo.Succeeded());
  EXPECT_EQ(echo.Output, "-n|a b|$HOME|"); // no shell: nothing expanded, nothing split
  const TProgramRun failing = runner.Run({"false"});
  EXPECT_TRUE(failing.Started);
  EXPECT_EQ(failing.ExitCode, 1);
  EXPECT_FALSE(runner.Run({"valtura-no-such-program"}).Started);

  TSystemProgramStarter impatient(std::chrono::milliseconds(200));
  const TProgramRun hung = impatient.Run({"sleep", "30"});
  EXPECT_TRUE(hung.Started);
  EXPECT_FALSE(hung.Exited);
}

} // namespace
} // namespace valtura
