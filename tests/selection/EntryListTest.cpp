// The two lists' rows: placement of arriving entries, sorting, moves and removals, and the
// notifications a view keeps itself in step with.

#include "selection/EntryList.h"
#include "tests/selection/Fakes.h"
#include "tests/selection/TestLists.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace valtura {
namespace {

// A view's copy of a list, kept only from the notifications: after every change it must equal the
// list. The "about to" calls are checked against the rows as they still are.
class TMirror : public IEntryListObserver {
public:
  // The observer is registered before the list's current rows are copied, so the mirror starts
  // equal to the list.
  explicit TMirror(TEntryList& list) : List(list) {
    list.Subscribe(this);
    for (std::size_t i = 0; i < list.Count(); ++i)
      Rows.push_back(list.IdAt(i));
  }
  // The mirror holds the list by reference and unsubscribes here, so it must be destroyed before
  // the list; every mirror below is a local declared after its list.
  ~TMirror() override { List.Unsubscribe(this); }

  // Ranges are inclusive. The pair announced here must be the one RowsInserted reports.
  void RowsAboutToBeInserted(std::size_t first, std::size_t last) override {
    Check(first <= Rows.size() && first <= last, "insert range");
    Pending = {first, last};
  }
  void RowsInserted(std::size_t first, std::size_t last) override {
    Check(Pending == std::pair(first, last), "insert pair");
    // The list already holds the new ids, and inserting them in ascending row order lands each at
    // its final row.
    for (std::size_t row = first; row <= last; ++row)
      Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(row), List.IdAt(row));
    ++Inserts;
  }
  void RowsAboutToBeRemoved(std::size_t first, std::size_t last) override {
    // Before removal, the first row announced must still hold the id the mirror has there.
    Check(last < Rows.size() && Rows[first] == List.IdAt(first), "remove range");
  }
  void RowsRemoved(std::size_t first, std::size_t last) override {
    Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(first), Rows.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  }
  void RowsAboutToBeMoved(std::size_t first, std::size_t last, std::size_t destination) override {
    // The destination counts rows before the move. A destination inside the block or just after it
    // would move nothing, so it is flagged.
    Check(destination < first || destination > last + 1, "move destination");
  }
  void RowsMoved(std::size_t first, std::size_t last, std::size_t destination) override {
    std::vector<TEntryId> moved(Rows.begin() + static_cast<std::ptrdiff_t>(first),
                                Rows.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(first), Rows.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    // Erasing the block shifts later rows up. For example, a b c d e with first = 1, last = 1,
    // destination = 4 erases b, inserts it at 4 - 1 = 3, and gives a c d b e.
    const std::size_t at = destination > last ? destination - moved.size() : destination;
    Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(at), moved.begin(), moved.end());
  }
  void OrderAboutToChange() override { ++Sorts; }
  // newRowOfOldRow is a permutation, the new row of each old row, so the mirror's rows are
  // scattered to their new places.
  void OrderChanged(std::span<const std::size_t> newRowOfOldRow) override {
    std::vector<TEntryId> rows(Rows.size());
    for (std::size_t i = 0; i < Rows.size(); ++i)
      rows[newRowOfOldRow[i]] = Rows[i];
    Rows = rows;
  }
  void RowsAboutToBeRearranged() override { ++Rearrangements; }
  // Rows that left map to NoRow. Each remaining old row must land where the list now holds the
  // same id.
  void RowsRearranged(std::span<const std::size_t> newRowOfOldRow) override {
    Check(newRowOfOldRow.size() == Rows.size(), "rearranged rows");
    std::vector<TEntryId> rows(List.Count(), static_cast<TEntryId>(-1));
    for (std::size_t i = 0; i < Rows.size() && i < newRowOfOldRow.size(); ++i)
      if (newRowOfOldRow[i] != NoRow) {
        Check(newRowOfOldRow[i] < rows.size() && List.IdAt(newRowOfOldRow[i]) == Rows[i], "rearranged row");
        if (newRowOfOldRow[i] < rows.size())
          rows[newRowOfOldRow[i]] = Rows[i];
      }
    // Rows no old row maps to arrived.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == static_cast<TEntryId>(-1))
        rows[i] = List.IdAt(i);
    Rows = rows;
  }
  void RowsChanged(std::size_t first, std::size_t) override { Changed.push_back(first); }
  void SelectionChanged() override { ++SelectionChanges; }

  // The mirror is in step only when its ids match the list row for row and no announcement check
  // failed.
  bool InStep() const {
    if (Rows.size() != List.Count())
      return false;
    for (std::size_t i = 0; i < Rows.size(); ++i)
      if (Rows[i] != List.IdAt(i))
        return false;
    return Problems.empty();
  }

