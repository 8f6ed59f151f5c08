// Arguments reach the program as the starter gave them: on Windows through the quoting of the
// command line and the system's splitting of it.

#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

TEST(ProgramArguments, ComeBackAsGiven) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"now"},
      {"now please"},
      {"-x", "-auto", "-now"},
      {""},
      {"\"quoted\""},
      {"a\"b"},
      {"trailing\\"},
      {"C:\\Program Files\\Valtura\\"},
      {"back\\\\\"slash"},
      {"Grüße ÄÖÜ €", "日本"},
  };
  for (const auto& args : cases) {
    std::string expected;
    for (const std::string& arg : args)
      expected += "[" + arg + "]\n";
    SCOPED_TRACE(expected);
    const test::TRunResult result = test::RunProgram(test::ProgramPath("EchoArgs"), args);
    ASSERT_EQ(result.ExitCode, 0) << result.Errors;
    std::string output = result.Output;
    std::erase(output, '\r');
    EXPECT_EQ(output, expected);
  }
}

} // namespace
} // namespace valtura
