#include "platform/UserLocale.h"

#include "text/Utf16.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

#include <unicode/ucol.h>

namespace valtura {

namespace {

struct TCollatorClose {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using TCollator = std::unique_ptr<UCollator, TCollatorClose>;

// The collator of a POSIX locale name ("de_DE.UTF-8", "C"): ICU's order for its language, where
// punctuation and digits count and come before letters, as on Windows and in file managers
// (glibc's collation ignores punctuation, so "bb.bmp" would come before "b.bmp"). The secondary
// strength compares without regard to case while accents still count. Null when ICU has no
// collator at all.
TCollator OpenCollator(std::string_view posixName) {
  std::string name(posixName.substr(0, posixName.find_first_of(".@")));
  if (name == "C" || name == "POSIX")
    name.clear(); // the root order, not ICU's case-first "POSIX" tailoring
  UErrorCode status = U_ZERO_ERROR;
  TCollator collator(ucol_open(name.c_str(), &status));
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    collator.reset(ucol_open("", &status));
    if (U_FAILURE(status))
      return nullptr;
  }
  ucol_setStrength(collator.get(), UCOL_SECONDARY);
  // Some languages' tailorings make punctuation ignorable; names sort by it everywhere.
  ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  // A name in decomposed form (as some file systems store it) sorts as its composed form.
  ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  if (U_FAILURE(status))
    return nullptr;
  return collator;
}

// Monday = 1 ... Sunday = 0, as struct tm counts; a format may name the weekday.
int WeekDay(const TCalendarDate& date) {
  int y = date.Year, m = date.Month;
  if (m < 3) {
    m += 12;
    --y;
  }
  const int k = ((y % 400) + 400) % 400;
  const int h = (date.Day + 13 * (m + 1) / 5 + k + k / 4 - k / 100 + k / 400) % 7; // 0 = Saturday
  return (h + 6) % 7;
}

class TPosixLocale : public IUserLocale {
public:
  TPosixLocale(locale_t locale, TCollator collator)
      : Locale(locale), DateFormat(nl_langinfo_l(D_FMT, locale)), Collator(std::move(collator)) {}
  TPosixLocale(const TPosixLocale&) = delete;
  TPosixLocale& operator=(const TPosixLocale&) = delete;
  ~TPosixLocale() override { freelocale(Locale); }

  std::string FormatShortDate(const TCalendarDate& date) const override {
    if (!IsValidDate(date))
      return {};
    tm time{};
    time.tm_year = date.Year - 1900;
    time.tm_mon = date.Month - 1;
    time.tm_mday = date.Day;
    time.tm_wday = WeekDay(date);
    time.tm_isdst = -1;
    char buffer[256];
    const std::size_t length = strftime_l(buffer, sizeof buffer, DateFormat.c_str(), &time, Locale);
    return std::string(buffer, length);
  }

  std::optional<TCalendarDate> ParseShortDate(std::string_view text) const override {
    const std::string copy(text);
    tm time{};
    time.tm_mday = 0;
    time.tm_mon = -1;
    const char* end = strptime_l(copy.c_str(), DateFormat.c_str(), &time, Locale);
    if (!end)
      return std::nullopt;
    while (*end == ' ')
      ++end;
    if (*end != '\0')
      return std::nullopt;
    const TCalendarDate date{time.tm_year + 1900, time.tm_mon + 1, time.tm_mday};
    if (!IsValidDate(date))
      return std::nullopt;
    return date;
  }

  int CompareText(std::string_view a, std::string_view b) const override {
    const std::u16string wa = Utf8ToUtf16(a), wb = Utf8ToUtf16(b);
    const UCollationResult result = ucol_strcoll(Collator.get(), wa.data(), static_cast<std::int32_t>(wa.size()),
                                                 wb.data(), static_cast<std::int32_t>(wb.size()));
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
  }

  std::string TextSortKey(std::string_view text) const override {
    const std::u16string wide = Utf8ToUtf16(text);
    const auto length = static_cast<std::int32_t>(wide.size());
    // Most keys fit a first guess; the call tells the full size of one that does not.
    std::string key(wide.size() * 3 + 16, '\0');
    std::int32_t size = ucol_getSortKey(Collator.get(), wide.data(), length, Bytes(key), static_cast<std::int32_t>(key.size()));
    if (size > static_cast<std::int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(size));
      size = ucol_getSortKey(Collator.get(), wide.data(), length, Bytes(key), size);
    }
    // Without the closing zero byte, which std::string's comparison does not need.
    key.resize(size > 0 ? static_cast<std::size_t>(size) - 1 : 0);
    return key;
  }

private:
  static std::uint8_t* Bytes(std::string& key) { return reinterpret_cast<std::uint8_t*>(key.data()); }

  locale_t Locale;
  std::string DateFormat;
  TCollator Collator;
};

std::unique_ptr<IUserLocale> Make(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (!locale)
    return nullptr;
  // The collation follows the locale's LC_COLLATE as the environment resolved it (LC_ALL,
  // LC_COLLATE, LANG), the name glibc found installed.
  TCollator collator = OpenCollator(nl_langinfo_l(_NL_LOCALE_NAME(LC_COLLATE), locale));
  if (!collator) {
    freelocale(locale);
    return nullptr;
  }
  return std::make_unique<TPosixLocale>(locale, std::move(collator));
}

} // namespace

std::unique_ptr<IUserLocale> UserLocale() {
  for (const char* name : {"", "C.UTF-8", "C"})
    if (auto locale = Make(name))
      return locale;
  return nullptr;
}

std::unique_ptr<IUserLocale> NamedLocale(std::string_view name) {
  const std::string copy(name);
  if (copy.empty())
    return nullptr;
  return Make(copy.c_str());
}

} // namespace valtura
