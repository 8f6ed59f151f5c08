#pragma once
// The user's locale as the lists need it: the short date format, written and read back, and the
// order of texts without regard to case. Texts are UTF-8.

#include "text/CalendarDate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace valtura {

class IUserLocale {
public:
  virtual ~IUserLocale() = default;
  // The day in the short date format (Windows: GetDateFormatW with DATE_SHORTDATE; Linux: the
  // D_FMT of LC_TIME). Empty when the format cannot express it.
  virtual std::string FormatShortDate(const TCalendarDate& date) const = 0;
  // Reads a text of FormatShortDate back; a two-digit year goes to the century the platform
  // chooses for it (Windows: the user's two-digit year window; Linux: 1969 to 2068). Absent when
  // the text is no date in that format.
  virtual std::optional<TCalendarDate> ParseShortDate(std::string_view text) const = 0;
  // -1, 0 or 1: the texts in the locale's order, without regard to case.
  virtual int CompareText(std::string_view a, std::string_view b) const = 0;
  // A key whose byte order is the order of CompareText, to sort many texts quickly.
  virtual std::string TextSortKey(std::string_view text) const = 0;
};

// The user's locale (Windows: the user default; Linux: the locale of the environment, C.UTF-8 when
// that is not installed).
std::unique_ptr<IUserLocale> UserLocale();
// A named locale such as "de_DE" or "de_DE.UTF-8" (Windows takes the same names); nullptr when the
// platform does not know it.
std::unique_ptr<IUserLocale> NamedLocale(std::string_view name);

} // namespace valtura
