// sway's file argument against the shell's own word expansion, which only a POSIX system offers.

#include "desktop/Commands.h"

#include <gtest/gtest.h>

#include <wordexp.h>

namespace valtura {
namespace {

TEST(DesktopCommands, SwayFileNameSurvivesShellWordExpansion) {
  const std::string names[] = {
      "/home/tester/Bilder mit Leerzeichen/it's \"$HOME\" 100% #1/-Straße é.bmp",
      "/p/$(touch /tmp/valtura-pwned) `id` ${HOME}.bmp",
      "/p/two  blanks\\back\\\\slash.bmp",
      "/p/a\\$HOME and ~ * ? [x] {a,b} ; , | & < > ( ) !.bmp",
      "/p/'single' \"double\" \\'mixed\\\".bmp",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto argument = SwayFileArgument(name);
    ASSERT_TRUE(argument);
    wordexp_t words{};
    ASSERT_EQ(wordexp(argument->c_str(), &words, WRDE_NOCMD | WRDE_UNDEF), 0);
    ASSERT_EQ(words.we_wordc, 1u);
    EXPECT_EQ(std::string(words.we_wordv[0]), name);
    wordfree(&words);
    // No blank may stand next to another unescaped one (sway rewrites such runs before expanding).
    EXPECT_EQ(argument->find("  "), std::string::npos);
  }
}

} // namespace
} // namespace valtura
