// Editing the selection window's lists: the list operations as tables over small lists, and the
// window's commands with what they select, focus and scroll, the display modes with their check
// marks, drag and drop, and opening pictures.

#include "selection/ListEditing.h"
#include "selection/SetupDlg.h"
#include "tests/selection/DualListSetup.h"
#include "tests/selection/Fakes.h"
#include "tests/selection/RecordingView.h"
#include "tests/selection/TestLists.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace valtura {
namespace {

using test::TRecordingView;
using TNames = std::vector<std::string>;

// Rows by their names, each selected when its name is in `selected`.
std::string SelectedNames(const TEntryList& list) {
  // Concatenates the names of the selected rows in row order, so with one-letter names, rows B and
  // D selected read back as "BD". An empty list, or one with nothing selected, gives an empty
  // string.
  std::string names;
  for (std::size_t row = 0; row < list.Count(); ++row)
    if (list.Selected(row))
      names += list[row].Name;
  return names;
}

// Concatenates every row's name in row order. The tables compare list orders as these strings: a
// list filled from "ABCDE" reads "ABCDE" until something moves.
std::string Joined(const TEntryList& list) {
  std::string names;
  for (std::size_t row = 0; row < list.Count(); ++row)
    names += list[row].Name;
  return names;
}

// Source, Sequence and every list a test makes locally draw their entries from the one Entries
// table. Fill also appends each new entry to Catalogue, so the catalogue grows with every entry a
// test makes, whichever list holds it.
class ListOperationsTest : public ::testing::Test {
protected:
  test::TFakeLocale Locale;
  TEntryTable Entries;
  TCatalogueList Catalogue{Entries};
  TEntryList Source{Entries, Locale};
  TEntryList Sequence{Entries, Locale};

  // One-letter entries named by the characters of `names`, those in `selected` selected.
  void Fill(TEntryList& list, std::string_view names, std::string_view selected = {}) {
    for (const char c : names) {
      TImageEntry entry;
      entry.Name = std::string(1, c);
      entry.Columns = {"?x?", "?", "1", "", "C:\\", "   "};
      const TEntryId id = Entries.Add(std::move(entry));
      Catalogue.Append(id);
      // The entry is asked for at the end, but a list with a placement rule may put it at its
      // sorted place. So the returned row, not the last row, is the one selected below.
      const std::size_t row = list.Insert(list.Count(), id);
      // Selection goes by character, so "BD" selects the B and D entries wherever they landed. A
      // character of `selected` that is absent from `names` selects nothing.
      if (selected.find(c) != std::string_view::npos)
        list.SetSelected(row, true);
    }
  }
  // Every entry is still designated by the catalogue at its thumbnail index, exactly once.
  void ExpectCatalogueDesignatesEveryEntry() {
    // The count only matches when every entry Fill made went to Source or Sequence, so this check
    // suits only tests that fill no local lists. Catalogue position k must then carry thumbnail
    // index k, and each row's thumbnail index must lead back through the catalogue to that row's
    // own id.
    ASSERT_EQ(Catalogue.Count(), Source.Count() + Sequence.Count());
    for (std::size_t k = 0; k < Catalogue.Count(); ++k)
      EXPECT_EQ(Catalogue[k].ThumbnailIndex, static_cast<int>(k));
    for (const TEntryList* list : {&Source, &Sequence})
      for (std::size_t row = 0; row < list->Count(); ++row)
        EXPECT_EQ(Catalogue.IdAt(static_cast<std::size_t>((*list)[row].ThumbnailIndex)), list->IdAt(row));
  }
};

TEST_F(ListOperationsTest, ReorderingsMoveTheSelectedEntriesAndKeepThemSelected) {
  struct TCase {
    const char* Names;
    const char* Selected;
    // The reordering returns true when something moved, as the focus test below expects. The table
    // ignores the result and checks order and selection instead.
    bool (*Operation)(TEntryList&);
    const char* OperationName;
    const char* Expected;
  };
  // Up and down move each selected entry one place. For example, up on ABCDE with B and D selected
  // swaps B with A and D with C, giving BADCE, and down gives ACBED. Top and bottom gather the
  // selection in its own order, so bottom with A, C and E selected gives BD followed by ACE.
  const TCase cases[] = {
      {"ABCDE", "BD", MoveSelectedToTop, "top", "BDACE"},
      {"ABCDE", "BD", MoveSelectedToBottom, "bottom", "ACEBD"},
      {"ABCDE", "BD", MoveSelectedUp, "up", "BADCE"},
      {"ABCDE", "BD", MoveSelectedDown, "down", "ACBED"},
      // A selected entry at the edge holds every other one back.
      {"ABC", "AC", MoveSelectedUp, "up", "ABC"},
      {"ABC", "AC", MoveSelectedDown, "down", "ABC"},
      {"ABCDE", "AD", MoveSelectedUp, "up", "ABCDE"},
      {"ABCDE", "BE", MoveSelectedDown, "down", "ABCDE"},
      // Runs of adjacent entries move as one.
      {"ABCDE", "BC", MoveSelectedUp, "up", "BCADE"},
      {"ABCDE", "CD", MoveSelectedDown, "down", "ABECD"},
      {"ABCDE", "BCE", MoveSelectedUp, "up", "BCAED"},
      {"ABCDE", "ABD", MoveSelectedDown, "down", "CABED"},
      {"ABCDE", "DE", MoveSelectedToTop, "top", "DEABC"},
      {"ABCDE", "AB", MoveSelectedToBottom, "bottom", "CDEAB"},
      {"ABCDE", "AB", MoveSelectedToTop, "top", "ABCDE"},
      {"ABCDE", "DE", MoveSelectedToBottom, "bottom", "ABCDE"},
      {"ABCDE", "ACE", MoveSelectedToBottom, "bottom", "BDACE"},
      {"ABCDE", "", MoveSelectedToTop, "top", "ABCDE"},
      {"ABCDE", "", MoveSelectedDown, "down", "ABCDE"},
      {"", "", MoveSelectedUp, "up", ""},
  };
  // A fresh list per case keeps the cases apart. It still shares the fixture's entry table and
  // catalogue, which nothing here checks.
  for (const TCase& c : cases) {
    TEntryList list(Entries, Locale);
    Fill(list, c.Names, c.Selected);
    c.Operation(list);
    const std::string what = std::string(c.OperationName) + " on " + c.Names + " with " + c.Selected;
    EXPECT_EQ(Joined(list), c.Expected) << what;
    // SelectedNames follows the new row order, so sorting lets it be compared with the table's
    // Selected strings, all of which are written alphabetically.
    std::string selected = SelectedNames(list);
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, c.Selected) << what;
  }
}

