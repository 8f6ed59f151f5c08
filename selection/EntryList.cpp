#include "selection/EntryList.h"

#include <algorithm>
#include <numeric>

namespace valtura {

TEntryId TEntryTable::Add(TImageEntry entry) {
  const auto id = static_cast<TEntryId>(Entries.size());
  Entries.push_back(std::make_unique<TImageEntry>(std::move(entry)));
  ++Live;
  return id;
}

void TEntryTable::Remove(TEntryId id) {
  if (!Contains(id))
    return;
  Entries[id].reset();
  --Live;
}

std::size_t TEntryList::RowOf(TEntryId id) const {
  for (std::size_t row = 0; row < Rows.size(); ++row)
    if (Rows[row].Id == id)
      return row;
  return NoRow;
}

void TEntryList::Subscribe(IEntryListObserver* observer) {
  if (observer && std::find(Observers.begin(), Observers.end(), observer) == Observers.end())
    Observers.push_back(observer);
}

void TEntryList::Unsubscribe(IEntryListObserver* observer) {
  std::erase(Observers, observer);
}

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
  return static_cast<std::size_t>(place - Keys.begin());
}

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
  std::vector<std::size_t> order(ids.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return CompareSortKeys(keys[a], keys[b]) < 0; });

  // The new rows in sorted order go in as blocks: each block is the run of new rows that falls
  // between the same two old rows. A first fill is a single block.
  std::vector<TRow> block;
  std::vector<TSortKey> blockKeys;
  std::size_t blockAt = 0;
  auto flush = [&] {
    InsertRows(blockAt, block, blockKeys);
    block.clear();
    blockKeys.clear();
  };
  for (const std::size_t i : order) {
    std::size_t place = SortedPlace(keys[i]);
    if (!block.empty() && place != blockAt) {
      flush();
      place = SortedPlace(keys[i]);
    }
    if (block.empty())
      blockAt = place;
    block.push_back(rows[i]);
    blockKeys.push_back(std::move(keys[i]));
  }
  flush();
}

void TEntryList::Remove(std::size_t row) {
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
  from = std::min(from, Rows.size() - 1);
  to = std::min(to, Rows.size() - 1);
  if (from == to)
    return;
  // Observers number the destination before the move: the row that will follow the moved one.
  const std::size_t destination = to > from ? to + 1 : to;
  Notify([&](IEntryListObserver& o) { o.RowsAboutToBeMoved(from, from, destination); });
  auto rotate = [&](auto& items) {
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
  const bool reuse = rule == Placement;
  if (!reuse) {
    made.reserve(Rows.size());
    for (const TRow& row : Rows)
      made.push_back(MakeSortKey(rule, Entries[row.Id], Locale));
  }
  const std::vector<TSortKey>& keys = reuse ? Keys : made;
  std::vector<std::size_t> order(Rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return CompareSortKeys(keys[a], keys[b]) < 0; });

  Notify([](IEntryListObserver& o) { o.OrderAboutToChange(); });
  std::vector<std::size_t> newRowOfOldRow(Rows.size());
  std::vector<TRow> rows;
  rows.reserve(Rows.size());
  std::vector<TSortKey> sortedKeys;
  if (Placement != SortNone)
    sortedKeys.reserve(Rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    newRowOfOldRow[order[i]] = i;
    rows.push_back(Rows[order[i]]);
    if (Placement != SortNone)
      sortedKeys.push_back(std::move(Keys[order[i]]));
  }
  Rows = std::move(rows);
  if (Placement != SortNone)
    Keys = std::move(sortedKeys);
  if (Focused != NoRow)
    Focused = newRowOfOldRow[Focused];
  Notify([&](IEntryListObserver& o) { o.OrderChanged(newRowOfOldRow); });
}

void TEntryList::EntryChanged(TEntryId id) {
  const std::size_t row = RowOf(id);
  if (row == NoRow)
    return;
  if (Placement != SortNone)
    Keys[row] = KeyOf(id);
  Notify([&](IEntryListObserver& o) { o.RowsChanged(row, row); });
}

std::size_t TEntryList::SelectedCount() const {
  return static_cast<std::size_t>(std::count_if(Rows.begin(), Rows.end(), [](const TRow& r) { return r.Selected; }));
}

void TEntryList::ViewSelected(std::size_t row, bool selected) {
  if (row < Rows.size())
    Rows[row].Selected = selected;
}

void TEntryList::ViewFocused(std::size_t row) { Focused = row < Rows.size() ? row : NoRow; }

void TEntryList::SetSelected(std::size_t row, bool selected) {
  if (row >= Rows.size() || Rows[row].Selected == selected)
    return;
  Rows[row].Selected = selected;
  Notify([](IEntryListObserver& o) { o.SelectionChanged(); });
}

void TEntryList::SelectAll() {
  for (TRow& row : Rows)
    row.Selected = true;
  Notify([](IEntryListObserver& o) { o.SelectionChanged(); });
}

void TEntryList::SetFocused(std::size_t row) {
  const std::size_t focused = row < Rows.size() ? row : NoRow;
  if (focused == Focused)
    return;
  Focused = focused;
  Notify([](IEntryListObserver& o) { o.SelectionChanged(); });
}

} // namespace valtura
