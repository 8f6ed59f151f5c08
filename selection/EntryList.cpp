/*
 * Keeps one list's rows: each row holds an entry id into the table, which owns the entries, plus a
 * selection flag. With a placement rule, Keys holds each row's sort key at the same index, and
 * every edit moves rows and keys in step. Each structural change is bracketed by an about-to and a
 * done notification, carrying a row range or a new-row-of-old-row map, and Focused is carried
 * through the change. Under a rule, single rows are placed by binary search, batches by one block
 * or a merge, and Sort computes the keys once and applies a permutation.
 */
#include "selection/EntryList.h"

#include <algorithm>
#include <numeric>

namespace valtura {

namespace {

// The order that sorts `keys` stably. Each key's leading text bytes go beside its index, so that
// most comparisons touch no key; only keys whose first sixteen bytes agree are compared whole.
std::vector<std::size_t> StableOrder(const std::vector<TSortKey>& keys) {
  // Copies the key fields the comparison tries first, with the key's index to reach the full key
  // on a tie.
  struct TItem {
    std::uint64_t Number;
    std::uint64_t Head;
    std::uint64_t Next;
    std::uint32_t Index;
    bool Unknown;
  };
  std::vector<TItem> items(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    items[i] = {keys[i].Number, keys[i].Head, keys[i].Next, static_cast<std::uint32_t>(i),
                keys[i].Unknown};
  // Known keys go before unknown ones. Equal keys keep their input order because the sort is
  // stable.
  std::stable_sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
    if (a.Unknown != b.Unknown)
      return b.Unknown;
    if (a.Number != b.Number)
      return a.Number < b.Number;
    if (a.Head != b.Head)
      return a.Head < b.Head;
    if (a.Next != b.Next)
      return a.Next < b.Next;
    return CompareSortKeys(keys[a.Index], keys[b.Index]) < 0;
  });
  // Entry i is the index of the key that sorts to place i, which is the old-row-of-new-row form
  // ApplyOrder takes.
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    order[i] = items[i].Index;
  return order;
}

} // namespace

TEntryId TEntryTable::Add(TImageEntry entry) {
  // The id is the slot index. Remove only empties a slot, so ids are never reused and later ids
  // keep their numbers.
  const auto id = static_cast<TEntryId>(Entries.size());
  Entries.push_back(std::make_unique<TImageEntry>(std::move(entry)));
  ++Live;
  return id;
}

void TEntryTable::Remove(TEntryId id) {
  // An id the table does not contain is ignored, so Live is not decremented twice for the same id.
  if (!Contains(id))
    return;
  Entries[id].reset();
  --Live;
}

std::size_t TEntryList::RowOf(TEntryId id) const {
  // A linear scan; it returns NoRow when the id has no row in this list.
  for (std::size_t row = 0; row < Rows.size(); ++row)
    if (Rows[row].Id == id)
      return row;
  return NoRow;
}

void TEntryList::Subscribe(IEntryListObserver* observer) {
  // A null observer, or one already subscribed, is ignored.
  if (observer && std::find(Observers.begin(), Observers.end(), observer) == Observers.end())
    Observers.push_back(observer);
}

void TEntryList::Unsubscribe(IEntryListObserver* observer) {
  std::erase(Observers, observer);
}

// Rebuilds Keys for every row but leaves the row order as it is. The binary search in SortedPlace
// presumes Keys are in order.
void TEntryList::SetPlacementRule(TSortRule rule) {
  Placement = rule;
  Keys.clear();
  if (Placement == SortNone)
    return;
  Keys.reserve(Rows.size());
  for (const TRow& row : Rows)
    Keys.push_back(KeyOf(row.Id));
}

std::size_t TEntryList::SortedPlace(const TSortKey& key) const {
  // After every row the key equals, as a list that sorts each arrival in keeps earlier arrivals
  // first.
  const auto place = std::upper_bound(Keys.begin(), Keys.end(), key,
                                      [](const TSortKey& a, const TSortKey& b) { return CompareSortKeys(a, b) < 0; });
  // Example: with Keys [a, b, b, c], a new b lands at 3.
  return static_cast<std::size_t>(place - Keys.begin());
}