TEST_F(ListOperationsTest, UpMovesEntryOneToTheTopOnceAndTheFocusStaysOnItsEntry) {
  Fill(Sequence, "ABC", "B");
  // The focus goes on C, an unselected entry, so the moves below show that the focus is tied to
  // the entry, not to the row.
  Sequence.SetFocused(2);
  // B at row 1 goes up to give BAC, and the call returns true. A second up finds B at the top and
  // returns false without a change. After the focus is put on B at row 0, moving to the bottom
  // gives ACB and the focus follows B.
  EXPECT_TRUE(MoveSelectedUp(Sequence));
  EXPECT_EQ(Joined(Sequence), "BAC");
  EXPECT_FALSE(MoveSelectedUp(Sequence));
  EXPECT_EQ(Joined(Sequence), "BAC");
  EXPECT_EQ(Sequence[Sequence.FocusedRow()].Name, "C");
  Sequence.SetFocused(0);
  MoveSelectedToBottom(Sequence);
  EXPECT_EQ(Sequence[Sequence.FocusedRow()].Name, "B");
}

TEST_F(ListOperationsTest, MoveSelectedPutsTheSelectionAsABlockAtThePositionOrItsSortedPlaces) {
  struct TCase {
    const char* Position;
    std::ptrdiff_t At;
    const char* Expected;
  };
  // With abcd and a and c selected, the two move together as the block "ac". Before row 1 gives
  // XacYZ, while a row equal to the count, a row beyond it, or -1 appends at the end.
  const TCase cases[] = {{"before entry 0", 0, "acXYZ"},  {"before entry 1", 1, "XacYZ"}, {"at the end", 3, "XYZac"},
                         {"outside, appended", 7, "XYZac"}, {"before none, appended", -1, "XYZac"}};
  for (const TCase& c : cases) {
    TEntryList from(Entries, Locale), to(Entries, Locale);
    Fill(from, "abcd", "ac");
    // Row 2 is c, one of the moving entries, so the focus on it cannot stay in `from`.
    from.SetFocused(2);
    Fill(to, "XYZ");
    EXPECT_EQ(MoveSelected(from, to, c.At), 2u) << c.Position;
    EXPECT_EQ(Joined(to), c.Expected) << c.Position;
    EXPECT_EQ(SelectedNames(to), "") << "arrivals are unselected, " << c.Position;
    EXPECT_EQ(Joined(from), "bd") << c.Position;
    EXPECT_EQ(from.FocusedRow(), NoRow) << "the focus left with its entry, " << c.Position;
  }
  // A list with a placement rule puts each arrival at its sorted place, whatever the position.
  TEntryList sorted(Entries, Locale), from(Entries, Locale);
  sorted.SetPlacementRule(SortByName);
  // The sorted list holds b, d and f. g, a and c arrive at their places by name, giving abcdfg;
  // they arrive unselected, while d keeps its selection. e stays behind unselected, so a second
  // move finds nothing.
  Fill(sorted, "bdf", "d");
  Fill(from, "gaec", "gac");
  MoveSelected(from, sorted, 0);
  EXPECT_EQ(Joined(sorted), "abcdfg");
  EXPECT_EQ(SelectedNames(sorted), "d");
  EXPECT_EQ(MoveSelected(from, sorted, 0), 0u) << "nothing selected is left";
}