  TEntryList& List;
  std::vector<TEntryId> Rows;
  std::pair<std::size_t, std::size_t> Pending;
  int Inserts = 0, Sorts = 0, SelectionChanges = 0, Rearrangements = 0;
  std::vector<std::size_t> Changed;
  std::string Problems;

private:
  // Failures are collected as text rather than asserted at once, so they are printed with the
  // InStep expectation that reads them.
  void Check(bool ok, const char* what) {
    if (!ok)
      Problems += std::string(what) + "; ";
  }
};

class EntryListTest : public ::testing::Test {
protected:
  test::TFakeLocale Locale;
  TEntryTable Entries;
  TEntryList List{Entries, Locale};

  // The second argument is the length text that SortByLength reads; the other columns get fixed
  // texts.
  TEntryId Make(const std::string& name, const std::string& length = "1") {
    TImageEntry entry;
    entry.Name = name;
    entry.Columns = {"?x?", "?", length, "", "C:\\", "   "};
    return Entries.Add(std::move(entry));
  }
};

// Without a placement rule, Insert honours the row it is given, and a row past the end (99)
// appends.
TEST_F(EntryListTest, WithoutAPlacementRuleEntriesGoWhereTheyArePut) {
  TMirror mirror(List);
  const TEntryId a = Make("a"), b = Make("b"), c = Make("c");
  List.Insert(0, c);
  List.Insert(0, a);
  List.Insert(1, b);
  List.Insert(99, Make("z"));
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"a", "b", "c", "z"}));
  EXPECT_TRUE(mirror.InStep()) << mirror.Problems;
}

// With a rule, the requested row 0 is ignored. The fake locale compares names after lower-casing,
// so "B.bmp" equals "b.bmp" and, arriving later, goes after it.
TEST_F(EntryListTest, ArrivalsTakeTheirSortedPlaceAfterTheRowsTheyEqual) {
  List.SetPlacementRule(SortByName);
  TMirror mirror(List);
  for (const char* name : {"b.bmp", "A.bmp", "c.bmp", "B.bmp"})
    List.Insert(0, Make(name));
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"A.bmp", "b.bmp", "B.bmp", "c.bmp"}));
  // By file length, numbers and not texts; the unreadable length "E" after every number.
  TEntryList byLength(Entries, Locale);
  byLength.SetPlacementRule(SortByLength);
  for (const char* length : {"10", "E", "9", "100"})
    byLength.Insert(0, Make(length, length));
  EXPECT_EQ(test::Names(byLength), (std::vector<std::string>{"9", "10", "100", "E"}));
  EXPECT_TRUE(mirror.InStep()) << mirror.Problems;
}

// The fixed seed makes the run repeatable. Names of a letter and a digit out of 7 repeat often,
// which exercises ties. AddAll must give exactly the order of one-by-one inserts, each after its
// equals, at 0, 5 and 300 existing rows.
TEST_F(EntryListTest, AddingManyAtOncePlacesThemAsOneAfterAnotherWouldInFewNotifications) {
  std::mt19937 random(42);
  auto name = [&] { return std::string(1, static_cast<char>('a' + random() % 26)) + std::to_string(random() % 7); };
  for (const std::size_t before : {std::size_t{0}, std::size_t{5}, std::size_t{300}}) {
    TEntryList batch(Entries, Locale), single(Entries, Locale);
    batch.SetPlacementRule(SortByName);
    single.SetPlacementRule(SortByName);
    for (std::size_t i = 0; i < before; ++i) {
      const TEntryId id = Make(name());
      batch.Insert(0, id);
      single.Insert(0, id);
    }
    std::vector<TEntryId> arriving;
    for (int i = 0; i < 200; ++i)
      arriving.push_back(Make(name()));
    TMirror mirror(batch);
    batch.AddAll(arriving);
    for (const TEntryId id : arriving)
      single.Insert(0, id);
    ASSERT_EQ(batch.Count(), single.Count());
    for (std::size_t i = 0; i < batch.Count(); ++i)
      ASSERT_EQ(batch.IdAt(i), single.IdAt(i)) << "row " << i << " with " << before << " rows before";
    EXPECT_TRUE(mirror.InStep()) << mirror.Problems;
    if (before == 0) {
      // Into an empty list, the whole batch must arrive in a single insert notification.
      EXPECT_EQ(mirror.Inserts, 1) << "a first fill is one insertion";
    }
  }
}

