#pragma once
// The rows of the selection window as the core owns them: every image entry lives in one table
// under an id that never changes while the entry exists, and each of the two lists is an ordered
// list of ids with its selection and focus. A view listens to a list's changes and reads the rows
// from it; it never holds the entries itself.

#include "platform/UserLocale.h"
#include "selection/ImageEntry.h"
#include "selection/SortRules.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace valtura {

using TEntryId = std::uint32_t;

// Every entry of both lists, by id. Ids are not reused, so an id held past its entry's removal
// names nothing rather than another picture.
class TEntryTable {
public:
  TEntryId Add(TImageEntry entry);
  void Remove(TEntryId id);
  bool Contains(TEntryId id) const { return id < Entries.size() && Entries[id] != nullptr; }
  // The entry of a contained id.
  TImageEntry& operator[](TEntryId id) { return *Entries[id]; }
  const TImageEntry& operator[](TEntryId id) const { return *Entries[id]; }
  std::size_t Count() const { return Live; }

private:
  std::vector<std::unique_ptr<TImageEntry>> Entries;
  std::size_t Live = 0;
};

// What a list tells its view, with the rows as they are numbered at the moment of the call.
// Every change comes as a pair: "about to" before the list changes, the other one after, so that
// a view can keep its own bookkeeping (selection, scrolling) in step.
class IEntryListObserver {
public:
  virtual ~IEntryListObserver() = default;
  // Rows first..last (inclusive) will be inserted / have been inserted.
  virtual void RowsAboutToBeInserted(std::size_t first, std::size_t last) = 0;
  virtual void RowsInserted(std::size_t first, std::size_t last) = 0;
  virtual void RowsAboutToBeRemoved(std::size_t first, std::size_t last) = 0;
  virtual void RowsRemoved(std::size_t first, std::size_t last) = 0;
  // Rows first..last will move so that they stand before the row now at `destination`
  // (destination is outside first..last+1).
  virtual void RowsAboutToBeMoved(std::size_t first, std::size_t last, std::size_t destination) = 0;
  virtual void RowsMoved(std::size_t first, std::size_t last, std::size_t destination) = 0;
  // The rows are about to be put into another order / have been: the row that stood at i now
  // stands at newRowOfOldRow[i].
  virtual void OrderAboutToChange() = 0;
  virtual void OrderChanged(std::span<const std::size_t> newRowOfOldRow) = 0;
  // Rows left the list, arrived in it or moved, too many places at once for the calls above: the
  // row that stood at i now stands at newRowOfOldRow[i], or left the list when that is NoRow; rows
  // that no old row maps to arrived. The row count may differ afterwards.
  virtual void RowsAboutToBeRearranged() = 0;
  virtual void RowsRearranged(std::span<const std::size_t> newRowOfOldRow) = 0;
  // The texts of rows first..last changed.
  virtual void RowsChanged(std::size_t first, std::size_t last) = 0;
  // The selected flags or the focused row changed by a command (not by the view's own report).
  virtual void SelectionChanged() = 0;
};

inline constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

// One of the two lists: an ordered list of entry ids, a selected flag per row and at most one
// focused row. With a placement rule set, every arriving entry takes the place that rule gives it
// (after the rows it equals), found by a binary search; otherwise it goes where it is put.
class TEntryList {
public:
  TEntryList(TEntryTable& entries, const IUserLocale& locale) : Entries(entries), Locale(locale) {}
  TEntryList(const TEntryList&) = delete;
  TEntryList& operator=(const TEntryList&) = delete;

  std::size_t Count() const { return Rows.size(); }
  TEntryId IdAt(std::size_t row) const { return Rows[row].Id; }
  const TImageEntry& operator[](std::size_t row) const { return Entries[Rows[row].Id]; }
  // The row of the entry, or NoRow when it is not in this list.
  std::size_t RowOf(TEntryId id) const;

  void Subscribe(IEntryListObserver* observer);
  void Unsubscribe(IEntryListObserver* observer);

  // The rule by which arriving entries are placed; SortNone places them where they are put.
  TSortRule PlacementRule() const { return Placement; }
  // Changes the placement rule without reordering the rows already there.
  void SetPlacementRule(TSortRule rule);

