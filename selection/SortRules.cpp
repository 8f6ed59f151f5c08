/*
 * Turns an entry's column texts into the order of the two lists in two ways: CompareEntries parses
 * or collates both entries on each call, while MakeSortKey does that work once per entry and
 * CompareSortKeys then orders the keys the same way. The text rules go through the locale's
 * collation, and the number rules through SizeKey, DepthKey, LengthKey or a parsed short date. An
 * absent number is flagged as unknown, and both paths place it after every known one.
 */
#include "selection/SortRules.h"

#include <limits>

namespace valtura {

namespace {

constexpr std::uint64_t Saturated = std::numeric_limits<std::uint64_t>::max();

std::optional<std::uint64_t> Decimal(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Pins the value at the maximum instead of wrapping. Value > (max - digit) / 10 is exactly
    // when value * 10 + digit would exceed the maximum. For "12" the value goes 1, then 12.
    value = value > (Saturated - digit) / 10 ? Saturated : value * 10 + digit;
  }
  return value;
}

template <typename T> int Sign(const T& a, const T& b) { return (a > b) - (a < b); }

// Known keys first, in their order; unknown ones after them, equal among themselves.
int CompareOptional(const std::optional<std::uint64_t>& a, const std::optional<std::uint64_t>& b) {
  if (a && b)
    return Sign(*a, *b);
  // Only one key is known, or neither. If a is known and b is not, this is Sign(false, true) = -1,
  // so a comes first. If neither is known, it gives 0.
  return Sign(!a, !b);
}

std::optional<std::uint64_t> DateKey(std::string_view text, const IUserLocale& locale) {
  const auto date = locale.ParseShortDate(text);
  if (!date)
    return std::nullopt;
  // A later year outweighs any month and day as long as both stay below 100, so the numbers order
  // as the dates do.
  return static_cast<std::uint64_t>(date->Year) * 10000 + static_cast<std::uint64_t>(date->Month) * 100 +
         static_cast<std::uint64_t>(date->Day);
}

const std::string& TextOf(TSortRule rule, const TImageEntry& entry) {
  switch (rule) {
  case SortByDirectory:
    return entry.Columns[ColDirectory];
  case SortByMode:
    return entry.Columns[ColMode];
  default:
    return entry.Name;
  }
}

std::optional<std::uint64_t> NumberKey(TSortRule rule, const TImageEntry& entry, const IUserLocale& locale) {
  switch (rule) {
  case SortBySize:
    return SizeKey(entry.Columns[ColSize]);
  case SortByDepth:
    return DepthKey(entry.Columns[ColDepth]);
  case SortByLength:
    return LengthKey(entry.Columns[ColLength]);
  case SortByDate:
    return DateKey(entry.Columns[ColDate], locale);
  default:
    return std::nullopt;
  }
}

} // namespace

TSortRule SortRuleForColumn(int column) {
  // Column 0 gives SortByName (1), and column 6 gives SortByMode (7).
  return column >= 0 && column <= 6 ? static_cast<TSortRule>(column + 1) : SortNone;
}

std::optional<std::uint64_t> SizeKey(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos)
    return std::nullopt;
  const auto width = Decimal(text.substr(0, x));
  const auto height = Decimal(text.substr(x + 1, 20));
  if (!width || !height)
    return std::nullopt;
  // The product would exceed the maximum exactly when width > max / height. A height of 0 skips
  // the check, and the product is then 0.
  if (*height != 0 && *width > Saturated / *height)
    return Saturated;
  return *width * *height;
}

std::uint64_t DepthKey(std::string_view text) {
  constexpr std::uint64_t NoDepth = 1000;
  // "24bit" gives 24. "24 Bit" and "bit" alone give NoDepth.
  if (text.size() < 3 || text.substr(text.size() - 3) != "bit")
    return NoDepth;
  return Decimal(text.substr(0, text.size() - 3)).value_or(NoDepth);
}

std::optional<std::uint64_t> LengthKey(std::string_view text) { return Decimal(text); }

int CompareEntries(TSortRule rule, const TImageEntry& a, const TImageEntry& b, const IUserLocale& locale) {
  switch (rule) {
  case SortByName:
  case SortByDirectory:
  case SortByMode:
    return locale.CompareText(TextOf(rule, a), TextOf(rule, b));
  case SortBySize:
  case SortByDepth:
  case SortByLength:
  case SortByDate:
    return CompareOptional(NumberKey(rule, a, locale), NumberKey(rule, b, locale));
  default:
    return 0;
  }
}

TSortKey MakeSortKey(TSortRule rule, const TImageEntry& entry, const IUserLocale& locale) {
  TSortKey key;
  switch (rule) {
  case SortByName:
  case SortByDirectory:
  case SortByMode:
    SetSortKeyText(key, locale.TextSortKey(TextOf(rule, entry)));
    break;
  case SortBySize:
  case SortByDepth:
  case SortByLength:
  case SortByDate:
    // Unknown keys keep Number at 0, so only the flag sets them apart.
    if (const auto number = NumberKey(rule, entry, locale))
      key.Number = *number;
    else
      key.Unknown = true;
    break;
  default:
    break;
  }
  return key;
}

void SetSortKeyText(TSortKey& key, std::string_view text) {
  const auto bytes = [&](std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t b = at; b < at + 8; ++b)
      value = value << 8 | (b < text.size() ? static_cast<unsigned char>(text[b]) : 0u);
    return value;
  };
  key.Head = bytes(0);
  key.Next = bytes(8);
  key.Tail = text.size() > 16 ? std::string(text.substr(16)) : std::string();
  key.Length = text.size();
}

int CompareSortKeys(const TSortKey& a, const TSortKey& b) {
  if (a.Unknown != b.Unknown)
    return a.Unknown ? 1 : -1;
  // For text rules Number is 0 on both sides, and for number rules the text fields are empty on
  // both. So only one kind of field ever decides.
  if (const int number = Sign(a.Number, b.Number))
    return number;
  if (const int head = Sign(a.Head, b.Head))
    return head;
  if (const int next = Sign(a.Next, b.Next))
    return next;
  if (const int tail = a.Tail.compare(b.Tail))
    return (tail > 0) - (tail < 0);
  // Equal up to the zeros the shorter one was padded with: the shorter is a prefix of the other.
  return Sign(a.Length, b.Length);
}

} // namespace valtura