TEST_F(ListOperationsTest, TheCatalogueDesignatesEveryEntryThroughAnyNumberOfMoves) {
  // Source sorts by name, so its ten letters end up alphabetical, while each keeps the thumbnail
  // index it got in Fill's order.
  Source.SetPlacementRule(SortByName);
  Fill(Source, "qwertyuiop");
  Fill(Sequence, "ASDFG", "SF");
  // Row 1 of the sequence is S; this gives its picture a mode that must survive the moves below.
  Entries[Sequence.IdAt(1)].Columns[ColMode] = "+--";
  // Rows 0, 3, 6 and 9 of the sorted source are selected for the first move.
  for (std::size_t row = 0; row < Source.Count(); row += 3)
    Source.SetSelected(row, true);
  // The moves go in both directions, reorder within the sequence and move a single item. They end
  // by transferring everything into the source, where S is then looked up.
  MoveSelected(Source, Sequence, 2);
  MoveSelectedToTop(Sequence);
  MoveSelectedDown(Sequence);
  MoveSelected(Sequence, Source, -1);
  TransferAll(Source, Sequence);
  MoveItem(Sequence, 0, 5);
  TransferAll(Sequence, Source);
  ExpectCatalogueDesignatesEveryEntry();
  // The mode travelled with its picture.
  const std::size_t s = Source.RowOf(Catalogue.IdAt(11));
  ASSERT_NE(s, NoRow);
  EXPECT_EQ(Source[s].Name, "S");
  EXPECT_EQ(Source[s].Columns[ColMode], "+--");
}

TEST_F(ListOperationsTest, MoveItemMovesOneEntryAndIgnoresIndexesOutsideTheList) {
  struct TCase {
    std::ptrdiff_t A, B;
    const char* Expected;
  };
  // In the case 1 to 3, B leaves row 1 and is put back at row 3, giving ACDBE. Row 5 equals the
  // count and -1 is negative, so both are ignored, as is moving a row onto itself.
  const TCase cases[] = {{1, 3, "ACDBE"}, {4, 0, "EABCD"}, {2, 2, "ABCDE"}, {-1, 2, "ABCDE"}, {0, 5, "ABCDE"}};
  for (const TCase& c : cases) {
    TEntryList list(Entries, Locale);
    Fill(list, "ABCDE", "ABCDE");
    // -1 is clamped to row 0 so that SetFocused always gets a real row. The focused name is then
    // checked to stay with its entry.
    list.SetFocused(static_cast<std::size_t>(std::max<std::ptrdiff_t>(c.A, 0)));
    const std::string focused = list[list.FocusedRow()].Name;
    MoveItem(list, c.A, c.B);
    EXPECT_EQ(Joined(list), c.Expected) << c.A << " to " << c.B;
    EXPECT_EQ(list[list.FocusedRow()].Name, focused) << c.A << " to " << c.B;
    // When something moved, row B holds the moved entry, and it arrives unselected even though
    // every entry started selected.
    if (std::string(c.Expected) != "ABCDE") {
      EXPECT_FALSE(list.Selected(static_cast<std::size_t>(c.B))) << "the moved entry arrives unselected";
    }
  }
}

TEST_F(ListOperationsTest, TransferItemAppendsAndSelectionQueriesAnswerMinusOneForNone) {
  // Only b, at row 1, is selected, so the first and the last selection are both 1.
  Fill(Source, "abc", "b");
  EXPECT_EQ(GetFirstSelection(Source), 1);
  EXPECT_EQ(GetLastSelection(Source), 1);
  // TransferItem finds the entry by id: a is unselected and goes to the end of the empty sequence.
  // The id 999 is expected to be refused with false.
  EXPECT_TRUE(TransferItem(Entries, Source, Sequence, Source.IdAt(0)));
  EXPECT_FALSE(TransferItem(Entries, Source, Sequence, 999));
  EXPECT_EQ(Joined(Source), "bc");
  EXPECT_EQ(Joined(Sequence), "a");
  // The arrival is unselected, so both queries answer -1 for the sequence.
  EXPECT_EQ(GetFirstSelection(Sequence), -1);
  EXPECT_EQ(GetLastSelection(Sequence), -1);
}

class EditingCommandsTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  test::TRootedStore Rooted{Env.Backend(), Env.Root()};
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  TRecordingView View;
  // Every test starts from this window, opened by the constructor with empty lists. The lists are
  // then filled through the setup helper rather than through commands.
  TDualListDlg Window{TSetupEnv{Rooted, Files, Paths, Locale}, TLanguage::German};

  EditingCommandsTest() { Open(Window, View); }
  // The window as its first activation leaves it, with empty lists: the source sorted by name.
  static void Open(TDualListDlg& window, TRecordingView& view) {
    window.SetView(view);
    window.SrcListColumnClick(0);
  }
  // A picture named `name` in C:\p\ at the end of the list; returns its row.
  static std::size_t Add(TDualListDlg& window, TListSide side, const std::string& name, const std::string& mode = "   ") {
    TImageEntry entry;
    entry.Name = name;
    entry.Columns = {"?x?", "?", "1", "", "C:\\p\\", mode};
    // The helper returns the row where the entry landed, which in the name-sorted source is its
    // sorted place. Fill selects by this row.
    return test::TDualListSetup::Add(window, side, std::move(entry));
  }
  // One-letter pictures named by the characters of `names`, those in `selected` selected.
  static void Fill(TDualListDlg& window, TListSide side, std::string_view names, std::string_view selected = {}) {
    for (const char c : names) {
      const std::size_t row = Add(window, side, std::string(1, c));
      if (selected.find(c) != std::string_view::npos)
        window.List(side).SetSelected(row, true);
    }
  }
  void Fill(TListSide side, std::string_view names, std::string_view selected = {}) { Fill(Window, side, names, selected); }
  std::string Focused(const TEntryList& list) {
    // The absence of a focused row becomes "none", so the focus can be compared as a string,
    // including after a list empties.
    return list.FocusedRow() == NoRow ? "none" : list[list.FocusedRow()].Name;
  }
};

TEST_F(EditingCommandsTest, IncludeAppendsTheSelectionAndSelectsTheSourceEntryThatTookTheFirstPlace) {
  struct TCase {
    const char* What;
    const char* Source;
    const char* Selected;
    const char* SourceAfter;
    const char* SequenceAfter;
    const char* SelectedAfter;
  };
  // In the first case, a at row 0 and c at row 2 leave, and b now holds row 0, the first moved
  // entry's former index; b becomes selected and focused. In the second case, with c and d gone
  // from rows 2 and 3, the expected b is the last remaining entry. With no entry left, nothing is
  // selected.
  const TCase cases[] = {
      {"a and c of a sorted list", "abcd", "ac", "bd", "XYac", "b"},
      {"the last entries", "abcd", "cd", "ab", "XYcd", "b"},
      {"the only entry", "a", "a", "", "XYa", ""},
  };
  for (const TCase& c : cases) {
    // A new window and view per case keep each log to the include's own requests.
    TDualListDlg window{TSetupEnv{Rooted, Files, Paths, Locale}, TLanguage::German};
    TRecordingView view;
    Open(window, view);
    Fill(window, TListSide::Source, c.Source, c.Selected);
    // X stays selected in the sequence throughout, showing that include leaves the sequence's
    // selection alone.
    Fill(window, TListSide::Sequence, "XY", "X");
    window.IncludeBtnClick();
    EXPECT_EQ(Joined(window.SrcList()), c.SourceAfter) << c.What;
    EXPECT_EQ(Joined(window.DstList()), c.SequenceAfter) << c.What;
    EXPECT_EQ(SelectedNames(window.SrcList()), c.SelectedAfter) << c.What;
    EXPECT_EQ(Focused(window.SrcList()), *c.SelectedAfter ? c.SelectedAfter : "none") << c.What;
    EXPECT_EQ(SelectedNames(window.DstList()), "X") << c.What;
    // X and Y hold rows 0 and 1, so the first arrival lands at row 2. After the source gets the
    // focus, the sequence is scrolled to its last row and then back to that row.
    const std::size_t n = 2, last = window.DstList().Count() - 1;
    EXPECT_EQ(view.Log, (TNames{"focus src", "scroll dst " + std::to_string(last), "scroll dst " + std::to_string(n)}))
        << c.What;
    // The include button stays enabled only while the source has entries left, so it is off once
    // the only entry has moved.
    EXPECT_EQ(view.Buttons.IncludeBtn, window.SrcList().Count() > 0) << c.What;
  }
}

