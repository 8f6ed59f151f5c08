// The lines of a list value, and the command line as the log-on step splits it.

#include "text/CommandLine.h"
#include "text/Lines.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

TEST(Lines, SplitBreaksAtCrLfCrOrLfAndAClosingBreakGivesNoEmptyLine) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"\n", {""}},
  };
  for (const auto& [text, lines] : cases)
    EXPECT_EQ(SplitLines(text), lines) << text;
}

TEST(Lines, JoinClosesEveryLineWithCrLfAndSplitGivesThemBack) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, ""},
      {{"/srv/bilder"}, "/srv/bilder\r\n"},
      {{"C:\\Bilder", "", "D:\\"}, "C:\\Bilder\r\n\r\nD:\\\r\n"},
  };
  for (const auto& [lines, text] : cases) {
    EXPECT_EQ(JoinLines(lines), text);
    EXPECT_EQ(SplitLines(JoinLines(lines)), lines) << text;
  }
}

TEST(Lines, ALineBreakIsACrOrAnLfAnywhere) {
  for (const char* text : {"a\nb", "a\rb", "\n", "ab\r"})
    EXPECT_TRUE(HasLineBreak(text)) << text;
  for (const char* text : {"", "/home/anna/Bilder", "C:\\a\\tb", "a\tb"})
    EXPECT_FALSE(HasLineBreak(text)) << text;
}

TEST(CommandLine, CommandsAreSplitAsWindowsSplitsThem) {
  const struct {
    const char* Line;
    std::vector<std::string> Args;
  } cases[] = {
      {"/usr/bin/Valtrun", {"/usr/bin/Valtrun"}},
      {"\"/opt/My Programs/Valtrun\" -auto", {"/opt/My Programs/Valtrun", "-auto"}},
      {"/opt/x  a\tb   ", {"/opt/x", "a", "b"}},
      {"p \"two words\" x\"y z\"w", {"p", "two words", "xy zw"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},       // 3 backslashes and a quote: one backslash, a quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},     // 2 backslashes and a quote: one backslash, quotes group
      {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},     // backslashes before other letters stay
      {"p \"a\"\"b c", {"p", "a\"b", "c"}},    // "" inside quotes: a quote, and the quotes end
      {"p \"a\"\"b\" c", {"p", "a\"b c"}},     // ... so the next quote opens them again
      {"p \"\" x", {"p", "", "x"}},
      {"\"C:\\Program Files\\a.exe\"b c", {"C:\\Program Files\\a.exe", "b", "c"}},
      {"prog\\\" x", {"prog\\\"", "x"}},       // the program's name keeps quotes' backslashes as they are
      {"", {""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitCommandLine(c.Line), c.Args) << c.Line;
}

} // namespace
} // namespace valtura
