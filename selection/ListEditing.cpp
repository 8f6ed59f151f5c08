/*
 * Implements the list operations on TEntryList. Moves between lists take the selected entries, or
 * all of them, out of one list and insert them into the other as one block. Each reordering builds
 * a vector of old row indices in their new sequence and hands it to Reorder in one call. The
 * lookups report NoRow as -1.
 */
#include "selection/ListEditing.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace valtura {

namespace {

std::ptrdiff_t Index(std::size_t row) { return row == NoRow ? -1 : static_cast<std::ptrdiff_t>(row); }

// The order that leaves every row in place: a count of 3 gives 0, 1, 2.
std::vector<std::size_t> Identity(std::size_t count) {
  std::vector<std::size_t> rows(count);
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  return rows;
}

// The selected rows first or last, each part in its order.
bool Gather(TEntryList& list, bool selectedFirst) {
  const std::size_t first = list.FirstSelected();
  if (first == NoRow)
    return false;
  std::vector<std::size_t> order = Identity(list.Count());
  const auto front = [&](std::size_t row) { return list.Selected(row) == selectedFirst; };
  // Stable, so each side keeps its order: rows 0 to 4 with 1 and 3 selected give 1, 3, 0, 2, 4 for
  // the top and 0, 2, 4, 1, 3 for the bottom.
  std::stable_partition(order.begin(), order.end(), front);
  // A sorted order means the selected rows already stood at that end, so the result is false and
  // the list is left untouched.
  if (std::is_sorted(order.begin(), order.end()))
    return false;
  list.Reorder(order);
  return true;
}

} // namespace

std::ptrdiff_t GetFirstSelection(const TEntryList& list) { return Index(list.FirstSelected()); }

std::ptrdiff_t GetLastSelection(const TEntryList& list) { return Index(list.LastSelected()); }

std::size_t MoveSelected(TEntryList& from, TEntryList& to, std::ptrdiff_t position) {
  if (&from == &to)
    return 0;
  const std::vector<TEntryId> moved = from.TakeSelected();
  if (moved.empty())
    return 0;
  // A negative position, or one past Count, appends: with 3 entries in `to`, position 5 gives 3.
  const std::size_t at =
      position < 0 || static_cast<std::size_t>(position) > to.Count() ? to.Count() : static_cast<std::size_t>(position);
  to.InsertBlock(at, moved);
  return moved.size();
}

void MoveItem(TEntryList& list, std::ptrdiff_t a, std::ptrdiff_t b) {
  const auto count = static_cast<std::ptrdiff_t>(list.Count());
  if (a < 0 || b < 0 || a >= count || b >= count || a == b)
    return;
  // The flag is cleared before the move, so the entry arrives unselected wherever it lands.
  list.SetSelected(static_cast<std::size_t>(a), false);
  list.Move(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
}

bool TransferItem(TEntryTable& entries, TEntryList& from, TEntryList& to, TEntryId id) {
  if (!entries.Contains(id) || &from == &to)
    return false;
  // An id that is not in `from` is still appended to `to`.
  if (const std::size_t row = from.RowOf(id); row != NoRow)
    from.Remove(row);
  to.Insert(to.Count(), id);
  return true;
}

std::size_t TransferAll(TEntryList& from, TEntryList& to) {
  if (&from == &to)
    return 0;
  const std::vector<TEntryId> moved = from.TakeAll();
  to.InsertBlock(to.Count(), moved);
  return moved.size();
}

bool MoveSelectedToTop(TEntryList& list) { return Gather(list, true); }

bool MoveSelectedToBottom(TEntryList& list) { return Gather(list, false); }

bool MoveSelectedUp(TEntryList& list) {
  const std::size_t first = list.FirstSelected();
  if (first == NoRow || first == 0)
    return false;
  // Row i is still the row that stood there when its turn comes: the swaps before it touched only
  // the rows above it.
  std::vector<std::size_t> order = Identity(list.Count());
  // Rows 0 to 4 with 1 and 2 selected: i = 1 gives 1, 0, 2, 3, 4 and i = 2 gives 1, 2, 0, 3, 4, so
  // the run rises one place and row 0 ends up below it.
  for (std::size_t i = first; i < order.size(); ++i)
    if (list.Selected(order[i]))
      std::swap(order[i - 1], order[i]);
  list.Reorder(order);
  return true;
}

bool MoveSelectedDown(TEntryList& list) {
  const std::size_t last = list.LastSelected();
  if (last == NoRow || last + 1 == list.Count())
    return false;
  std::vector<std::size_t> order = Identity(list.Count());
  // Runs from `last` down to 0, so order[i] is still i when its turn comes; rows 0 to 4 with 2 and
  // 3 selected give 0, 1, 4, 2, 3.
  for (std::size_t i = last + 1; i-- > 0;)
    if (list.Selected(order[i]))
      std::swap(order[i], order[i + 1]);
  list.Reorder(order);
  return true;
}

std::ptrdiff_t DropSelectedBefore(TEntryList& list, std::ptrdiff_t target) {
  const std::size_t first = list.FirstSelected();
  if (first == NoRow || target < 0 || static_cast<std::size_t>(target) >= list.Count())
    return -1;
  const auto onto = static_cast<std::size_t>(target);
  std::vector<std::size_t> block, others;
  // This value is kept when `target` is itself selected: every row above the first selected one is
  // unselected, so `first` is also that row's index among `others`.
  std::size_t at = first;
  for (std::size_t row = 0; row < list.Count(); ++row) {
    if (list.Selected(row)) {
      block.push_back(row);
      continue;
    }
    // Rows 0 to 5 with 1 and 4 selected and target 3: `others` holds 0, 2 when row 3 comes, so at
    // = 2 and the order becomes 0, 2, 1, 4, 3, 5.
    if (row == onto)
      at = others.size();
    others.push_back(row);
  }
  std::vector<std::size_t> order(others.begin(), others.end());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  // Read before Reorder, while FocusedRow still names the row as it stood before the move.
  const bool focusMoves = list.FocusedRow() != NoRow && list.Selected(list.FocusedRow());
  list.Reorder(order);
  if (focusMoves)
    list.SetFocused(NoRow);
  return static_cast<std::ptrdiff_t>(at);
}

} // namespace valtura