TEST_F(EditingCommandsTest, CommandsWithNothingToActOnDoWhatTheirListsAllow) {
  Fill(TListSide::Sequence, "XY");
  Window.IncludeBtnClick();
  EXPECT_TRUE(View.Log.empty()) << "include with nothing selected does nothing at all";
  // Exclude with nothing selected selects and focuses the first sequence entry.
  Window.ExcludeBtnClick();
  EXPECT_EQ(Joined(Window.DstList()), "XY");
  EXPECT_EQ(SelectedNames(Window.DstList()), "X");
  EXPECT_EQ(Focused(Window.DstList()), "X");
  EXPECT_EQ(View.Log, TNames{"focus dst"});
  // On empty lists: include all and exclude all only give their list the focus.
  Window.ExcAllBtnClick();
  View.Log.clear();
  Window.ExcAllBtnClick();
  Window.TopBtnClick();
  Window.UpBtnClick();
  Window.IncludeBtnClick();
  // The four commands produce only two focus requests, and nothing is scrolled.
  EXPECT_EQ(View.Log, (TNames{"focus dst", "focus dst"}));
  // The first two flags match the source having entries and the last two match the sequence, as
  // here with only the source filled and below with only the sequence filled.
  EXPECT_EQ(View.Buttons, (TMoveButtons{true, true, false, false}));
  Window.List(TListSide::Source).SelectAll();
  Window.IncAllBtnClick();
  View.Log.clear();
  // With the source now empty, a second include all only focuses the source.
  Window.IncAllBtnClick();
  EXPECT_EQ(View.Log, TNames{"focus src"});
  EXPECT_EQ(View.Buttons, (TMoveButtons{false, false, true, true}));
}

TEST_F(EditingCommandsTest, PicturesMovedBackTakeTheirSortedPlacesAndAllMovesEmptyTheList) {
  // e and c leave the sequence and take their sorted places among b, d and f, giving bcdef. A, now
  // at row 0 where e was, is selected.
  Fill(TListSide::Source, "bdf");
  Fill(TListSide::Sequence, "eAca", "ec");
  Window.ExcludeBtnClick();
  EXPECT_EQ(Joined(Window.SrcList()), "bcdef");
  EXPECT_EQ(Joined(Window.DstList()), "Aa");
  EXPECT_EQ(SelectedNames(Window.DstList()), "A") << "the entry at the first moved one's former index";
  EXPECT_EQ(SelectedNames(Window.SrcList()), "");
  Window.ExcAllBtnClick();
  // Exclude all brings A and a back by the same name rule, which puts A before a here.
  EXPECT_EQ(Joined(Window.SrcList()), "Aabcdef");
  EXPECT_EQ(Window.DstList().Count(), 0u);
  EXPECT_EQ(View.Log.back(), "focus dst");
  View.Log.clear();
  Window.IncAllBtnClick();
  EXPECT_EQ(Window.SrcList().Count(), 0u);
  EXPECT_EQ(Joined(Window.DstList()), "Aabcdef");
  // Including all seven entries scrolls to the last row, 6, then to the first arrival, 0, and then
  // focuses the source. Nothing arrives selected.
  EXPECT_EQ(View.Log, (TNames{"scroll dst 6", "scroll dst 0", "focus src"}));
  EXPECT_EQ(SelectedNames(Window.DstList()), "");
}

// Names longer than a string holds in itself: a sort key moved onto itself is emptied, and the
// rows before the first moved one then no longer place arrivals.
TEST_F(EditingCommandsTest, TheSourceStaysSortedByNameWhenScatteredRowsLeaveAndComeBack) {
  for (const char* name : {"berge-im-herbst.bmp", "dorf-im-schnee.bmp", "felder-im-mai.bmp", "hafen-bei-nacht.bmp",
                           "kirche-am-see.bmp"})
    Add(Window, TListSide::Source, name);
  Add(Window, TListSide::Sequence, "citadelle-im-nebel.bmp");
  // Rows 2 and 4 are felder-im-mai.bmp and kirche-am-see.bmp, so the source keeps rows 0, 1 and 3.
  Window.List(TListSide::Source).SetSelected(2, true);
  Window.List(TListSide::Source).SetSelected(4, true);
  Window.IncludeBtnClick();
  EXPECT_EQ(test::Names(Window.SrcList()), (TNames{"berge-im-herbst.bmp", "dorf-im-schnee.bmp", "hafen-bei-nacht.bmp"}));
  // One of the two back, then the sequence's own picture, whose place lies before the first row
  // that left.
  for (const char* name : {"kirche-am-see.bmp", "citadelle-im-nebel.bmp"}) {
    const TNames names = test::Names(Window.DstList());
    // A name that is not found gives a row equal to the size, which the assertion stops on before
    // the selection loop.
    const auto row = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    ASSERT_LT(row, names.size()) << name;
    // Exactly the found row is selected and every other row is cleared, so each exclude moves one
    // picture.
    for (std::size_t r = 0; r < names.size(); ++r)
      Window.List(TListSide::Sequence).SetSelected(r, r == row);
    Window.ExcludeBtnClick();
  }
  // kirche returns after hafen, and citadelle lands between berge and dorf, before the place where
  // the first row left. Only felder-im-mai.bmp stays in the sequence.
  EXPECT_EQ(test::Names(Window.SrcList()), (TNames{"berge-im-herbst.bmp", "citadelle-im-nebel.bmp", "dorf-im-schnee.bmp",
                                                 "hafen-bei-nacht.bmp", "kirche-am-see.bmp"}));
  EXPECT_EQ(test::Names(Window.DstList()), TNames{"felder-im-mai.bmp"});
}

