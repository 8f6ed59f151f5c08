// The Linux-only programs answer --help and --version too, without touching the store or
// starting anything.

#include "programs/StandardOptions.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace valtura::test {
namespace {

TEST(StandardOptionsLinux, LogonStepAnswersWithoutStartingTheStartUpList) {
  TUserStoreSandbox store;
  TTempDir dir;
  const std::string marker = dir.Path() + "/started";
  MustOpen(store.Backend(), layout::RunKey, false).WriteString("Marker", "touch \"" + marker + "\"");
  const std::string program = ProgramPath("valtura-logon");
  for (const char* option : {"--help", "--version"}) {
    const TRunResult result = RunProgram(program, {option}, store.Environment());
    EXPECT_EQ(result.ExitCode, 0) << option;
    EXPECT_EQ(result.Errors, "") << option;
    EXPECT_EQ(result.Output, std::string(option) == "--help" ? UsageText(TProgram::ValturaLogon)
                                                             : VersionText(TProgram::ValturaLogon));
  }
  // A command started by mistake would not be waited for; give it time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(marker));

  // Without an option the same store starts the command.
  ASSERT_EQ(RunProgram(program, {}, store.Environment()).ExitCode, 0);
  for (int wait = 0; wait < 100 && !std::filesystem::exists(marker); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::exists(marker));
}

#ifdef VALTURA_HAVE_VALTSEL
// Valtsel answers before it makes any window object: no display is given, and none is needed.
TEST(StandardOptionsLinux, ConfigurationProgramAnswersWithoutAWindow) {
  TUserStoreSandbox store;
  const std::string program = ProgramPath("Valtsel");
  for (const char* option : {"--help", "--version"}) {
    const TRunResult result = RunProgram(program, {option}, store.Environment());
    EXPECT_EQ(result.ExitCode, 0) << option;
    EXPECT_EQ(result.Errors, "") << option;
    EXPECT_EQ(result.Output, std::string(option) == "--help" ? UsageText(TProgram::Valtsel)
                                                             : VersionText(TProgram::Valtsel));
  }
}
#endif

TEST(StandardOptionsLinux, RegToolAnswersVersionAndHelp) {
  TUserStoreSandbox store;
  const std::string program = ProgramPath("valtura-reg");
  const TRunResult version = RunProgram(program, {"--version"}, store.Environment());
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Output, VersionText(TProgram::ValturaReg));
  const TRunResult help = RunProgram(program, {"--help"}, store.Environment());
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Output.starts_with("valtura-reg Operation [Parameter List]\n")) << help.Output;
  // Beside an operation --version is no option of it.
  const TRunResult wrong = RunProgram(program, {"query", "HKCU\\Software", "--version"}, store.Environment());
  EXPECT_EQ(wrong.ExitCode, 1);
  EXPECT_EQ(wrong.Errors, "ERROR: Invalid syntax.\nType \"valtura-reg QUERY /?\" for usage.\n");
}

} // namespace
} // namespace valtura::test
