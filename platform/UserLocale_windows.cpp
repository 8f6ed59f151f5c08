/*
 * Implements the user locale on Windows with the locale-name API, turning UTF-8 into wide text at
 * each call. Each object holds only a locale name, and LocaleName maps an empty one to the user
 * default on every call. Dates are written by GetDateFormatEx but read back by ParseDatePicture,
 * from the locale's short-date picture, month names and two-digit year window. Comparison and sort
 * keys both ignore case.
 */
#include "platform/UserLocale.h"

#include "platform/WideText_windows.h"
#include "text/DatePicture.h"

#include <windows.h>

#include <cwchar>

namespace valtura {

namespace {

class TWindowsLocale : public IUserLocale {
public:
  // An empty name is the user's default locale, asked afresh on every call as Windows does.
  explicit TWindowsLocale(std::wstring name) : Name(std::move(name)) {}

  std::string FormatShortDate(const TCalendarDate& date) const override {
    // Years outside 1601 to 30827 do not fit what SYSTEMTIME takes, so they get an empty text
    // instead of a wrapped WORD.
    if (!IsValidDate(date) || date.Year < 1601 || date.Year > 30827)
      return {};
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.Year);
    time.wMonth = static_cast<WORD>(date.Month);
    time.wDay = static_cast<WORD>(date.Day);
    wchar_t buffer[128];
    const int length = GetDateFormatEx(LocaleName(), DATE_SHORTDATE, &time, nullptr, buffer, 128, nullptr);
    // The length counts the closing null, hence length - 1; 0 is a failure, a buffer of 128 too
    // small included.
    return length > 0 ? Narrow(buffer, static_cast<std::size_t>(length - 1)) : std::string();
  }

  std::optional<TCalendarDate> ParseShortDate(std::string_view text) const override {
    const std::string picture = Info(LOCALE_SSHORTDATE);
    TDatePictureNames names;
    // Month names are read only when the picture spells months as text; the loops below push four
    // sets: full and abbreviated, each plain and genitive.
    if (picture.find("MMM") != std::string::npos) {
      const LCTYPE full[] = {LOCALE_SMONTHNAME1, LOCALE_SMONTHNAME2, LOCALE_SMONTHNAME3, LOCALE_SMONTHNAME4,
                             LOCALE_SMONTHNAME5, LOCALE_SMONTHNAME6, LOCALE_SMONTHNAME7, LOCALE_SMONTHNAME8,
                             LOCALE_SMONTHNAME9, LOCALE_SMONTHNAME10, LOCALE_SMONTHNAME11, LOCALE_SMONTHNAME12};
      const LCTYPE brief[] = {LOCALE_SABBREVMONTHNAME1,  LOCALE_SABBREVMONTHNAME2,  LOCALE_SABBREVMONTHNAME3,
                              LOCALE_SABBREVMONTHNAME4,  LOCALE_SABBREVMONTHNAME5,  LOCALE_SABBREVMONTHNAME6,
                              LOCALE_SABBREVMONTHNAME7,  LOCALE_SABBREVMONTHNAME8,  LOCALE_SABBREVMONTHNAME9,
                              LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12};
      for (const LCTYPE* set : {full, brief})
        for (const LCTYPE flags : {LCTYPE(0), LCTYPE(LOCALE_RETURN_GENITIVE_NAMES)}) {
          std::array<std::string, 12> months;
          for (int m = 0; m < 12; ++m)
            months[m] = Info(set[m] | flags);
          names.MonthNames.push_back(std::move(months));
        }
    }
    DWORD max = 0;
    // The last year a two-digit year maps to; a failed call or a value outside 99 to 9999 keeps
    // the default in names.
    if (GetCalendarInfoEx(LocaleName(), CAL_GREGORIAN, nullptr, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0,
                          &max) &&
        max >= 99 && max <= 9999)
      names.TwoDigitYearMax = static_cast<int>(max);
    return ParseDatePicture(text, picture, names);
  }

  int CompareText(std::string_view a, std::string_view b) const override {
    const std::wstring wa = Wide(a), wb = Wide(b);
    const int result = CompareStringEx(LocaleName(), NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()),
                                       wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
    // 0 is a failure; order the texts by their code units then, so a sort still completes.
    if (result == 0)
      return (wa > wb) - (wa < wb);
    // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are one apart, so subtracting CSTR_EQUAL
    // gives -1, 0 or 1.
    return result - CSTR_EQUAL;
  }

  std::string TextSortKey(std::string_view text) const override {
    const std::wstring wide = Wide(text);
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    // With no buffer the call returns the key's size in bytes; the second call fills a string of
    // exactly that size.
    const int size = LCMapStringEx(LocaleName(), flags, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                   nullptr, nullptr, 0);
    if (size <= 0)
      return {};
    std::string key(static_cast<std::size_t>(size), '\0');
    LCMapStringEx(LocaleName(), flags, wide.c_str(), static_cast<int>(wide.size()),
                  reinterpret_cast<wchar_t*>(key.data()), size, nullptr, nullptr, 0);
    return key;
  }

private:
  const wchar_t* LocaleName() const { return Name.empty() ? LOCALE_NAME_USER_DEFAULT : Name.c_str(); }

  std::string Info(LCTYPE type) const {
    wchar_t buffer[256];
    const int length = GetLocaleInfoEx(LocaleName(), type, buffer, 256);
    return length > 0 ? Narrow(buffer, static_cast<std::size_t>(length - 1)) : std::string();
  }

  std::wstring Name;
};

} // namespace

std::unique_ptr<IUserLocale> UserLocale() { return std::make_unique<TWindowsLocale>(std::wstring()); }

std::unique_ptr<IUserLocale> NamedLocale(std::string_view name) {
  // The POSIX spelling "de_DE.UTF-8" names the Windows locale "de-DE".
  std::string windowsName(name.substr(0, name.find_first_of(".@")));
  for (char& c : windowsName)
    if (c == '_')
      c = '-';
  const std::wstring wide = Wide(windowsName);
  // An empty or unknown name gives nullptr, so an empty name never reaches TWindowsLocale, where
  // it would mean the user default.
  if (wide.empty() || !IsValidLocaleName(wide.c_str()))
    return nullptr;
  return std::make_unique<TWindowsLocale>(wide);
}

} // namespace valtura