// Under a rule, `keys` must match `rows` one for one; without a rule it is ignored. Example: focus
// on row 4 and two rows inserted at 3 moves the focus to 6. A focus exactly at `at` shifts too.
void TEntryList::InsertRows(std::size_t at, std::span<const TRow> rows, std::span<const TSortKey> keys) {
  if (rows.empty())
    return;
  const std::size_t last = at + rows.size() - 1;
  Notify([&](IEntryListObserver& o) { o.RowsAboutToBeInserted(at, last); });
  Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(at), rows.begin(), rows.end());
  if (Placement != SortNone)
    Keys.insert(Keys.begin() + static_cast<std::ptrdiff_t>(at), keys.begin(), keys.end());
  if (Focused != NoRow && Focused >= at)
    Focused += rows.size();
  Notify([&](IEntryListObserver& o) { o.RowsInserted(at, last); });
}

std::size_t TEntryList::Insert(std::size_t row, TEntryId id) {
  const TRow added{id};
  // Without a rule, a row past the end appends. With a rule, the requested row is ignored and the
  // key decides.
  if (Placement == SortNone) {
    row = std::min(row, Rows.size());
    InsertRows(row, std::span(&added, 1), {});
    return row;
  }
  const TSortKey key = KeyOf(id);
  row = SortedPlace(key);
  InsertRows(row, std::span(&added, 1), std::span(&key, 1));
  return row;
}

void TEntryList::AddAll(std::span<const TEntryId> ids) {
  if (ids.empty())
    return;
  std::vector<TRow> rows;
  rows.reserve(ids.size());
  for (const TEntryId id : ids)
    rows.push_back(TRow{id});
  if (Placement == SortNone) {
    InsertRows(Rows.size(), rows, {});
    return;
  }

  std::vector<TSortKey> keys;
  keys.reserve(ids.size());
  for (const TEntryId id : ids)
    keys.push_back(KeyOf(id));
  // Sorting the batch first lets each arrival's place be found against sorted neighbours, with
  // equal arrivals in input order.
  const std::vector<std::size_t> order = StableOrder(keys);
  std::vector<TRow> sortedRows;
  std::vector<TSortKey> sortedKeys;
  sortedRows.reserve(ids.size());
  sortedKeys.reserve(ids.size());
  for (const std::size_t i : order) {
    sortedRows.push_back(rows[i]);
    sortedKeys.push_back(std::move(keys[i]));
  }

  // A first fill, or arrivals that all fall between the same two rows, are one block; anything
  // else is merged in one pass, since a block per gap would shift the list once per gap.
  if (SortedPlace(sortedKeys.front()) == SortedPlace(sortedKeys.back())) {
    // Example: Keys [a, d] and arrivals [b, c] both land at 1, so rows 1 to 2 are inserted as one
    // block.
    InsertRows(SortedPlace(sortedKeys.front()), sortedRows, sortedKeys);
    return;
  }
  MergeRows(sortedRows, std::move(sortedKeys));
}

// Both the list and the arrivals must be in key order, which makes this a single linear merge.
// Example: old [b, d] and arrivals [a, c, e] give a b c d e with newRowOfOldRow [1, 3]. Arrivals
// have no entry in the map.
void TEntryList::MergeRows(std::span<const TRow> rows, std::vector<TSortKey> keys) {
  Notify([](IEntryListObserver& o) { o.RowsAboutToBeRearranged(); });
  std::vector<TRow> merged;
  std::vector<TSortKey> mergedKeys;
  merged.reserve(Rows.size() + rows.size());
  mergedKeys.reserve(Rows.size() + rows.size());
  std::vector<std::size_t> newRowOfOldRow(Rows.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    // An arrival goes after every row it equals, so before the first row whose key is greater.
    for (; next < rows.size() && CompareSortKeys(keys[next], Keys[i]) < 0; ++next) {
      merged.push_back(rows[next]);
      mergedKeys.push_back(std::move(keys[next]));
    }
    newRowOfOldRow[i] = merged.size();
    merged.push_back(Rows[i]);
    mergedKeys.push_back(std::move(Keys[i]));
  }
  for (; next < rows.size(); ++next) {
    merged.push_back(rows[next]);
    mergedKeys.push_back(std::move(keys[next]));
  }
  Rows = std::move(merged);
  Keys = std::move(mergedKeys);
  if (Focused != NoRow)
    Focused = newRowOfOldRow[Focused];
  Notify([&](IEntryListObserver& o) { o.RowsRearranged(newRowOfOldRow); });
}

