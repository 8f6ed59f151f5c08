// The files made at configure time agree with what the programs write themselves, the launcher's
// action names the installed auto program, and the read-me's example is a .reg file that valtura-reg takes as it stands.

#include "logon/Autostart.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace valtura::test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InstalledFiles, TheSystemAutostartEntryIsTheOneTheProgramsWrite) {
  // Otherwise every program that writes a desktop value would put a needless copy of it into the
  // user's folder, and the two would drift apart.
  const std::string installed = ReadFile(SYSTEM_AUTOSTART_ENTRY);
  ASSERT_FALSE(installed.empty()) << SYSTEM_AUTOSTART_ENTRY;
  EXPECT_EQ(installed, LogonAutostartEntry(INSTALLED_LOGON));
}

TEST(InstalledFiles, TheLaunchersNextPictureActionRunsTheInstalledAutoProgramAtOnce) {
  const std::string launcher = ReadFile(LAUNCHER);
  ASSERT_FALSE(launcher.empty()) << LAUNCHER;
  EXPECT_NE(launcher.find("\nActions=NextPicture;\n"), std::string::npos) << launcher;
  const std::size_t group = launcher.find("\n[Desktop Action NextPicture]\n");
  ASSERT_NE(group, std::string::npos) << launcher;
  const std::string action = launcher.substr(group);
  EXPECT_NE(action.find("\nName=Next picture\n"), std::string::npos) << action;
  EXPECT_NE(action.find("\nName[de]=Nächstes Bild\n"), std::string::npos) << action;
  EXPECT_NE(action.find("\nExec=" + DesktopExecArgument(INSTALLED_VALTRUN).value_or("?") + " -now\n"), std::string::npos) << action;
}

TEST(InstalledFiles, ConfigureTimeQuotingIsTheProgramsQuoting) {
  TTempDir dir;
  const std::string out = dir.Path() + "/exec";
  for (const char* path : {"/usr/bin/valtura-logon", "/opt/My Programs/valtura-logon", "/opt/a\"b$c`d/x",
                           "/opt/back\\slash/x", "/opt/100%/x", "/opt/it's/x", "/opt/line\nbreak/x",
                           "/opt/tab\there/x", "/opt/se;mi/x", "/opt/a>b|c&d*e?f#g(h)~i/x", "/opt/Ünïcödé/x"}) {
    const TRunResult run =
        RunProgram(CMAKE_COMMAND, {"-DARGUMENT=" + std::string(path), "-DOUT=" + out, "-P", PRINT_EXEC_ARGUMENT});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(ReadFile(out), DesktopExecArgument(path)) << path;
  }
}

// The example of the read-me's section on scripts, as it stands there.
std::string ReadmeExample() {
  const std::string readme = ReadFile(README);
  const std::string fence = "```reg\n";
  const std::size_t start = readme.find(fence);
  if (start == std::string::npos)
    return {};
  const std::size_t end = readme.find("```", start + fence.size());
  return end == std::string::npos ? std::string() : readme.substr(start + fence.size(), end - start - fence.size());
}

TEST(InstalledFiles, TheReadmeExampleSetsUpASequenceThroughTheTool) {
  const std::string example = ReadmeExample();
  ASSERT_FALSE(example.empty()) << "no ```reg block in " << README;
  TUserStoreSandbox store;
  {
    // An older, longer sequence, which the example replaces as a whole.
    TStoreKey old = MustOpen(store.Backend(), layout::SequenceKey);
    for (int n = 1; n <= 5; ++n)
      old.WriteString(std::to_string(n), "/old/" + std::to_string(n) + ".bmp");
  }
  TTempDir dir;
  const std::string file = dir.Path() + "/sequence.reg";
  std::ofstream(file, std::ios::binary) << example;
  const TRunResult run = RunProgram(ProgramPath("valtura-reg"), {"IMPORT", file}, store.Environment());
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");

  TStoreKey read = MustOpen(store.Backend(), layout::SequenceKey, false);
  std::vector<std::string> sequence;
  for (int n = 1; n < 10 && !read.ReadString(std::to_string(n)).empty(); ++n)
    sequence.push_back(read.ReadString(std::to_string(n)));
  EXPECT_EQ(sequence, (std::vector<std::string>{"/home/anna/Bilder/berge.bmp", "/home/anna/Bilder/muster.bmp",
                                                "/usr/share/backgrounds/see.bmp"}));
  EXPECT_TRUE(read.ReadBool("1Zoom"));
  EXPECT_TRUE(read.ReadBool("2Tile"));
  EXPECT_FALSE(read.ReadBool("2Zoom"));
  EXPECT_FALSE(read.ValueExists("1Tile"));
  EXPECT_FALSE(MustOpen(store.Backend(), layout::SettingsKey, false).ReadBool(layout::RandomSequenceValue));
  EXPECT_EQ(MustOpen(store.Backend(), layout::RunKey, false).ReadString(layout::AutoRunValue), "/usr/bin/Valtrun");
}

} // namespace
} // namespace valtura::test
