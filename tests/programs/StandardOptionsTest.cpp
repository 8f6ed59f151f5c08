// --help and --version: the text, the exit status, and that nothing else happens, also in the
// real programs with a store that a switch would change.

#include "programs/StandardOptions.h"
#include "tests/switch/ValtrunFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>

namespace valtura::test {
namespace {

const std::string Version = VALTURA_VERSION;

TEST(StandardOptions, TheFirstOfHelpAndVersionDecidesAndNothingElseCounts) {
  enum class TAnswer { None, Help, Version };
  const struct {
    std::vector<std::string> Args;
    TAnswer Expected;
  } cases[] = {
      {{}, TAnswer::None},
      {{"-now"}, TAnswer::None},
      {{"-help"}, TAnswer::None},      // one hyphen: a switch the program may know
      {{"/help"}, TAnswer::None},
      {{"--HELP"}, TAnswer::None},     // the exact word only
      {{"--version=1"}, TAnswer::None},
      {{"--help"}, TAnswer::Help},
      {{"-now", "--help"}, TAnswer::Help}, // before any switch runs
      {{"--version"}, TAnswer::Version},
      {{"--version", "--help"}, TAnswer::Version},
      {{"-lang=de", "--help", "--version"}, TAnswer::Help},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& arg : c.Args)
      trace += "[" + arg + "]";
    SCOPED_TRACE(trace);
    std::ostringstream out;
    const std::optional<int> status = AnswerStandardOption(TProgram::Valtrun, c.Args, out);
    switch (c.Expected) {
    case TAnswer::None:
      EXPECT_EQ(status, std::nullopt);
      EXPECT_EQ(out.str(), "");
      break;
    case TAnswer::Help:
      EXPECT_EQ(status, 0);
      EXPECT_EQ(out.str(), UsageText(TProgram::Valtrun));
      break;
    case TAnswer::Version:
      EXPECT_EQ(status, 0);
      EXPECT_EQ(out.str(), VersionText(TProgram::Valtrun));
      break;
    }
  }
}

TEST(StandardOptions, EachProgramNamesItselfAndTheVersion) {
  const std::pair<TProgram, std::string> programs[] = {
      {TProgram::Valtsel, "Valtsel"}, {TProgram::Valtrun, "Valtrun"},
      {TProgram::ValturaLogon, "valtura-logon"}, {TProgram::ValturaReg, "valtura-reg"}};
  for (const auto& [program, name] : programs) {
    EXPECT_TRUE(VersionText(program).starts_with(name + " (Valtura) " + Version + "\n")) << VersionText(program);
    EXPECT_TRUE(UsageText(program).starts_with("Usage: " + name)) << UsageText(program);
    EXPECT_EQ(UsageText(program).back(), '\n');
  }
  // The switches a user can give are all in the usage texts.
  for (const char* word : {"-auto", "-play", "-now", "--help", "--version"}) {
    EXPECT_NE(UsageText(TProgram::Valtrun).find(word), std::string::npos) << word;
    EXPECT_NE(UsageText(TProgram::Valtsel).find(word), std::string::npos) << word;
  }
  EXPECT_NE(UsageText(TProgram::Valtsel).find("-lang="), std::string::npos);
}

TEST(StandardOptions, AnOutputThatCannotBeWrittenFails) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  const std::vector<std::string> args{"--version"};
  EXPECT_EQ(AnswerStandardOption(TProgram::Valtrun, args, out), 1);

  // The C stream the auto programs answer on: a file opened only for reading takes no text.
  const std::string path = testing::TempDir() + "standard-options-read-only";
  std::FILE* created = std::fopen(path.c_str(), "wb");
  ASSERT_NE(created, nullptr);
  std::fclose(created);
  std::FILE* readOnly = std::fopen(path.c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(AnswerStandardOption(TProgram::Valtrun, args, readOnly), 1);
  std::fclose(readOnly);
  std::remove(path.c_str());
}

TEST(StandardOptions, TheCStreamGetsTheSameText) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const std::vector<std::string> none{"-now"}, help{"-now", "--help"};
  EXPECT_EQ(AnswerStandardOption(TProgram::ValturaLogon, none, out), std::nullopt);
  EXPECT_EQ(AnswerStandardOption(TProgram::ValturaLogon, help, out), 0);
  std::rewind(out);
  std::string written(UsageText(TProgram::ValturaLogon).size() + 1, '\0');
  written.resize(std::fread(written.data(), 1, written.size(), out));
  std::fclose(out);
  EXPECT_EQ(written, UsageText(TProgram::ValturaLogon));
}

using ValtrunStandardOptions = ValtrunTest;

TEST_F(ValtrunStandardOptions, AnswerWithoutMovingTheWallpaper) {
  const std::string a = Picture("a.bmp"), b = Picture("b.bmp");
  SaveSequence({a, b}, Stored(a));
  PresetDesktop();
  const struct {
    std::vector<std::string> Args;
    std::string Output;
  } cases[] = {
      {{"--help"}, UsageText(TProgram::Valtrun)},
      {{"--version"}, VersionText(TProgram::Valtrun)},
      {{"-now", "--help"}, UsageText(TProgram::Valtrun)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.back());
    const TRunResult result = Run(c.Args);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Errors, "");
    // Windows writes the line ends of a console program's text output as CR LF.
    std::string output = result.Output;
    std::erase(output, '\r');
    EXPECT_EQ(output, c.Output);
    EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), Stored(a));
    EXPECT_EQ(Read(DesktopKey, "Wallpaper"), "before");
  }
  // The same store moves on without them.
  ASSERT_EQ(Run({}).ExitCode, 0);
  EXPECT_EQ(Read(SettingsKey, "CurrentBitmap"), Stored(b));
}

} // namespace
} // namespace valtura::test