// Returns the taken ids in row order. With nothing selected it returns empty and sends no
// notification.
std::vector<TEntryId> TEntryList::TakeSelected() {
  const std::size_t first = FirstSelected();
  if (first == NoRow)
    return {};
  const std::size_t last = LastSelected();
  std::vector<TEntryId> taken;
  for (std::size_t row = first; row <= last; ++row)
    if (Rows[row].Selected)
      taken.push_back(Rows[row].Id);

  // Equal counts mean every row in the span is selected.
  if (taken.size() == last - first + 1) {
    // One run: a plain removal, which a view handles without looking at the other rows.
    Notify([&](IEntryListObserver& o) { o.RowsAboutToBeRemoved(first, last); });
    Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(first), Rows.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    if (Placement != SortNone)
      Keys.erase(Keys.begin() + static_cast<std::ptrdiff_t>(first), Keys.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    if (Focused != NoRow && Focused >= first)
      Focused = Focused <= last ? NoRow : Focused - taken.size();
    Notify([&](IEntryListObserver& o) { o.RowsRemoved(first, last); });
    return taken;
  }

  Notify([](IEntryListObserver& o) { o.RowsAboutToBeRearranged(); });
  // Removed rows keep NoRow in the map, so a focus on a removed row becomes NoRow below.
  std::vector<std::size_t> newRowOfOldRow(Rows.size(), NoRow);
  std::size_t kept = 0;
  for (std::size_t row = 0; row < Rows.size(); ++row) {
    if (Rows[row].Selected)
      continue;
    newRowOfOldRow[row] = kept;
    // The rows before the first selected one stay where they are: moving a key onto itself
    // would empty a long one.
    if (kept != row) {
      Rows[kept] = Rows[row];
      if (Placement != SortNone)
        Keys[kept] = std::move(Keys[row]);
    }
    ++kept;
  }
  Rows.resize(kept);
  if (Placement != SortNone)
    Keys.resize(kept);
  if (Focused != NoRow)
    Focused = newRowOfOldRow[Focused];
  Notify([&](IEntryListObserver& o) { o.RowsRearranged(newRowOfOldRow); });
  return taken;
}

// An empty list returns nothing and sends no notification. Otherwise every row is removed in one
// range, and Keys and the focus are cleared.
std::vector<TEntryId> TEntryList::TakeAll() {
  std::vector<TEntryId> taken;
  if (Rows.empty())
    return taken;
  taken.reserve(Rows.size());
  for (const TRow& row : Rows)
    taken.push_back(row.Id);
  const std::size_t last = Rows.size() - 1;
  Notify([&](IEntryListObserver& o) { o.RowsAboutToBeRemoved(0, last); });
  Rows.clear();
  Keys.clear();
  Focused = NoRow;
  Notify([&](IEntryListObserver& o) { o.RowsRemoved(0, last); });
  return taken;
}

// With a rule the requested row is ignored and the ids go through AddAll. Without one, a row past
// the end appends.
void TEntryList::InsertBlock(std::size_t row, std::span<const TEntryId> ids) {
  if (Placement != SortNone) {
    AddAll(ids);
    return;
  }
  std::vector<TRow> rows;
  rows.reserve(ids.size());
  for (const TEntryId id : ids)
    rows.push_back(TRow{id});
  InsertRows(std::min(row, Rows.size()), rows, {});
}

void TEntryList::Reorder(std::span<const std::size_t> oldRowOfNewRow) {
  // A map whose length differs from the row count is ignored.
  if (oldRowOfNewRow.size() != Rows.size() || Rows.empty())
    return;
  ApplyOrder(oldRowOfNewRow);
}

// Example: oldRowOfNewRow [2, 0, 1] puts old row 2 first and gives newRowOfOldRow [1, 2, 0], which
// also remaps the focus.
void TEntryList::ApplyOrder(std::span<const std::size_t> oldRowOfNewRow) {
  Notify([](IEntryListObserver& o) { o.OrderAboutToChange(); });
  std::vector<std::size_t> newRowOfOldRow(Rows.size());
  std::vector<TRow> rows;
  rows.reserve(Rows.size());
  std::vector<TSortKey> keys;
  if (Placement != SortNone)
    keys.reserve(Rows.size());
  for (std::size_t i = 0; i < oldRowOfNewRow.size(); ++i) {
    newRowOfOldRow[oldRowOfNewRow[i]] = i;
    rows.push_back(Rows[oldRowOfNewRow[i]]);
    if (Placement != SortNone)
      keys.push_back(std::move(Keys[oldRowOfNewRow[i]]));
  }
  Rows = std::move(rows);
  if (Placement != SortNone)
    Keys = std::move(keys);
  if (Focused != NoRow)
    Focused = newRowOfOldRow[Focused];
  Notify([&](IEntryListObserver& o) { o.OrderChanged(newRowOfOldRow); });
}

void TEntryList::Remove(std::size_t row) {
  // Out-of-range rows are ignored. The focus is lost if it sat on the row and moves up one if it
  // sat below.
  if (row >= Rows.size())
    return;
  Notify([&](IEntryListObserver& o) { o.RowsAboutToBeRemoved(row, row); });
  Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(row));
  if (Placement != SortNone)
    Keys.erase(Keys.begin() + static_cast<std::ptrdiff_t>(row));
  if (Focused == row)
    Focused = NoRow;
  else if (Focused != NoRow && Focused > row)
    --Focused;
  Notify([&](IEntryListObserver& o) { o.RowsRemoved(row, row); });
}