TEST_F(EditingCommandsTest, ReorderCommandsScrollToTheMovedEntriesAndFocusTheSequence) {
  Fill(TListSide::Sequence, "ABCDE", "BD");
  // Top gives BDACE and scrolls to 0. Down moves the B and D run past A to give ABDCE and scrolls
  // to 2. Up restores BDACE and scrolls to 0, and bottom gives ACEBD and scrolls to 4. So a move
  // up scrolls to the first moved row and a move down to the last, and each command then focuses
  // the sequence.
  Window.TopBtnClick();
  Window.DownBtnClick();
  Window.UpBtnClick();
  Window.BottomBtnClick();
  EXPECT_EQ(Joined(Window.DstList()), "ACEBD");
  EXPECT_EQ(View.Log, (TNames{"scroll dst 0", "focus dst", "scroll dst 2", "focus dst", "scroll dst 0", "focus dst",
                              "scroll dst 4", "focus dst"}));
  View.Log.clear();
  // B and D are already at the bottom, so down changes nothing. After selecting all, move to top
  // keeps the order but still scrolls to row 0, and all five entries remain selected.
  Window.DownBtnClick();
  Window.SelectAllDstMenuItemClick();
  Window.MoveTopDstMenuItemClick();
  EXPECT_EQ(View.Log, (TNames{"focus dst", "scroll dst 0", "focus dst"})) << "down at the end moves nothing";
  EXPECT_EQ(SelectedNames(Window.DstList()), "ACEBD");
}

TEST_F(EditingCommandsTest, ModeItemsChangeTheSelectedEntriesAndTheirMarksFollowTheSelection) {
  struct TEdit {
    const char* Before;
    void (TDualListDlg::*Click)();
    const char* After;
  };
  // Each mode has three characters. The first two are the tiling pair, "+-" for tile and "-+" for
  // center; the third is the zoom, "+" on, "-" off, "F" fit and "C" fill; a blank means unset. For
  // example, center on "+- " gives "-+ ", last tile blanks the pair and last zoom blanks the third
  // character, and each item leaves the other group alone.
  const TEdit edits[] = {
      {"-+-", &TDualListDlg::TileDstMenuItemClick, "+--"},      {"+-+", &TDualListDlg::LastTileDstMenuItemClick, "  +"},
      {"  +", &TDualListDlg::ZoomOffDstMenuItemClick, "  -"},    {"   ", &TDualListDlg::ZoomOnDstMenuItemClick, "  +"},
      {"+- ", &TDualListDlg::CenterDstMenuItemClick, "-+ "},     {"-+-", &TDualListDlg::LastZoomDstMenuItemClick, "-+ "},
      {"-+-", &TDualListDlg::FitDstMenuItemClick, "-+F"},        {"+-F", &TDualListDlg::FillDstMenuItemClick, "+-C"},
      {"  C", &TDualListDlg::ZoomOnDstMenuItemClick, "  +"},     {"  F", &TDualListDlg::LastZoomDstMenuItemClick, "   "},
      {"  C", &TDualListDlg::TileDstMenuItemClick, "+-C"},
  };
  for (const TEdit& e : edits) {
    // Each edit adds its own entry m, selects only it and deselects it again afterwards, so every
    // click acts on exactly one entry.
    const std::size_t row = Add(Window, TListSide::Sequence, "m", e.Before);
    Window.List(TListSide::Sequence).SetSelected(row, true);
    (Window.*e.Click)();
    EXPECT_EQ(Window.DstList()[row].Columns[ColMode], e.After) << e.Before;
    Window.List(TListSide::Sequence).SetSelected(row, false);
  }

  struct TMarks {
    std::vector<std::string> Modes;
    TModeChecks Checked;
  };
  // In the first row the tiling "+-" is shared and marks the tile item, while the zoom, blank in
  // one entry and "+" in the other, is mixed and gives the zoom-off mark. In the third row the
  // tiling is mixed and marks nothing, while the shared "+" marks zoom on.
  const TMarks marks[] = {
      {{"+- ", "+-+"}, {true, false, false, false, true, false}},
      {{"-+ "}, {false, true, false, false, false, true}},
      {{"+-+", "-++"}, {false, false, false, true, false, false}},
      {{"  -", "   "}, {false, false, true, false, true, false}},
      {{"  +", "   "}, {false, false, true, false, true, false}},
      {{"+- ", "  -", "-++"}, {false, false, false, false, true, false}},
      {{"-+F", "  F"}, {false, false, false, false, false, false, true, false}},
      {{"+-C"}, {true, false, false, false, false, false, false, true}},
      // Mixed, fit and fill included: zoom off, as for any other mix.
      {{"  F", "  C"}, {false, false, true, false, true, false, false, false}},
      {{"  F", "   "}, {false, false, true, false, true, false, false, false}},
      {{"  C", "  +"}, {false, false, true, false, true, false, false, false}},
  };
  for (const TMarks& m : marks) {
    TEntryList& list = Window.List(TListSide::Sequence);
    // Every earlier row is deselected and each case adds its own new entries, so the marks reflect
    // exactly the case's modes while the list keeps growing.
    for (std::size_t row = 0; row < list.Count(); ++row)
      list.SetSelected(row, false);
    for (const std::string& mode : m.Modes)
      list.SetSelected(Add(Window, TListSide::Sequence, "k", mode), true);
    // Opening the menu both stores the marks in the window and shows them in the view, and the two
    // must agree.
    Window.DstPopupMenuPopup();
    EXPECT_EQ(Window.ModeChecks(), m.Checked) << m.Modes[0] << "...";
    EXPECT_EQ(View.Checks, m.Checked) << m.Modes[0] << "...";
  }
}

