/*
 * Checks that WithoutShortcutMarks drops single ampersands, keeps one ampersand for each doubled
 * pair, and drops a lone trailing one.
 */
#include "text/Captions.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

TEST(Captions, ShortcutMarksGoAndADoubledOneStaysOneAmpersand) {
  const std::pair<const char*, const char*> cases[] = {
      {"S&ettings...", "Settings..."}, {"Zufällige &Reihenfolge", "Zufällige Reihenfolge"},
      {"Fish && Chips", "Fish & Chips"}, {"&&&Top", "&Top"}, {"End&", "End"}, {"", ""}};
  for (const auto& [caption, plain] : cases)
    EXPECT_EQ(WithoutShortcutMarks(caption), plain) << caption;
}

} // namespace
} // namespace valtura