void TEntryList::Move(std::size_t from, std::size_t to) {
  if (Rows.empty())
    return;
  // Out-of-range rows are clamped to the last row, and a move onto itself does nothing.
  from = std::min(from, Rows.size() - 1);
  to = std::min(to, Rows.size() - 1);
  if (from == to)
    return;
  // Observers number the destination before the move: the row that will follow the moved one.
  const std::size_t destination = to > from ? to + 1 : to;
  Notify([&](IEntryListObserver& o) { o.RowsAboutToBeMoved(from, from, destination); });
  auto rotate = [&](auto& items) {
    // Moving down rotates left so the moved row lands at `to`; moving up rotates right. Rows and
    // keys rotate alike.
    if (from < to)
      std::rotate(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                  items.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    else
      std::rotate(items.begin() + static_cast<std::ptrdiff_t>(to), items.begin() + static_cast<std::ptrdiff_t>(from),
                  items.begin() + static_cast<std::ptrdiff_t>(from) + 1);
  };
  rotate(Rows);
  if (Placement != SortNone)
    rotate(Keys);
  // Example: moving 1 to 3 takes a focus on 2 or 3 up one, and a focus on 1 follows the row to 3.
  if (Focused == from)
    Focused = to;
  else if (Focused != NoRow && from < to && Focused > from && Focused <= to)
    --Focused;
  else if (Focused != NoRow && to < from && Focused >= to && Focused < from)
    ++Focused;
  Notify([&](IEntryListObserver& o) { o.RowsMoved(from, from, destination); });
}

void TEntryList::Sort(TSortRule rule) {
  if (rule == SortNone || Rows.empty())
    return;
  // The keys are made once per row, not once per comparison: the name rule collates, the date
  // rule parses.
  std::vector<TSortKey> made;
  // Keys already exist for the placement rule and are reused; any other rule gets fresh keys.
  const bool reuse = rule == Placement;
  if (!reuse) {
    made.reserve(Rows.size());
    for (const TRow& row : Rows)
      made.push_back(MakeSortKey(rule, Entries[row.Id], Locale));
  }
  const std::vector<TSortKey>& keys = reuse ? Keys : made;
  ApplyOrder(StableOrder(keys));
}

void TEntryList::EntryChanged(TEntryId id) {
  // An id without a row here is ignored. Views hear of the change before any move, and the row
  // moves only if its key really changed.
  const std::size_t row = RowOf(id);
  if (row == NoRow)
    return;
  bool keyChanged = false;
  if (Placement != SortNone) {
    TSortKey key = KeyOf(id);
    keyChanged = CompareSortKeys(key, Keys[row]) != 0;
    Keys[row] = std::move(key);
  }
  Notify([&](IEntryListObserver& o) { o.RowsChanged(row, row); });
  if (keyChanged)
    MoveToSortedPlace(row);
}

void TEntryList::RowTextsChanged(std::size_t first, std::size_t last) {
  // An empty list or an invalid range does nothing, and `last` is clamped to the final row. The
  // whole list is re-sorted only when some key changed and the keys are out of order.
  if (Rows.empty() || first >= Rows.size() || first > last)
    return;
  last = std::min(last, Rows.size() - 1);
  bool keyChanged = false;
  if (Placement != SortNone)
    for (std::size_t row = first; row <= last; ++row) {
      TSortKey key = KeyOf(Rows[row].Id);
      keyChanged = keyChanged || CompareSortKeys(key, Keys[row]) != 0;
      Keys[row] = std::move(key);
    }
  Notify([&](IEntryListObserver& o) { o.RowsChanged(first, last); });
  if (keyChanged && !std::is_sorted(Keys.begin(), Keys.end(), [](const TSortKey& a, const TSortKey& b) {
        return CompareSortKeys(a, b) < 0;
      }))
    Sort(Placement);
}

// Presumes all other keys are in order.
void TEntryList::MoveToSortedPlace(std::size_t row) {
  // Where a stable sort of the whole list would put the row, the others being in order already:
  // after the rows whose key is smaller, before those whose key is greater, and among the rows
  // it equals where it stood.
  const TSortKey& key = Keys[row];
  const auto middle = Keys.begin() + static_cast<std::ptrdiff_t>(row);
  // How many of the other rows belong before the key: the smaller ones, with `orEqual` the equal
  // ones too.
  const auto othersBefore = [&](bool orEqual) {
    const auto before = [&](const TSortKey& other) {
      const int order = CompareSortKeys(other, key);
      return order < 0 || (orEqual && order == 0);
    };
    const auto inFront = std::partition_point(Keys.begin(), middle, before);
    if (inFront != middle)
      return static_cast<std::size_t>(inFront - Keys.begin());
    // Every key before the row belongs before it, so the search goes on past it. The row's own
    // slot is subtracted because it leaves that place. Example: Keys [a, f, c, d] with row 1 yield
    // 3.
    return static_cast<std::size_t>(std::partition_point(middle + 1, Keys.end(), before) - Keys.begin()) - 1;
  };
  // Example: Keys [a, c, e, b] with row 3 give bounds 1 and 1, so the row moves to 1, giving [a,
  // b, c, e].
  Move(row, std::clamp(row, othersBefore(false), othersBefore(true)));
}

std::size_t TEntryList::SelectedCount() const {
  return static_cast<std::size_t>(std::count_if(Rows.begin(), Rows.end(), [](const TRow& r) { return r.Selected; }));
}

// Unlike SetSelected, this records the flag without notifying observers; out-of-range rows are
// ignored.
void TEntryList::ViewSelected(std::size_t row, bool selected) {
  if (row < Rows.size())
    Rows[row].Selected = selected;
}

// Stores the focus without notifying observers, and an out-of-range row clears it.
void TEntryList::ViewFocused(std::size_t row) { Focused = row < Rows.size() ? row : NoRow; }

void TEntryList::SetSelected(std::size_t row, bool selected) {
  // Out-of-range rows, or an unchanged flag, send nothing.
  if (row >= Rows.size() || Rows[row].Selected == selected)
    return;
  Rows[row].Selected = selected;
  Notify([](IEntryListObserver& o) { o.SelectionChanged(); });
}

void TEntryList::SelectAll() {
  // Notifies even when the list is empty or every row was already selected.
  for (TRow& row : Rows)
    row.Selected = true;
  Notify([](IEntryListObserver& o) { o.SelectionChanged(); });
}

void TEntryList::SelectRange(std::size_t first, std::size_t last) {
  if (Rows.empty() || first >= Rows.size() || first > last)
    return;
  last = std::min(last, Rows.size() - 1);
  for (std::size_t row = first; row <= last; ++row)
    Rows[row].Selected = true;
  Notify([](IEntryListObserver& o) { o.SelectionChanged(); });
}

std::size_t TEntryList::FirstSelected() const {
  const auto found = std::find_if(Rows.begin(), Rows.end(), [](const TRow& r) { return r.Selected; });
  return found == Rows.end() ? NoRow : static_cast<std::size_t>(found - Rows.begin());
}

std::size_t TEntryList::LastSelected() const {
  const auto found = std::find_if(Rows.rbegin(), Rows.rend(), [](const TRow& r) { return r.Selected; });
  // Example: with five rows and row 3 as the last selected one, rend - found is 4, minus one gives
  // 3.
  return found == Rows.rend() ? NoRow : static_cast<std::size_t>(Rows.rend() - found) - 1;
}

std::vector<std::size_t> TEntryList::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < Rows.size(); ++row)
    if (Rows[row].Selected)
      rows.push_back(row);
  return rows;
}

void TEntryList::SetFocused(std::size_t row) {
  // An out-of-range row clears the focus. A focus change is reported as SelectionChanged.
  const std::size_t focused = row < Rows.size() ? row : NoRow;
  if (focused == Focused)
    return;
  Focused = focused;
  Notify([](IEntryListObserver& o) { o.SelectionChanged(); });
}

} // namespace valtura
