/*
 * Checks that a date names a real Gregorian day; the month is range-checked before it indexes the
 * table, and leap years follow the 4, 100 and 400 rule, so 1900 is no leap year but 2000 is.
 */
#include "text/CalendarDate.h"

namespace valtura {

bool IsValidDate(const TCalendarDate& date) {
  if (date.Month < 1 || date.Month > 12 || date.Day < 1)
    return false;
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (date.Year % 4 == 0 && date.Year % 100 != 0) || date.Year % 400 == 0;
  return date.Day <= Days[date.Month - 1] + (date.Month == 2 && leap ? 1 : 0);
}

} // namespace valtura