TEST_F(EditingCommandsTest, WithNothingSelectedAModeItemOnlyMovesItsGroupsMark) {
  Fill(TListSide::Sequence, "AB");
  Window.List(TListSide::Sequence).SetFocused(0);
  Window.ZoomOnDstMenuItemClick();
  Window.CenterDstMenuItemClick();
  // With nothing selected, the focused row counts for nothing: zoom on and center only set their
  // marks, one in each group, and no mode is written.
  const TModeChecks expected{false, true, false, true, false, false};
  EXPECT_EQ(View.Checks, expected);
  Window.DstPopupMenuPopup();
  EXPECT_EQ(View.Checks, expected) << "opening with nothing selected keeps the marks";
  // The two "last" items clear both groups, leaving all marks off, and both entries keep their
  // blank modes.
  Window.LastZoomDstMenuItemClick();
  Window.LastTileDstMenuItemClick();
  EXPECT_EQ(View.Checks, TModeChecks());
  EXPECT_EQ(Window.DstList()[0].Columns[ColMode], "   ");
  EXPECT_EQ(Window.DstList()[1].Columns[ColMode], "   ");
}

TEST_F(EditingCommandsTest, DragsAreAcceptedFromTheOtherListAndWithinTheSequenceOnlyOverAnEntry) {
  Fill(TListSide::Source, "ab", "a");
  Fill(TListSide::Sequence, "XYZ", "XZ");
  // `other` holds no side and stands for a drag from outside both lists.
  const std::optional<TListSide> src = TListSide::Source, dst = TListSide::Sequence, other;
  EXPECT_TRUE(Window.SrcListDragOver(dst));
  EXPECT_FALSE(Window.SrcListDragOver(src)) << "a drag within the source list";
  EXPECT_FALSE(Window.SrcListDragOver(other));
  // From the source, a drag is accepted anywhere over the sequence, -1 included. From the sequence
  // it is accepted only over rows 0 to 2, since 3 lies past the last row.
  EXPECT_TRUE(Window.DstListDragOver(src, -1));
  EXPECT_TRUE(Window.DstListDragOver(src, 2));
  EXPECT_TRUE(Window.DstListDragOver(dst, 2));
  EXPECT_FALSE(Window.DstListDragOver(dst, -1)) << "over empty space of the sequence";
  EXPECT_FALSE(Window.DstListDragOver(dst, 3));
  EXPECT_FALSE(Window.DstListDragOver(other, 0));
  // With one entry selected in the source and two in the sequence, starting a drag gives the
  // single and the multi cursor.
  EXPECT_EQ(Window.ListStartDrag(TListSide::Source), TDragCursor::Single);
  EXPECT_EQ(Window.ListStartDrag(TListSide::Sequence), TDragCursor::Multi);
}

