/*
 * Reads a date text against a Windows short-date picture by walking the picture in runs of one
 * repeated character and consuming matching text through a TReader cursor. Runs of d, M and y fill
 * the day, month and year; names are matched or skipped word by word; quoted parts and every other
 * character must appear literally. Parsing fails as soon as one run does not match. At the end
 * only trailing spaces may remain, all three parts must be set, and the date must exist; two-digit
 * years are placed by CenturyForTwoDigitYear with the names' TwoDigitYearMax.
 */
#include "text/Ascii.h"
#include "text/DatePicture.h"

#include <cctype>

namespace valtura {

namespace {

// A cursor over the date text; Literal moves Pos only on a match.
struct TReader {
  std::string_view Text;
  std::size_t Pos = 0;
  bool AtEnd() const { return Pos >= Text.size(); }

  // Up to `maxDigits` decimal digits, at least `minDigits`.
  std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits) {
    std::size_t count = 0;
    int value = 0;
    // At most maxDigits digits are read, so "123" against a two-digit field yields 12 and leaves
    // "3" for the next run; with at most five digits the value cannot overflow an int.
    while (count < maxDigits && Pos < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Pos]))) {
      value = value * 10 + (Text[Pos] - '0');
      ++Pos;
      ++count;
    }
    if (count < minDigits)
      return std::nullopt;
    return value;
  }

  bool Literal(std::string_view literal) {
    if (Text.substr(Pos, literal.size()) != literal)
      return false;
    Pos += literal.size();
    return true;
  }

  // Day names and era names are not needed for the day; skip to where the picture goes on.
  void SkipWord() {
    // Stops before a digit or one of the listed separators, so "Montag, 3." skips only "Montag".
    while (Pos < Text.size()) {
      const unsigned char c = static_cast<unsigned char>(Text[Pos]);
      if (std::isdigit(c) || c == ' ' || c == ',' || c == '.' || c == '/' || c == '-')
        break;
      ++Pos;
    }
  }
};

// The longest month name that the text continues with.
std::optional<int> MonthName(TReader& reader, const TDatePictureNames& names) {
  std::size_t bestLength = 0;
  int best = 0;
  const std::string_view rest = reader.Text.substr(reader.Pos);
  for (const auto& set : names.MonthNames)
    for (int month = 0; month < 12; ++month) {
      const std::string& name = set[month];
      // The longest match wins across all name sets, so with "Jun" and "June" both present the
      // text "June 3" takes "June"; a text shorter than a name gives a shorter view, which fails
      // the size check.
      if (!name.empty() && name.size() > bestLength && AsciiEqualNoCase(rest.substr(0, name.size()), name)) {
        bestLength = name.size();
        best = month + 1;
      }
    }
  if (bestLength == 0)
    return std::nullopt;
  reader.Pos += bestLength;
  return best;
}

} // namespace

int CenturyForTwoDigitYear(int yy, int twoDigitYearMax) {
  // Example with 2049: 49 gives 2000 + 49 = 2049, which is kept; 50 gives 2050, which is past
  // 2049, so 1950.
  const int candidate = twoDigitYearMax - twoDigitYearMax % 100 + yy;
  return candidate > twoDigitYearMax ? candidate - 100 : candidate;
}

std::optional<TCalendarDate> ParseDatePicture(std::string_view text, std::string_view picture,
                                              const TDatePictureNames& names) {
  TReader reader{text};
  std::optional<int> year, month, day;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    std::size_t run = 1;
    // A run is the longest repeat of one picture character; its length picks the numeric or the
    // named form, so "MM" reads digits and "MMM" reads a month name.
    while (i + run < picture.size() && picture[i + run] == c)
      ++run;
    if (c == '\'') {
      // Quoted literal; two quotes stand for one.
      if (run >= 2) {
        const std::size_t pairs = run / 2;
        for (std::size_t k = 0; k < pairs; ++k)
          if (!reader.Literal("'"))
            return std::nullopt;
        i += pairs * 2;
        continue;
      }
      std::size_t end = i + 1;
      std::string literal;
      while (end < picture.size()) {
        if (picture[end] == '\'') {
          if (end + 1 < picture.size() && picture[end + 1] == '\'') {
            literal += '\'';
            end += 2;
            continue;
          }
          break;
        }
        literal += picture[end++];
      }
      // A literal with no closing quote runs to the end of the picture, and i then passes the end,
      // which ends the loop.
      if (!reader.Literal(literal))
        return std::nullopt;
      i = end + 1;
      continue;
    }
    i += run;
    switch (c) {
    case 'd':
      if (run <= 2) {
        day = reader.Number(1, 2);
        if (!day)
          return std::nullopt;
      } else {
        // Day names (three or more d) are skipped, so the day must come from a separate d or dd
        // run.
        reader.SkipWord();
      }
      break;
    case 'M':
      month = run <= 2 ? reader.Number(1, 2) : MonthName(reader, names);
      if (!month)
        return std::nullopt;
      break;
    case 'y':
      if (run <= 2) {
        const auto yy = reader.Number(1, 2);
        if (!yy)
          return std::nullopt;
        year = CenturyForTwoDigitYear(*yy, names.TwoDigitYearMax);
      } else {
        // Three or more y read one to five digits as the full year, with no century added.
        year = reader.Number(1, 5);
        if (!year)
          return std::nullopt;
      }
      break;
    case 'g':
      reader.SkipWord();
      break;
    default:
      // Any other picture character, letters included, must appear in the text as itself, once per
      // repeat.
      for (std::size_t k = 0; k < run; ++k)
        if (!reader.Literal(std::string_view(&c, 1)))
          return std::nullopt;
      break;
    }
  }
  // Only trailing spaces may be left over; any other leftover text fails.
  while (!reader.AtEnd() && reader.Text[reader.Pos] == ' ')
    ++reader.Pos;
  if (!reader.AtEnd() || !year || !month || !day)
    return std::nullopt;
  const TCalendarDate date{*year, *month, *day};
  if (!IsValidDate(date))
    return std::nullopt;
  return date;
}

} // namespace valtura
