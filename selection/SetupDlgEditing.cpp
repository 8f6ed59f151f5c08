// The selection window's editing commands: moving pictures between and within the lists, their
// display modes, drag and drop, opening them, and saving the sequence on OK.

#include "selection/ListEditing.h"
#include "selection/SequenceSave.h"
#include "selection/SetupDlg.h"

namespace valtura {

void TDualListDlg::SetItem(TListSide side, std::ptrdiff_t index) {
  TEntryList& list = ListOf(side);
  if (View)
    View->FocusList(side);
  if (list.Count() > 0) {
    const auto last = static_cast<std::ptrdiff_t>(list.Count()) - 1;
    const auto row = static_cast<std::size_t>(index < 0 ? 0 : index > last ? last : index);
    list.SetSelected(row, true);
    list.SetFocused(row);
  }
  SetButtons();
}

void TDualListDlg::IncludeBtnClick() {
  const std::ptrdiff_t first = GetFirstSelection(SrcList);
  if (first < 0)
    return;
  const std::size_t appendedAt = DstList.Count();
  MoveSelected(SrcList, DstList, static_cast<std::ptrdiff_t>(appendedAt));
  SetItem(TListSide::Source, first);
  // The end of the sequence first, so that the first new picture comes to stand low in the view
  // with as many of the others below it as fit.
  if (View) {
    View->ScrollToRow(TListSide::Sequence, DstList.Count() - 1);
    View->ScrollToRow(TListSide::Sequence, appendedAt);
  }
}

void TDualListDlg::ExcludeBtnClick() {
  const std::ptrdiff_t first = GetFirstSelection(DstList);
  MoveSelected(DstList, SrcList, static_cast<std::ptrdiff_t>(SrcList.Count()));
  SetItem(TListSide::Sequence, first);
}

void TDualListDlg::IncAllBtnClick() {
  const std::size_t moved = TransferAll(SrcList, DstList);
  if (moved > 0 && View) {
    View->ScrollToRow(TListSide::Sequence, DstList.Count() - 1);
    View->ScrollToRow(TListSide::Sequence, DstList.Count() - moved);
  }
  SetItem(TListSide::Source, 0);
}

void TDualListDlg::ExcAllBtnClick() {
  TransferAll(DstList, SrcList);
  SetItem(TListSide::Sequence, 0);
}

void TDualListDlg::TopBtnClick() {
  if (GetFirstSelection(DstList) < 0)
    return;
  MoveSelectedToTop(DstList);
  if (View) {
    View->ScrollToRow(TListSide::Sequence, 0);
    View->FocusList(TListSide::Sequence);
  }
}

void TDualListDlg::UpBtnClick() {
  if (MoveSelectedUp(DstList) && View)
    View->ScrollToRow(TListSide::Sequence, DstList.FirstSelected());
  if (View)
    View->FocusList(TListSide::Sequence);
}

void TDualListDlg::DownBtnClick() {
  if (MoveSelectedDown(DstList) && View)
    View->ScrollToRow(TListSide::Sequence, DstList.LastSelected());
  if (View)
    View->FocusList(TListSide::Sequence);
}

void TDualListDlg::BottomBtnClick() {
  if (GetLastSelection(DstList) >= 0) {
    MoveSelectedToBottom(DstList);
    if (View)
      View->ScrollToRow(TListSide::Sequence, DstList.LastSelected());
  }
  if (View)
    View->FocusList(TListSide::Sequence);
}

void TDualListDlg::SelectAllSrcMenuItemClick() { SrcList.SelectAll(); }

void TDualListDlg::SelectAllDstMenuItemClick() { DstList.SelectAll(); }

void TDualListDlg::ListViewDblClick(TListSide side) {
  if (!View)
    return;
  const TEntryList& list = ListOf(side);
  for (const std::size_t row : list.SelectedRows())
    View->OpenPicture(list[row].FullPath());
}

void TDualListDlg::ListViewKeyDown(TListSide side, int key) {
  if (key == EnterKey)
    ListViewDblClick(side);
}

void TDualListDlg::ChooseTiling(TTileChoice choice) {
  CheckTiling(ModeChecks, choice);
  if (View)
    View->ShowModeChecks(ModeChecks);
  SetSelectedTiling(Catalogue.Entries, DstList, choice);
}

void TDualListDlg::ChooseZoom(TZoomChoice choice) {
  CheckZoom(ModeChecks, choice);
  if (View)
    View->ShowModeChecks(ModeChecks);
  SetSelectedZoom(Catalogue.Entries, DstList, choice);
}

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
  ModeChecks = ChecksForSelection(ModeChecks, DstList);
  if (View)
    View->ShowModeChecks(ModeChecks);
}

TDragCursor TDualListDlg::ListStartDrag(TListSide side) const {
  const TEntryList& list = side == TListSide::Source ? SrcList : DstList;
  return list.SelectedCount() < 2 ? TDragCursor::Single : TDragCursor::Multi;
}

bool TDualListDlg::SrcListDragOver(std::optional<TListSide> origin) const { return origin == TListSide::Sequence; }

bool TDualListDlg::DstListDragOver(std::optional<TListSide> origin, std::ptrdiff_t row) const {
  if (origin == TListSide::Source)
    return true;
  return origin == TListSide::Sequence && row >= 0 && static_cast<std::size_t>(row) < DstList.Count();
}

void TDualListDlg::SrcListDragDrop(std::optional<TListSide> origin, std::ptrdiff_t row) {
  if (!SrcListDragOver(origin))
    return;
  MoveSelected(DstList, SrcList, row);
  SetButtons();
}

void TDualListDlg::DstListDragDrop(std::optional<TListSide> origin, std::ptrdiff_t row) {
  if (!DstListDragOver(origin, row))
    return;
  if (origin == TListSide::Source) {
    MoveSelected(SrcList, DstList, row);
    SetButtons();
    return;
  }
  if (DstList.SelectedCount() < 2) {
    const std::ptrdiff_t from = GetFirstSelection(DstList);
    if (from < 0)
      return;
    // Dropped on an entry below it, it stands before that entry, whose index drops by one when
    // the dragged one leaves its place.
    const std::ptrdiff_t to = row > from ? row - 1 : row;
    MoveItem(DstList, from, to);
    DstList.SetSelected(static_cast<std::size_t>(to), true);
    if (View)
      View->ScrollToRow(TListSide::Sequence, static_cast<std::size_t>(to));
    return;
  }
  const std::ptrdiff_t at = DropSelectedBefore(DstList, row);
  if (at >= 0 && View)
    View->ScrollToRow(TListSide::Sequence, static_cast<std::size_t>(at));
}

void TDualListDlg::OKBtnClick() {
  // A failed write is shown and the window keeps the edits, so that the user can try again or
  // cancel knowingly instead of losing them without a word.
  const std::optional<std::string> failure =
      WriteSequenceList(Env.Store, Env.Paths, Catalogue.SequenceKeyPath, SettingsKeyPath, DstList, RandomSequence);
  if (failure) {
    if (View)
      View->ShowSaveError(SaveTexts->Title, std::string(SaveTexts->NotSaved) + "\n\n" + *failure);
    return;
  }
  if (View)
    View->CloseWindow();
}

} // namespace valtura
