// Short dates and the order of texts in real German and English locales.

#include "platform/UserLocale.h"

#include <gtest/gtest.h>

#include <vector>

namespace valtura {
namespace {

std::unique_ptr<IUserLocale> Locale(const char* name) {
  auto locale = NamedLocale(name);
  // On Linux CTest makes these locales (LOCPATH); run the test through CTest.
  EXPECT_TRUE(locale) << "locale " << name << " is not available";
  return locale;
}

const char* const TestLocales[] = {"de_DE.UTF-8", "en_US.UTF-8", "en_GB.UTF-8"};

TEST(UserLocale, ShortDatesReadBackAsTheDayTheyWereMadeOf) {
  const TCalendarDate dates[] = {{1975, 1, 1},  {1999, 12, 31}, {2000, 1, 1},  {2000, 2, 29},
                                 {2024, 3, 4},  {2024, 11, 12}, {2049, 12, 31}, {2068, 6, 15}};
  for (const char* name : TestLocales) {
    const auto locale = Locale(name);
    if (!locale)
      continue;
    for (const TCalendarDate& date : dates) {
      const std::string text = locale->FormatShortDate(date);
      EXPECT_FALSE(text.empty()) << name;
      const auto back = locale->ParseShortDate(text);
      ASSERT_TRUE(back) << name << ": " << text;
      EXPECT_EQ(*back, date) << name << ": " << text;
    }
    for (const char* text : {"", "?", "E", "Gerät", "12", "99/99/99"})
      EXPECT_FALSE(locale->ParseShortDate(text)) << name << ": " << text;
  }
}

TEST(UserLocale, GermanShortDateIsDayMonthYear) {
  const auto german = Locale("de_DE.UTF-8");
  ASSERT_TRUE(german);
  // Windows writes the day and month with two digits, Wine with as few as they need.
  const std::string text = german->FormatShortDate({2024, 3, 4});
  EXPECT_TRUE(text == "04.03.2024" || text == "4.3.2024") << text;
  EXPECT_EQ(german->ParseShortDate(text), (TCalendarDate{2024, 3, 4}));
  EXPECT_FALSE(german->ParseShortDate("03/04/2024"));
  // A day that does not exist is no date.
  EXPECT_FALSE(german->ParseShortDate("29.02.2023"));
}

TEST(UserLocale, TextsCompareWithoutCaseInTheLocalesOrder) {
  struct TCase {
    const char* A;
    const char* B;
    int Expected;
  };
  const TCase cases[] = {
      {"a.bmp", "A.BMP", 0},         {"Wolken.bmp", "wolken.BMP", 0}, {"A.bmp", "b.bmp", -1},
      {"b.bmp", "C.bmp", -1},        {"c.bmp", "B.bmp", 1},           {"Äpfel.bmp", "Birne.bmp", -1},
      {"äpfel.bmp", "Zebra.bmp", -1}, {"ÖL.bmp", "öl.bmp", 0},         {"file10.bmp", "file9.bmp", -1},
      {"", "a", -1},
      // Punctuation and digits count, and come before letters: "." before "1" before "a".
      {"b.bmp", "bb.bmp", -1},       {"b.bmp", "b1.bmp", -1},         {"b1.bmp", "ba.bmp", -1},
      {"_x.bmp", "1.bmp", -1},       {"1.bmp", "a.bmp", -1},          {"B.bmp", "a.bmp", 1},
      // Umlauts sort with their base letters (German dictionary order), after them where the
      // texts are otherwise equal: accents count where case does not.
      {"Apfel.bmp", "Äpfel.bmp", -1}, {"Äpfel.bmp", "Apfelsine.bmp", -1}, {"Mueller.bmp", "Müller.bmp", -1},
      {"Müller.bmp", "Mutter.bmp", -1}, {"MÜLLER.bmp", "müller.bmp", 0},
  };
  for (const char* name : TestLocales) {
    const auto locale = Locale(name);
    if (!locale)
      continue;
    for (const TCase& c : cases) {
      EXPECT_EQ(locale->CompareText(c.A, c.B), c.Expected) << name << ": " << c.A << " / " << c.B;
      EXPECT_EQ(locale->CompareText(c.B, c.A), -c.Expected) << name << ": " << c.B << " / " << c.A;
    }
  }
}

TEST(UserLocale, SortKeysOrderAsTheComparisonDoes) {
  const std::vector<std::string> texts = {"a.bmp", "A.BMP", "b.bmp", "Äpfel.bmp", "apfel.bmp", "Zebra.bmp",
                                          "zebra.bmp", "file10.bmp", "file9.bmp", "ÖL.bmp", "öl.bmp", "",
                                          "Ölfass", "_x.bmp", "x_.bmp", "日本.bmp", "\xff\xfe.bmp",
                                          "bb.bmp", "b1.bmp", "1.bmp", "Müller.bmp", "Mueller.bmp"};
  for (const char* name : TestLocales) {
    const auto locale = Locale(name);
    if (!locale)
      continue;
    for (const std::string& a : texts)
      for (const std::string& b : texts) {
        const int byKey = locale->TextSortKey(a).compare(locale->TextSortKey(b));
        EXPECT_EQ((byKey > 0) - (byKey < 0), locale->CompareText(a, b)) << name << ": " << a << " / " << b;
      }
  }
}

TEST(UserLocale, TheUsersLocaleIsAlwaysThere) {
  const auto locale = UserLocale();
  ASSERT_TRUE(locale);
  const std::string text = locale->FormatShortDate({2024, 3, 4});
  EXPECT_EQ(locale->ParseShortDate(text), (TCalendarDate{2024, 3, 4})) << text;
}

} // namespace
} // namespace valtura
