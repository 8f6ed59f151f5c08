#pragma once
// Windows describes its short date format by a picture ("dd.MM.yyyy", "M/d/yy",
// "dddd, d. MMMM yyyy", with literals in single quotes) and offers no way to read a date back.
// This reads a text against such a picture. Kept free of Windows so every build can test it.

#include "text/CalendarDate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

struct TDatePictureNames {
  // Names of the months, January first, in any form the format may write (full, abbreviated,
  // genitive); matched without regard to ASCII case. Empty when the picture needs none.
  std::vector<std::array<std::string, 12>> MonthNames;
  // The last year a two-digit year may stand for (Windows' CAL_ITWODIGITYEARMAX).
  int TwoDigitYearMax = 2049;
};

std::optional<TCalendarDate> ParseDatePicture(std::string_view text, std::string_view picture,
                                              const TDatePictureNames& names);

// The year that the two-digit `yy` stands for: the last year not after `twoDigitYearMax` that
// ends in those two digits.
int CenturyForTwoDigitYear(int yy, int twoDigitYearMax);

} // namespace valtura
