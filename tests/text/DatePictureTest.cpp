// Reading a short date back against a Windows date picture.

#include "text/DatePicture.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

TEST(DatePicture, ReadsTextsOfCommonPictures) {
  // In the cases below, the full names serve MMMM and the short ones serve MMM. "mär" matching
  // "Mär" shows that names match without regard to case.
  TDatePictureNames names;
  names.MonthNames.push_back({"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
                              "Oktober", "November", "Dezember"});
  names.MonthNames.push_back({"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"});
  struct TCase {
    const char* Picture;
    const char* Text;
    TCalendarDate Expected;
  };
  // Quoted text must appear literally, and '' stands for one apostrophe: dd''MM''yy matches
  // 04'03'24. A weekday under dddd is accepted although no day names are given.
  const TCase cases[] = {
      {"dd.MM.yyyy", "04.03.2024", {2024, 3, 4}},
      {"M/d/yyyy", "3/4/2024", {2024, 3, 4}},
      {"M/d/yyyy", "12/31/1999", {1999, 12, 31}},
      {"dd/MM/yyyy", "29/02/2000", {2000, 2, 29}},
      {"yyyy-MM-dd", "1601-01-01", {1601, 1, 1}},
      {"d. MMMM yyyy", "4. März 2024", {2024, 3, 4}},
      {"dd-MMM-yyyy", "04-mär-2024", {2024, 3, 4}},
      {"dddd, d. MMMM yyyy", "Montag, 4. März 2024", {2024, 3, 4}},
      {"yyyy'年'M'月'd'日'", "2024年3月4日", {2024, 3, 4}},
      {"d 'de' MMMM", "4 de März", {}}, // no year: no date
      {"dd''MM''yy", "04'03'24", {2024, 3, 4}},
  };
  for (const TCase& c : cases) {
    const auto date = ParseDatePicture(c.Text, c.Picture, names);
    // An Expected year of 0 marks a text that must not parse.
    if (c.Expected.Year == 0) {
      EXPECT_FALSE(date) << c.Picture << " " << c.Text;
      continue;
    }
    ASSERT_TRUE(date) << c.Picture << " " << c.Text;
    EXPECT_EQ(*date, c.Expected) << c.Picture << " " << c.Text;
  }
}

TEST(DatePicture, RejectsTextsThatAreNoDateOfThePicture) {
  const TDatePictureNames names;
  // Each text fails for its own reason: it is empty, the year is missing, text trails the date,
  // the separator is wrong, the date is impossible, the day is zero, the month is 13, or there are
  // no digits.
  for (const char* text : {"", "04.03", "04.03.2024x", "4/3/2024", "31.02.2024", "00.01.2024", "04.13.2024", "?", "E"})
    EXPECT_FALSE(ParseDatePicture(text, "dd.MM.yyyy", names)) << text;
}

TEST(DatePicture, TwoDigitYearsFallInTheWindowEndingAtTheMaximum) {
  struct TCase {
    int TwoDigitYearMax;
    const char* Text;
    int Year;
  };
  // A two-digit year falls in the hundred years that end at TwoDigitYearMax. With 2049, 49 gives
  // 2049 and 50 gives 1950. With 2000, 01 gives 1901, because 2001 would exceed the maximum.
  const TCase cases[] = {
      {2049, "1.1.49", 2049}, {2049, "1.1.50", 1950}, {2049, "1.1.00", 2000}, {2049, "1.1.99", 1999},
      {2029, "1.1.30", 1930}, {2029, "1.1.29", 2029}, {2099, "1.1.99", 2099}, {2000, "1.1.01", 1901},
  };
  for (const TCase& c : cases) {
    // Each case gets fresh names, so only its own maximum applies.
    TDatePictureNames names;
    names.TwoDigitYearMax = c.TwoDigitYearMax;
    const auto date = ParseDatePicture(c.Text, "d.M.yy", names);
    ASSERT_TRUE(date) << c.Text;
    EXPECT_EQ(date->Year, c.Year) << c.Text << " with maximum " << c.TwoDigitYearMax;
  }
}

} // namespace
} // namespace valtura