// "small" and "same" share length 2 and keep their order, as do the two "E" entries. The focus on
// "big" (row 0) follows it to row 2.
TEST_F(EntryListTest, SortingIsStableAndReportsWhereEachRowWent) {
  const TEntryId big = Make("big", "300"), e1 = Make("e1", "E"), small = Make("small", "2"), e2 = Make("e2", "E"),
                 same = Make("same", "2");
  for (const TEntryId id : {big, e1, small, e2, same})
    List.Insert(List.Count(), id);
  List.SetFocused(0);
  TMirror mirror(List);
  List.Sort(SortByLength);
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"small", "same", "big", "e1", "e2"}));
  EXPECT_EQ(List.FocusedRow(), 2u) << "the focus stays on its entry";
  EXPECT_EQ(mirror.Sorts, 1);
  EXPECT_TRUE(mirror.InStep()) << mirror.Problems;
  // A list without a placement rule keeps the order a sort gave it, and later arrivals stand
  // where they are put.
  List.Insert(0, Make("zzz", "1"));
  EXPECT_EQ(List[0].Name, "zzz");
}

// Move takes a row to the given final row, so Move(1, 3) leaves b at row 3 and the focus follows
// it.
TEST_F(EntryListTest, MovesAndRemovalsKeepFocusAndViewsInStep) {
  for (const char* n : {"a", "b", "c", "d", "e"})
    List.Insert(List.Count(), Make(n));
  TMirror mirror(List);
  List.SetFocused(1); // b
  List.Move(1, 3);
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"a", "c", "d", "b", "e"}));
  EXPECT_EQ(List.FocusedRow(), 3u);
  List.Move(4, 0);
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"e", "a", "c", "d", "b"}));
  EXPECT_EQ(List.FocusedRow(), 4u);
  // Out-of-range moves clamp the source to the last row, but Remove(99) changes nothing.
  List.Move(99, 1); // clamped: the last row to row 1
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"e", "b", "a", "c", "d"}));
  List.Remove(0);
  List.Remove(99);
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"b", "a", "c", "d"}));
  EXPECT_EQ(List.FocusedRow(), 0u);
  // Removing the focused row leaves no focus rather than moving it to a neighbour.
  List.Remove(0);
  EXPECT_EQ(List.FocusedRow(), NoRow);
  EXPECT_TRUE(mirror.InStep()) << mirror.Problems;
}

TEST_F(EntryListTest, TheViewsReportOfASelectionIsNotEchoedButACommandsIs) {
  for (const char* n : {"a", "b", "c"})
    List.Insert(List.Count(), Make(n));
  TMirror mirror(List);
  // View* calls report what the view already shows, so they send no SelectionChanged. Row 7 does
  // not exist and is ignored, leaving one row selected.
  List.ViewSelected(0, true);
  List.ViewSelected(7, true);
  List.ViewFocused(2);
  EXPECT_EQ(mirror.SelectionChanges, 0);
  EXPECT_EQ(List.SelectedCount(), 1u);
  EXPECT_EQ(List.FocusedRow(), 2u);
  List.SelectAll();
  EXPECT_EQ(List.SelectedCount(), 3u);
  EXPECT_EQ(mirror.SelectionChanges, 1);
}

// Only an entry in the list is reported, at its row. The id made at 600 belongs to no row, so
// Changed stays at one.
TEST_F(EntryListTest, AChangedEntryIsReportedAtItsRowAndPlacedByItsNewTextsNextTime) {
  List.SetPlacementRule(SortBySize);
  const TEntryId a = Make("a"), b = Make("b");
  List.Insert(0, a);
  List.Insert(0, b);
  TMirror mirror(List);
  Entries[a].Columns[ColSize] = "10x10";
  List.EntryChanged(a);
  EXPECT_EQ(mirror.Changed, (std::vector<std::size_t>{0}));
  List.EntryChanged(Make("elsewhere"));
  EXPECT_EQ(mirror.Changed.size(), 1u);
  // An arrival is placed by the new texts.
  const TEntryId c = Make("c");
  Entries[c].Columns[ColSize] = "5x5";
  // "5x5" compares as a size before "10x10" and before the placeholder of b, so c is placed at row
  // 0 whatever row is asked for.
  EXPECT_EQ(List.Insert(9, c), 0u);
}

