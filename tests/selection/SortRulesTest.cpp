// The seven comparison rules, on the texts the lists show, in real German and English locales.

#include "selection/SortRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace valtura {
namespace {

// Every test here needs these locales installed; a missing one fails with a hint to run the test
// through CTest.
const char* const SortLocales[] = {"de_DE.UTF-8", "en_US.UTF-8", "en_GB.UTF-8"};

// Text replaces a column only when it is given or another column is named, so Row(name) keeps the
// "?x?" size while Row(name, ColDate, "") empties the date.
TImageEntry Row(std::string name, int column = ColSize, std::string text = {}) {
  TImageEntry entry;
  entry.Name = std::move(name);
  entry.Columns = {"?x?", "?", "0", "", "/", "   "};
  if (!text.empty() || column != ColSize)
    entry.Columns[static_cast<std::size_t>(column)] = std::move(text);
  return entry;
}

// Sorts stably with the rule, as a list's sort keeps equal rows in their order here, and returns
// the texts of `column` (or the names for -1).
std::vector<std::string> Sorted(std::vector<TImageEntry> rows, TSortRule rule, const IUserLocale& locale, int column) {
  // Stable, so rows whose keys tie, such as two "E" lengths, keep their input order.
  std::stable_sort(rows.begin(), rows.end(), [&](const TImageEntry& a, const TImageEntry& b) {
    return CompareEntries(rule, a, b, locale) < 0;
  });
  std::vector<std::string> texts;
  for (const TImageEntry& row : rows)
    texts.push_back(column < 0 ? row.Name : row.Columns[static_cast<std::size_t>(column)]);
  return texts;
}

std::vector<TImageEntry> Rows(int column, const std::vector<std::string>& texts) {
  std::vector<TImageEntry> rows;
  for (const std::string& text : texts)
    rows.push_back(Row("x.bmp", column, text));
  return rows;
}

// Width times height: 640x480 and 480x640 both give 307200. An uppercase X, a sign or a missing
// side gives no key; 99999999999 squared is past 64 bits and gives UINT64_MAX.
TEST(SortRules, NumberKeysOfSizeDepthAndLength) {
  const std::pair<const char*, std::optional<std::uint64_t>> sizes[] = {
      {"640x480", 307200},  {"480x640", 307200}, {"0x0", 0},       {"1x1", 1},
      {"?x?", std::nullopt}, {"640x", std::nullopt}, {"x480", std::nullopt}, {"640X480", std::nullopt},
      {"", std::nullopt},    {"-1x5", std::nullopt},
      // The height is read from at most 20 characters.
      {"1x000000000000000000079", 7}, {"99999999999x99999999999", UINT64_MAX},
  };
  for (const auto& [text, key] : sizes)
    EXPECT_EQ(SizeKey(text), key) << text;
  // Only digits followed by lowercase "bit" give their number; every other text gets 1000, which
  // sorts after 32bit.
  const std::pair<const char*, std::uint64_t> depths[] = {
      {"1bit", 1}, {"32bit", 32}, {"?", 1000}, {"Gerät", 1000}, {"andere", 1000},
      {"24Bit", 1000}, {"bit", 1000}, {"x8bit", 1000},
  };
  for (const auto& [text, key] : depths)
    EXPECT_EQ(DepthKey(text), key) << text;
  // Plain digits only: a space inside gives no key, and 5000000000 shows the value is not limited
  // to 32 bits.
  const std::pair<const char*, std::optional<std::uint64_t>> lengths[] = {
      {"9", 9}, {"10", 10}, {"5000000000", 5000000000ULL}, {"E", std::nullopt}, {"", std::nullopt}, {"1 024", std::nullopt},
  };
  for (const auto& [text, key] : lengths)
    EXPECT_EQ(LengthKey(text), key) << text;
}

TEST(SortRules, EachColumnSortsByItsRule) {
  for (const char* name : SortLocales) {
    const auto locale = NamedLocale(name);
    ASSERT_TRUE(locale) << name << " is not available; run the test through CTest";
    std::vector<TImageEntry> names;
    for (const char* file : {"b.bmp", "A.bmp", "c.bmp", "Äpfel.bmp", "zebra.bmp"})
      names.push_back(Row(file));
    // In all three locales Äpfel sorts with A before b, and case does not put A.bmp after the
    // lowercase names.
    EXPECT_EQ(Sorted(names, SortByName, *locale, -1),
              (std::vector<std::string>{"A.bmp", "Äpfel.bmp", "b.bmp", "c.bmp", "zebra.bmp"}))
        << name;
    // 640x480 and 480x640 tie at 307200 and keep input order; ?x? has no key and goes last.
    EXPECT_EQ(Sorted(Rows(ColSize, {"1024x768", "?x?", "640x480", "800x600", "480x640"}), SortBySize, *locale, ColSize),
              (std::vector<std::string>{"640x480", "480x640", "800x600", "1024x768", "?x?"}));
    EXPECT_EQ(Sorted(Rows(ColDepth, {"?", "32bit", "Gerät", "1bit", "andere", "24bit", "15bit", "4bit", "16bit", "8bit"}),
                     SortByDepth, *locale, ColDepth),
              (std::vector<std::string>{"1bit", "4bit", "8bit", "15bit", "16bit", "24bit", "32bit", "?", "Gerät", "andere"}));
    // The keyless "E" rows follow every number.
    EXPECT_EQ(Sorted(Rows(ColLength, {"10", "E", "9", "100", "E", "0"}), SortByLength, *locale, ColLength),
              (std::vector<std::string>{"0", "9", "10", "100", "E", "E"}));
    EXPECT_EQ(Sorted(Rows(ColDirectory, {"/srv/Bilder/", "/home/", "/srv/bilder/", "/Home/a/"}), SortByDirectory, *locale,
                     ColDirectory),
              (std::vector<std::string>{"/home/", "/Home/a/", "/srv/Bilder/", "/srv/bilder/"}));
    // Only the row count is checked, so no order of modes is required here.
    EXPECT_EQ(Sorted(Rows(ColMode, {"+- ", "   ", "-+-", "  +"}), SortByMode, *locale, ColMode).size(), 4u);
  }
}

TEST(SortRules, DatesSortByTheDayTheirTextsReadBackAs) {
  for (const char* name : SortLocales) {
    const auto locale = NamedLocale(name);
    ASSERT_TRUE(locale) << name << " is not available; run the test through CTest";
    // Each day is formatted by the locale and has to be read back, including 29 February 2024.
    const TCalendarDate days[] = {{2024, 3, 4}, {1999, 12, 31}, {2000, 1, 1}, {2023, 12, 31}, {2024, 2, 29}, {1980, 1, 1}};
    std::vector<TImageEntry> rows;
    for (const TCalendarDate& day : days)
      rows.push_back(Row("x.bmp", ColDate, locale->FormatShortDate(day)));
    // Text that reads back as no date goes after every date.
    rows.push_back(Row("x.bmp", ColDate, "kein Datum"));
    std::vector<std::string> expected;
    for (const TCalendarDate& day : {TCalendarDate{1980, 1, 1}, TCalendarDate{1999, 12, 31}, TCalendarDate{2000, 1, 1},
                                     TCalendarDate{2023, 12, 31}, TCalendarDate{2024, 2, 29}, TCalendarDate{2024, 3, 4}})
      expected.push_back(locale->FormatShortDate(day));
    expected.push_back("kein Datum");
    EXPECT_EQ(Sorted(rows, SortByDate, *locale, ColDate), expected) << name;
    // Text order would put 04.03.2024 before 31.12.1999, or 03/04/2024 before 12/31/1999.
    EXPECT_LT(CompareEntries(SortByDate, rows[1], rows[0], *locale), 0) << name;
    // Two files of the same day are equal, whatever their times.
    EXPECT_EQ(CompareEntries(SortByDate, rows[0], Row("y.bmp", ColDate, locale->FormatShortDate({2024, 3, 4})), *locale), 0);
  }
}

TEST(SortRules, SortKeysOrderRowsAsTheRulesDo) {
  const auto locale = NamedLocale("de_DE.UTF-8");
  ASSERT_TRUE(locale) << "run the test through CTest";
  std::vector<TImageEntry> rows;
  const std::array<std::string, ColumnCount> columns[] = {
      {"640x480", "8bit", "10", locale->FormatShortDate({2024, 3, 4}), "/a/", "+- "},
      {"480x640", "?", "9", locale->FormatShortDate({1999, 12, 31}), "/A/", "-+ "},
      {"?x?", "24bit", "E", locale->FormatShortDate({2024, 3, 4}), "/b/", "   "},
      {"1024x768", "Gerät", "100", "", "/ä/", "  +"},
      {"?x?", "1bit", "E", "", "/z/", "+-+"},
      {"?x?", "1bit", "E", "", "/home/user/Bilder/Urlaub/2023/", "+-+"},
      {"?x?", "1bit", "E", "", "/home/user/Bilder/Urlaub/2023/Nordsee/", "+-+"},
  };
  // The last two share more than the sixteen leading bytes of their keys that compare as numbers.
  const char* names[] = {"b.bmp", "A.bmp", "a.BMP", "Äpfel.bmp", "zebra.bmp",
                         "Urlaub an der Nordsee 2023 Bild 10.jpg", "Urlaub an der Nordsee 2023 bild 9.jpg"};
  for (std::size_t i = 0; i < std::size(columns); ++i) {
    TImageEntry row;
    row.Name = names[i];
    row.Columns = columns[i];
    rows.push_back(row);
  }
  // Walks every rule from SortByName to SortByMode by integer, and each pair of rows in both
  // orders, so precomputed keys must agree with CompareEntries in sign and in ties.
  for (int rule = SortByName; rule <= SortByMode; ++rule)
    for (const TImageEntry& a : rows)
      for (const TImageEntry& b : rows) {
        const auto r = static_cast<TSortRule>(rule);
        EXPECT_EQ(CompareSortKeys(MakeSortKey(r, a, *locale), MakeSortKey(r, b, *locale)), CompareEntries(r, a, b, *locale))
            << "rule " << rule << ": " << a.Name << " / " << b.Name;
      }
}

// A key's text is held in parts; the parts must order as the whole bytes do, around the edges of
// the parts, for bytes above 0x7F, and where one text is the other's start (zero bytes included).
TEST(SortRules, SortKeyTextsOrderAsTheirBytes) {
  using namespace std::string_literals;
  const std::string longer(40, 'k');
  // Lengths 15, 16, 17, 31 and 40, together with bytes 0x00, 0x01 and 0xFF placed at and past the
  // sixteenth byte, test where the parts meet.
  const std::string texts[] = {
      ""s, "a"s, "a\0"s, "b"s, "\x01"s, "\xFF"s, "abcdefg"s, "abcdefgh"s, "abcdefgi"s,
      std::string(15, 'k'), std::string(16, 'k'), std::string(16, 'k') + '\0', std::string(17, 'k'),
      std::string(15, 'k') + "\xFF", std::string(16, 'k') + "\x01", std::string(31, 'k'), longer,
      longer + "\x01", longer.substr(0, 30) + "\xFF" + longer.substr(31), longer.substr(0, 20) + "j"};
  for (const std::string& a : texts)
    for (const std::string& b : texts) {
      TSortKey ka, kb;
      SetSortKeyText(ka, a);
      SetSortKeyText(kb, b);
      const int bytes = a.compare(b);
      // a.compare(b) is folded to -1, 0 or 1 to match CompareSortKeys.
      EXPECT_EQ(CompareSortKeys(ka, kb), (bytes > 0) - (bytes < 0)) << testing::PrintToString(a) << " / "
                                                                    << testing::PrintToString(b);
    }
}

TEST(SortRules, ColumnsSelectRulesAndNoRuleSortsNothing) {
  EXPECT_EQ(SortRuleForColumn(0), SortByName);
  EXPECT_EQ(SortRuleForColumn(6), SortByMode);
  EXPECT_EQ(SortRuleForColumn(-1), SortNone);
  // Column 6 is the last with a rule; -1 and 7 get SortNone.
  EXPECT_EQ(SortRuleForColumn(7), SortNone);
  const auto locale = UserLocale();
  EXPECT_EQ(CompareEntries(SortNone, Row("a.bmp"), Row("b.bmp"), *locale), 0);
  // SortNone and an enum value past the rules both compare every pair as equal.
  EXPECT_EQ(CompareEntries(static_cast<TSortRule>(8), Row("a.bmp"), Row("b.bmp"), *locale), 0);
}

} // namespace
} // namespace valtura
