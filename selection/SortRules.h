#pragma once
// The seven comparison rules of the two lists, one per column, as functions of the entries' texts.
// Every comparison completes: a text that holds no number where the rule wants one ("?x?" for
// the size, "E" for the file length, a date text that does not read back) sorts after every row
// that holds one, and such rows are equal among themselves.

#include "platform/UserLocale.h"
#include "selection/ImageEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace valtura {

// 1 name, 2 size, 3 colour depth, 4 file length, 5 date, 6 directory, 7 mode string; 0 sorts
// nothing.
enum TSortRule : std::uint8_t {
  SortNone = 0,
  SortByName,
  SortBySize,
  SortByDepth,
  SortByLength,
  SortByDate,
  SortByDirectory,
  SortByMode,
};

// The rule a click on column `column` (0 to 6) selects; SortNone for any other index.
TSortRule SortRuleForColumn(int column);

// -1 when `a` belongs before `b`, 1 when after, 0 when the rule finds them equal (no tie-break).
// SortNone and unknown rules give 0.
int CompareEntries(TSortRule rule, const TImageEntry& a, const TImageEntry& b, const IUserLocale& locale);

// A key per entry whose order under CompareSortKeys is the order of CompareEntries for the same
// rule, so a list can be sorted without parsing or collating on every comparison.
struct TSortKey {
  bool Unknown = false;   // no number or date: after every known key
  std::uint64_t Number = 0;
  // The collation key of the text rules: its first sixteen bytes as two numbers that order as the
  // bytes do (missing bytes count as zero), the bytes after them, and its length. Most comparisons
  // then read no memory of their own, and a key of up to 31 bytes needs none on the heap, so a
  // list of many keys is made and dropped without an allocation per row.
  std::uint64_t Head = 0;
  std::uint64_t Next = 0;
  std::string Tail;
  std::size_t Length = 0;
};
TSortKey MakeSortKey(TSortRule rule, const TImageEntry& entry, const IUserLocale& locale);
// Puts the collation key `text` into `key`; CompareSortKeys then orders it as the bytes of `text`.
void SetSortKeyText(TSortKey& key, std::string_view text);
int CompareSortKeys(const TSortKey& a, const TSortKey& b);

// The keys of the single rules, for their texts.
// Width times height of "640x480": width is the text before the first "x", height at most 20
// characters after it; absent unless both are decimal numbers. Saturates instead of overflowing.
std::optional<std::uint64_t> SizeKey(std::string_view text);
// The number before a closing "bit" (case counts); 1000, after every real depth, for any other text.
std::uint64_t DepthKey(std::string_view text);
// The file length as a number; absent for "E" and any text that is not a decimal number.
std::optional<std::uint64_t> LengthKey(std::string_view text);

} // namespace valtura
