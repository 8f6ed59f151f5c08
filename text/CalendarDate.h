#pragma once
// A day of the calendar (proleptic Gregorian), as the file facts report a last-write time in
// local time and as a short date text is read back.

#include <compare>

namespace valtura {

struct TCalendarDate {
  int Year = 0;
  int Month = 0; // 1 to 12
  int Day = 0;   // 1 to 31
  friend auto operator<=>(const TCalendarDate&, const TCalendarDate&) = default;
};

// True for a day that exists (29 February only in leap years).
bool IsValidDate(const TCalendarDate& date);

} // namespace valtura