// The thumbnail reader fills in sizes one picture after another while the list is sorted by
// them: each change leaves the list as a stable sort of the whole list would, with every
// selected flag and the focus on their entries, and the next arrival finds a sorted list.
TEST_F(EntryListTest, ChangedKeysMoveTheirRowsWhereASortOfTheWholeListWouldPutThem) {
  std::mt19937 random(7);
  // Few distinct sizes, so that many rows are equal; "?x?" after every known one.
  auto size = [&] {
    const auto side = random() % 5;
    return side == 0 ? std::string("?x?") : std::to_string(side) + "x" + std::to_string(side);
  };
  List.SetPlacementRule(SortBySize);
  for (int i = 0; i < 40; ++i) {
    const std::size_t row = List.Insert(0, Make("p" + std::to_string(i)));
    // About a third of the rows are selected. The selection and the focus are compared again after
    // all 300 changes.
    List.SetSelected(row, random() % 3 == 0);
  }
  List.SetFocused(17);
  TMirror mirror(List);
  auto rows = [&] {
    std::vector<TEntryId> ids;
    for (std::size_t row = 0; row < List.Count(); ++row)
      ids.push_back(List.IdAt(row));
    return ids;
  };
  // This is the reference order: a stable sort of the rows as they stood before the change, under
  // the new keys, so equal rows keep their relative order.
  auto sortedBySize = [&](std::vector<TEntryId> ids) {
    std::stable_sort(ids.begin(), ids.end(), [&](TEntryId a, TEntryId b) {
      return CompareEntries(SortBySize, Entries[a], Entries[b], Locale) < 0;
    });
    return ids;
  };
  auto selectedIds = [&] {
    std::set<TEntryId> ids;
    for (const std::size_t row : List.SelectedRows())
      ids.insert(List.IdAt(row));
    return ids;
  };
  const TEntryId focused = List.IdAt(17);
  const std::set<TEntryId> selected = selectedIds();
  for (int change = 0; change < 300; ++change) {
    const std::vector<TEntryId> before = rows();
    // Every tenth change rewrites up to 6 consecutive rows and reports them with one
    // RowTextsChanged. The range is clamped to the last row.
    if (change % 10 == 9) {
      // A batch of rows changed at once.
      const std::size_t first = random() % List.Count(), last = std::min(List.Count() - 1, first + random() % 6);
      for (std::size_t row = first; row <= last; ++row)
        Entries[List.IdAt(row)].Columns[ColSize] = size();
      List.RowTextsChanged(first, last);
    } else {
      const TEntryId id = List.IdAt(random() % List.Count());
      Entries[id].Columns[ColSize] = size();
      List.EntryChanged(id);
    }
    ASSERT_EQ(rows(), sortedBySize(before)) << "change " << change;
  }
  EXPECT_EQ(List.IdAt(List.FocusedRow()), focused);
  EXPECT_EQ(selectedIds(), selected);
  EXPECT_TRUE(mirror.InStep()) << mirror.Problems;
  const TEntryId arrival = Make("arrival");
  Entries[arrival].Columns[ColSize] = "2x2";
  const std::size_t row = List.Insert(0, arrival);
  EXPECT_EQ(rows(), sortedBySize(rows()));
  // An arrival goes after every row it equals, so the next row must compare strictly greater,
  // unless the arrival is last.
  EXPECT_TRUE(row + 1 == List.Count() || CompareEntries(SortBySize, List[row + 1], List[row], Locale) > 0)
      << "after every row it equals";
}

TEST_F(EntryListTest, BatchesOfScatteredRowsLeaveAndArriveInOneRearrangementThatViewsFollow) {
  TEntryList sorted(Entries, Locale);
  sorted.SetPlacementRule(SortByName);
  for (const char* n : {"b", "d", "f", "h"})
    sorted.Insert(0, Make(n));
  for (const char* n : {"a", "b", "c", "d", "e", "f"})
    List.Insert(List.Count(), Make(n));
  for (const std::size_t row : {0, 2, 3, 5})
    List.SetSelected(row, true);
  List.SetFocused(4); // e
  TMirror from(List), to(sorted);
  // Rows 0, 2, 3 and 5 (a, c, d, f) leave, and b and e remain. The focus on e moves to row 1, and
  // the selection goes with the taken rows.
  const std::vector<TEntryId> taken = List.TakeSelected();
  EXPECT_EQ(test::Names(List), (std::vector<std::string>{"b", "e"}));
  EXPECT_EQ(List.FocusedRow(), 1u);
  EXPECT_EQ(List.SelectedCount(), 0u);
  sorted.SetFocused(3); // h
  // The requested row is ignored under the name rule. Each duplicate goes after its equal, and the
  // focus on h follows it to row 7.
  sorted.InsertBlock(0, taken);
  EXPECT_EQ(test::Names(sorted), (std::vector<std::string>{"a", "b", "c", "d", "d", "f", "f", "h"}));
  EXPECT_EQ(sorted.FocusedRow(), 7u);
  EXPECT_EQ(sorted.SelectedCount(), 0u);
  // The scattered leave and the scattered arrival each come as a single rearrangement, one per
  // list.
  EXPECT_EQ(from.Rearrangements + to.Rearrangements, 2);
  EXPECT_TRUE(from.InStep()) << from.Problems;
  EXPECT_TRUE(to.InStep()) << to.Problems;
  // One run leaves as a plain removal; the focus on it goes with it.
  List.SetSelected(0, true);
  List.SetFocused(0);
  EXPECT_EQ(List.TakeSelected().size(), 1u);
  EXPECT_EQ(List.FocusedRow(), NoRow);
  EXPECT_EQ(from.Rearrangements, 1);
  EXPECT_TRUE(from.InStep()) << from.Problems;
}

} // namespace
} // namespace valtura
