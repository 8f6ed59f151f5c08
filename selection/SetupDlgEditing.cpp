// The selection window's editing commands: moving pictures between and within the lists, their
// display modes, drag and drop, opening them, and saving the sequence on OK.

#include "selection/ListEditing.h"
#include "selection/SequenceSave.h"
#include "selection/SetupDlg.h"

namespace valtura {

void TDualListDlg::SetItem(TListSide side, std::ptrdiff_t index) {
  TEntryList& list = List(side);
  if (View)
    View->FocusList(side);
  // An empty list selects nothing, but the focus and the buttons are still updated.
  if (list.Count() > 0) {
    const auto last = static_cast<std::ptrdiff_t>(list.Count()) - 1;
    // Clamps the index: -1 picks row 0, and 7 in a list of 3 picks row 2.
    const auto row = static_cast<std::size_t>(index < 0 ? 0 : index > last ? last : index);
    list.SetSelected(row, true);
    list.SetFocused(row);
  }
  SetButtons();
}

void TDualListDlg::IncludeBtnClick() {
  // Taken before the move, so that SetItem afterwards selects the entry that comes to stand at
  // this row, or the last one when the list became shorter than that.
  const std::ptrdiff_t first = GetFirstSelection(SourceRows);
  if (first < 0)
    return;
  // The row the first moved entry takes, since MoveSelected appends at the old count.
  const std::size_t appendedAt = SequenceRows.Count();
  MoveSelected(SourceRows, SequenceRows, static_cast<std::ptrdiff_t>(appendedAt));
  SetItem(TListSide::Source, first);
  // The end of the sequence first, so that the first new picture comes to stand low in the view
  // with as many of the others below it as fit.
  if (View) {
    View->ScrollToRow(TListSide::Sequence, SequenceRows.Count() - 1);
    View->ScrollToRow(TListSide::Sequence, appendedAt);
  }
}

void TDualListDlg::ExcludeBtnClick() {
  // There is no early return: with nothing selected, MoveSelected moves nothing and SetItem gets
  // -1, which selects row 0 when the sequence has one.
  const std::ptrdiff_t first = GetFirstSelection(SequenceRows);
  MoveSelected(SequenceRows, SourceRows, static_cast<std::ptrdiff_t>(SourceRows.Count()));
  SetItem(TListSide::Sequence, first);
}

void TDualListDlg::IncAllBtnClick() {
  const std::size_t moved = TransferAll(SourceRows, SequenceRows);
  if (moved > 0 && View) {
    View->ScrollToRow(TListSide::Sequence, SequenceRows.Count() - 1);
    // The first appended row: a sequence that holds 10 entries after 4 arrived scrolls to row 6.
    View->ScrollToRow(TListSide::Sequence, SequenceRows.Count() - moved);
  }
  // SetItem also refreshes the buttons after the transfer.
  SetItem(TListSide::Source, 0);
}

void TDualListDlg::ExcAllBtnClick() {
  TransferAll(SequenceRows, SourceRows);
  SetItem(TListSide::Sequence, 0);
}

void TDualListDlg::TopBtnClick() {
  // With nothing selected, the sequence list is not given the focus, unlike with Up, Down and
  // Bottom.
  if (GetFirstSelection(SequenceRows) < 0)
    return;
  MoveSelectedToTop(SequenceRows);
  if (View) {
    View->ScrollToRow(TListSide::Sequence, 0);
    View->FocusList(TListSide::Sequence);
  }
}

void TDualListDlg::UpBtnClick() {
  if (MoveSelectedUp(SequenceRows) && View)
    View->ScrollToRow(TListSide::Sequence, SequenceRows.FirstSelected());
  if (View)
    View->FocusList(TListSide::Sequence);
}

void TDualListDlg::DownBtnClick() {
  if (MoveSelectedDown(SequenceRows) && View)
    View->ScrollToRow(TListSide::Sequence, SequenceRows.LastSelected());
  if (View)
    View->FocusList(TListSide::Sequence);
}

void TDualListDlg::BottomBtnClick() {
  if (GetLastSelection(SequenceRows) >= 0) {
    MoveSelectedToBottom(SequenceRows);
    if (View)
      View->ScrollToRow(TListSide::Sequence, SequenceRows.LastSelected());
  }
  if (View)
    View->FocusList(TListSide::Sequence);
}

void TDualListDlg::SelectAllSrcMenuItemClick() { SourceRows.SelectAll(); }

void TDualListDlg::SelectAllDstMenuItemClick() { SequenceRows.SelectAll(); }

void TDualListDlg::ListViewDblClick(TListSide side) {
  if (!View)
    return;
  const TEntryList& list = List(side);
  // Only runs with a view; the paths go out in the selection's row order.
  for (const std::size_t row : list.SelectedRows())
    View->OpenPicture(list[row].FullPath());
}

void TDualListDlg::ListViewKeyDown(TListSide side, int key) {
  if (key == EnterKey)
    ListViewDblClick(side);
}

void TDualListDlg::ChooseTiling(TTileChoice choice) {
  // The menu's check marks change and are shown before the modes of the selected entries are set.
  CheckTiling(Checks, choice);
  if (View)
    View->ShowModeChecks(Checks);
  SetSelectedTiling(Lists.Entries, SequenceRows, choice);
}

void TDualListDlg::ChooseZoom(TZoomChoice choice) {
  CheckZoom(Checks, choice);
  if (View)
    View->ShowModeChecks(Checks);
  SetSelectedZoom(Lists.Entries, SequenceRows, choice);
}

// Each case returns its handler's void result, so no case falls through.
void TDualListDlg::MenuItemClick(TMenuCommand command) {
  switch (command) {
  case TMenuCommand::SelectAllSrc:
    return SelectAllSrcMenuItemClick();
  case TMenuCommand::MoveRightSrc:
    return MoveRightSrcMenuItemClick();
  case TMenuCommand::MoveAllRightSrc:
    return MoveAllRightSrcMenuItemClick();
  case TMenuCommand::TileDst:
    return TileDstMenuItemClick();
  case TMenuCommand::CenterDst:
    return CenterDstMenuItemClick();
  case TMenuCommand::LastTileDst:
    return LastTileDstMenuItemClick();
  case TMenuCommand::ZoomOnDst:
    return ZoomOnDstMenuItemClick();
  case TMenuCommand::ZoomOffDst:
    return ZoomOffDstMenuItemClick();
  case TMenuCommand::LastZoomDst:
    return LastZoomDstMenuItemClick();
  case TMenuCommand::FitDst:
    return FitDstMenuItemClick();
  case TMenuCommand::FillDst:
    return FillDstMenuItemClick();
  case TMenuCommand::SelectAllDst:
    return SelectAllDstMenuItemClick();
  case TMenuCommand::MoveTopDst:
    return MoveTopDstMenuItemClick();
  case TMenuCommand::MoveBottomDst:
    return MoveBottomDstMenuItemClick();
  case TMenuCommand::MoveLeftDst:
    return MoveLeftDstMenuItemClick();
  case TMenuCommand::MoveAllLeftDst:
    return MoveAllLeftDstMenuItemClick();
  }
}

void TDualListDlg::DstPopupMenuPopup() {
  // Recomputed from the current selection each time the menu opens, starting from the marks the
  // last opening left.
  Checks = ChecksForSelection(Checks, SequenceRows);
  if (View)
    View->ShowModeChecks(Checks);
}

TDragCursor TDualListDlg::ListStartDrag(TListSide side) const {
  const TEntryList& list = side == TListSide::Source ? SourceRows : SequenceRows;
  // No selected entry or one drags with the single cursor; two or more drag with the multiple one.
  return list.SelectedCount() < 2 ? TDragCursor::Single : TDragCursor::Multi;
}

// The source list accepts only drags that come from the sequence list.
bool TDualListDlg::SrcListDragOver(std::optional<TListSide> origin) const { return origin == TListSide::Sequence; }

bool TDualListDlg::DstListDragOver(std::optional<TListSide> origin, std::ptrdiff_t row) const {
  // A drag from the source list is accepted over any row, -1 included; a drag within the sequence
  // list needs an entry under the cursor.
  if (origin == TListSide::Source)
    return true;
  return origin == TListSide::Sequence && row >= 0 && static_cast<std::size_t>(row) < SequenceRows.Count();
}

void TDualListDlg::SrcListDragDrop(std::optional<TListSide> origin, std::ptrdiff_t row) {
  if (!SrcListDragOver(origin))
    return;
  // A row of -1 appends, as MoveSelected does with any negative position.
  MoveSelected(SequenceRows, SourceRows, row);
  SetButtons();
}

void TDualListDlg::DstListDragDrop(std::optional<TListSide> origin, std::ptrdiff_t row) {
  if (!DstListDragOver(origin, row))
    return;
  if (origin == TListSide::Source) {
    // Dropped over empty space (-1), the entries are appended to the sequence.
    MoveSelected(SourceRows, SequenceRows, row);
    SetButtons();
    return;
  }
  if (SequenceRows.SelectedCount() < 2) {
    const std::ptrdiff_t from = GetFirstSelection(SequenceRows);
    if (from < 0)
      return;
    // Dropped on an entry below it, it stands before that entry, whose index drops by one when
    // the dragged one leaves its place.
    const std::ptrdiff_t to = row > from ? row - 1 : row;
    // Dropped on the entry just below it (from 2, row 3), the result is to = 2 = from, so MoveItem
    // does nothing and the entry keeps its place; from 1 onto row 4 moves it to 3.
    MoveItem(SequenceRows, from, to);
    // Selected again, because MoveItem cleared its flag.
    SequenceRows.SetSelected(static_cast<std::size_t>(to), true);
    if (View)
      View->ScrollToRow(TListSide::Sequence, static_cast<std::size_t>(to));
    return;
  }
  // Two or more selected entries move as one block before the target row.
  const std::ptrdiff_t at = DropSelectedBefore(SequenceRows, row);
  if (at >= 0 && View)
    View->ScrollToRow(TListSide::Sequence, static_cast<std::size_t>(at));
}

void TDualListDlg::OKBtnClick() {
  // A failed write is shown and the window keeps the edits, so that the user can try again or
  // cancel knowingly instead of losing them without a word.
  const TResult<void> saved =
      WriteSequenceList(Env.Store, Env.Paths, layout::SequenceKey, layout::SettingsKey, SequenceRows, RandomOrder);
  if (!saved) {
    if (View)
      View->ShowSaveError(SaveTexts->Title, std::string(SaveTexts->NotSaved) + "\n\n" + saved.Message());
    return;
  }
  if (View)
    View->CloseWindow();
}

} // namespace valtura