  // Puts `id` before the row now at `row` (at the end for row >= Count()), or at its sorted
  // place when a placement rule is set. Returns the row it took.
  std::size_t Insert(std::size_t row, TEntryId id);
  // Appends the ids in their order, or places each by the placement rule as one Insert after
  // another would, in one pass over the list.
  void AddAll(std::span<const TEntryId> ids);
  // Takes the row out of the list; the entry stays in the table. Rows outside do nothing.
  void Remove(std::size_t row);
  // Takes every selected row out of the list in one pass and returns their ids in list order; the
  // rows that stay keep their flags.
  std::vector<TEntryId> TakeSelected();
  // Takes every row out of the list and returns their ids in list order.
  std::vector<TEntryId> TakeAll();
  // Puts the ids as one block before the row now at `row` (at the end for row >= Count()), or each
  // at its sorted place when a placement rule is set; they arrive unselected.
  void InsertBlock(std::size_t row, std::span<const TEntryId> ids);
  // Puts the rows into a new order: row i afterwards is the row that stood at oldRowOfNewRow[i],
  // with its selected flag and focus. The argument must be a permutation of the rows.
  void Reorder(std::span<const std::size_t> oldRowOfNewRow);
  // Moves one row so that it stands at `to` afterwards (both clamped to the list).
  void Move(std::size_t from, std::size_t to);
  // Sorts every row once by `rule`, keeping the order of rows it finds equal.
  void Sort(TSortRule rule);
  // Tells the views that the texts of the entry changed. With a placement rule, a change of the
  // text that rule reads moves the row to its place, so the list stays in the rule's order.
  void EntryChanged(TEntryId id);
  // The same for the entries of rows first..last (clamped to the list), in one notification; when
  // their new texts put the list out of order, it is sorted again as a whole.
  void RowTextsChanged(std::size_t first, std::size_t last);

  bool Selected(std::size_t row) const { return Rows[row].Selected; }
  std::size_t SelectedCount() const;
  std::size_t FocusedRow() const { return Focused; }
  // The view's report of what the user selected: no notification goes back to it.
  void ViewSelected(std::size_t row, bool selected);
  void ViewFocused(std::size_t row);
  // A command's change of the selection; the views are told.
  void SetSelected(std::size_t row, bool selected);
  void SelectAll();
  void SetFocused(std::size_t row);
  // Selects rows first..last (clamped to the list) and leaves the others' flags alone; one
  // notification.
  void SelectRange(std::size_t first, std::size_t last);
  // The first / last selected row, or NoRow when none is selected.
  std::size_t FirstSelected() const;
  std::size_t LastSelected() const;
  // The selected rows in list order.
  std::vector<std::size_t> SelectedRows() const;

private:
  struct TRow {
    TEntryId Id;
    bool Selected = false;
  };
  TSortKey KeyOf(TEntryId id) const { return MakeSortKey(Placement, Entries[id], Locale); }
  std::size_t SortedPlace(const TSortKey& key) const;
  // Moves the row whose key changed to where a stable sort would put it.
  void MoveToSortedPlace(std::size_t row);
  void InsertRows(std::size_t at, std::span<const TRow> rows, std::span<const TSortKey> keys);
  // Merges rows sorted by `keys` into the sorted list, each after the rows it equals.
  void MergeRows(std::span<const TRow> rows, std::vector<TSortKey> keys);
  // Puts row oldRowOfNewRow[i] at row i (a permutation of every row), keys and focus with it.
  void ApplyOrder(std::span<const std::size_t> oldRowOfNewRow);
  template <typename F> void Notify(F&& call) {
    for (IEntryListObserver* observer : Observers)
      call(*observer);
  }

  TEntryTable& Entries;
  const IUserLocale& Locale;
  std::vector<TRow> Rows;
  // With a placement rule: the key of every row, parallel to Rows.
  std::vector<TSortKey> Keys;
  TSortRule Placement = SortNone;
  std::size_t Focused = NoRow;
  std::vector<IEntryListObserver*> Observers;
};

} // namespace valtura