TEST_F(EditingCommandsTest, ADropWithinTheSequenceSetsTheBlockBeforeTheEntryUnderTheCursor) {
  struct TCase {
    const char* Selected;
    std::ptrdiff_t Onto;
    const char* Expected;
    const char* Scrolled;
  };
  // B dropped onto row 4 leaves ACDE and goes back before E, giving ACDBE and a scroll to its new
  // row 3. AE dropped onto row 2 sets the block before C, giving BAECD and a scroll to row 1, the
  // block's first row. A drop over B itself, or over the entry just after it, keeps the order but
  // still scrolls. With nothing selected, or over empty space, nothing happens and nothing is
  // logged.
  const TCase cases[] = {
      {"B", 4, "ACDBE", "scroll dst 3"}, {"E", 1, "AEBCD", "scroll dst 1"}, {"B", 2, "ABCDE", "scroll dst 1"},
      {"B", 1, "ABCDE", "scroll dst 1"}, {"", 2, "ABCDE", ""},              {"BD", 0, "BDACE", "scroll dst 0"},
      {"BD", 3, "ABDCE", "scroll dst 1"}, {"AE", 2, "BAECD", "scroll dst 1"}, {"BD", -1, "ABCDE", ""},
  };
  for (const TCase& c : cases) {
    TDualListDlg window{TSetupEnv{Rooted, Files, Paths, Locale}, TLanguage::German};
    TRecordingView view;
    // Only SetView is called, without Open's column click, so the log starts empty and holds just
    // what the drop requests.
    window.SetView(view);
    Fill(window, TListSide::Sequence, "ABCDE", c.Selected);
    // The focus goes on B at row 1, which several cases move.
    window.List(TListSide::Sequence).SetFocused(1);
    window.DstListDragDrop(TListSide::Sequence, c.Onto);
    const std::string what = std::string(c.Selected) + " onto " + std::to_string(c.Onto);
    EXPECT_EQ(Joined(window.DstList()), c.Expected) << what;
    std::string selected = SelectedNames(window.DstList());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, c.Selected) << what;
    EXPECT_EQ(view.Log, *c.Scrolled ? TNames{c.Scrolled} : TNames{}) << what;
    // When a block of two is dropped over a row, the focus must end on no row or on an unselected
    // one.
    if (std::string_view(c.Selected).size() > 1 && c.Onto >= 0) {
      EXPECT_TRUE(window.DstList().FocusedRow() == NoRow || !window.DstList().Selected(window.DstList().FocusedRow()))
          << "none of the dropped entries is focused, " << what;
    }
  }
}

TEST_F(EditingCommandsTest, ADropBetweenTheListsMovesTheSelectionWithoutTouchingFocusOrScrolling) {
  Fill(TListSide::Source, "bdf", "bf");
  Fill(TListSide::Sequence, "XYZ", "Y");
  Window.List(TListSide::Sequence).SetFocused(1);
  // b and f land at the top as a block and arrive unselected, while Y keeps its selection and the
  // focus. A drop between the lists neither scrolls nor focuses, as the empty log at the end
  // shows.
  Window.DstListDragDrop(TListSide::Source, 0);
  EXPECT_EQ(Joined(Window.DstList()), "bfXYZ");
  EXPECT_EQ(SelectedNames(Window.DstList()), "Y");
  EXPECT_EQ(Focused(Window.DstList()), "Y");
  // d is all that is left in the source, so selecting all and dropping over empty space appends
  // it.
  Window.List(TListSide::Source).SelectAll();
  Window.DstListDragDrop(TListSide::Source, -1);
  EXPECT_EQ(Joined(Window.DstList()), "bfXYZd");
  Window.DstListDragDrop(TListSide::Sequence, -1);
  EXPECT_EQ(Joined(Window.DstList()), "bfXYZd") << "refused over empty space";
  // Y, the sequence's only selected entry, goes back to the empty source. The next drop, from the
  // source onto itself, changes nothing.
  Window.SrcListDragDrop(TListSide::Sequence, 0);
  EXPECT_EQ(Joined(Window.SrcList()), "Y");
  Window.SrcListDragDrop(TListSide::Source, 0);
  EXPECT_TRUE(View.Log.empty());
  // All four flags are on, since both lists hold entries.
  EXPECT_EQ(View.Buttons, (TMoveButtons{true, true, true, true}));
}

TEST_F(EditingCommandsTest, DoubleClickAndEnterOpenTheSelectedPicturesInListOrder) {
  // D, B and A are selected in that order in the string, but the pictures open in list order, each
  // as the folder column followed by the name.
  Fill(TListSide::Sequence, "ABCD", "DBA");
  Window.ListViewDblClick(TListSide::Sequence);
  EXPECT_EQ(View.Opened, (TNames{"C:\\p\\A", "C:\\p\\B", "C:\\p\\D"}));
  View.Opened.clear();
  // 'A' is not a command key and the source has no entries, so neither call opens anything. Enter
  // then opens the one selected source picture.
  Window.ListViewKeyDown(TListSide::Sequence, 'A');
  Window.ListViewDblClick(TListSide::Source);
  EXPECT_TRUE(View.Opened.empty());
  Fill(TListSide::Source, "s", "s");
  Window.ListViewKeyDown(TListSide::Source, TDualListDlg::EnterKey);
  EXPECT_EQ(View.Opened, TNames{"C:\\p\\s"});
}

} // namespace
} // namespace valtura
