#include "platform/UserLocale.h"

#include "text/Utf16.h"

#include <clocale>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>

namespace valtura {

namespace {

// Internal texts are UTF-8 whatever the locale's own code set; the wide functions work on Unicode
// code points in every glibc locale, so convert here rather than through the locale.
std::wstring CodePoints(std::string_view text) {
  const std::u16string utf16 = Utf8ToUtf16(text);
  std::wstring result;
  result.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      result.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00)));
      ++i;
    } else {
      result.push_back(static_cast<wchar_t>(unit));
    }
  }
  return result;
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
  explicit TPosixLocale(locale_t locale) : Locale(locale), DateFormat(nl_langinfo_l(D_FMT, locale)) {}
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
    const int result = wcscoll_l(Folded(a).c_str(), Folded(b).c_str(), Locale);
    return (result > 0) - (result < 0);
  }

  std::string TextSortKey(std::string_view text) const override {
    const std::wstring folded = Folded(text);
    std::wstring key(folded.size() * 4 + 16, L'\0');
    std::size_t length = wcsxfrm_l(key.data(), folded.c_str(), key.size(), Locale);
    if (length >= key.size()) {
      key.resize(length + 1);
      length = wcsxfrm_l(key.data(), folded.c_str(), key.size(), Locale);
    }
    // Each weight in an order-keeping form of one to five bytes: weights are mostly small, and
    // short keys compare faster.
    std::string bytes(length * 5, '\0');
    char* out = bytes.data();
    for (std::size_t i = 0; i < length; ++i) {
      const auto weight = static_cast<std::uint32_t>(key[i]);
      if (weight < 0x80) {
        *out++ = static_cast<char>(weight);
      } else if (weight < 0x4000) {
        *out++ = static_cast<char>(0x80 | weight >> 8);
        *out++ = static_cast<char>(weight);
      } else if (weight < 0x200000) {
        *out++ = static_cast<char>(0xC0 | weight >> 16);
        *out++ = static_cast<char>(weight >> 8);
        *out++ = static_cast<char>(weight);
      } else {
        *out++ = static_cast<char>(0xE0);
        for (int shift = 24; shift >= 0; shift -= 8)
          *out++ = static_cast<char>(weight >> shift);
      }
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
  }

private:
  std::wstring Folded(std::string_view text) const {
    std::wstring wide = CodePoints(text);
    for (wchar_t& c : wide)
      c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), Locale));
    return wide;
  }

  locale_t Locale;
  std::string DateFormat;
};

std::unique_ptr<IUserLocale> Make(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (!locale)
    return nullptr;
  return std::make_unique<TPosixLocale>(locale);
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
