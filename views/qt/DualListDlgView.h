#pragma once
// The image selection window in Qt: the controls of the window, placed where the presenter's
// layout says, showing the presenter's state and handing every act of the user to it.

#include "selection/SetupDlg.h"
#include "views/qt/EntryListModel.h"

#include <QDialog>

#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeView;

namespace valtura {

class TDualListDlgView final : public QDialog, public IDualListDlgView, public IImageReadView {
  Q_OBJECT

public:
  // Builds the window, binds it to `presenter` and runs its creation handler.
  explicit TDualListDlgView(TDualListDlg& presenter, QWidget* parent = nullptr);
  ~TDualListDlgView() override;

  // The controls by their names, for the wiring tests.
  QTreeView* SrcList = nullptr;
  QTreeView* DstList = nullptr;
  QLabel* SrcLabel = nullptr;
  QLabel* DstLabel = nullptr;
  QWidget* BottomPanel = nullptr;
  QWidget* ButtonPanel = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* ConfigButton = nullptr;
  QCheckBox* RandomSequenceCheckBox = nullptr;
  QWidget* LeftRightButtonPanel = nullptr;
  QWidget* UpDownButtonPanel = nullptr;
  QToolButton* IncludeBtn = nullptr;
  QToolButton* IncAllBtn = nullptr;
  QToolButton* ExcludeBtn = nullptr;
  QToolButton* ExcAllBtn = nullptr;
  QToolButton* TopBtn = nullptr;
  QToolButton* UpBtn = nullptr;
  QToolButton* DownBtn = nullptr;
  QToolButton* BottomBtn = nullptr;
  QMenu* SrcPopupMenu = nullptr;
  QMenu* DstPopupMenu = nullptr;
  TEntryListModel* SrcModel = nullptr;
  TEntryListModel* DstModel = nullptr;
  // The popup menus' items in the order of PopupMenuOf.
  std::vector<QAction*> SrcMenuItems;
  std::vector<QAction*> DstMenuItems;

  // IDualListDlgView
  void ApplyTexts(const TDualListDialogLanguage& texts) override;
  TSize ClientSize() const override;
  void SetClientSize(TSize size) override;
  void SetMinimumClientSize(TSize size) override;
  void PlaceControls(const TDualListLayout& layout) override;
  void ShowRandomSequence(bool checked) override;
  void ShowMoveButtons(const TMoveButtons& buttons) override;
  void ShowThumbnailSize(TSize size) override;
  void ShowSortColumn(TListSide side, int column) override;
  void ProcessPendingMessages() override;
  void CloseWindow() override;
  void FocusList(TListSide side) override;
  void ScrollToRow(TListSide side, std::size_t row) override;
  void OpenPicture(const std::string& path) override;
  void ShowModeChecks(const TModeChecks& checks) override;
  void ShowSaveError(std::string_view title, const std::string& message) override;
  void ShowSourceListHint(const std::string& hint) override;

  // IImageReadView: the reader's results come on its thread and reach the presenter as queued
  // calls; Qt drops those still queued when the window goes.
  void ThumbnailRead(TReadThumbnail thumbnail) override;
  void ImageReadEnded() override;
  double PixelRatio() const override;
  void ShowImageReadBusy(bool busy) override;
  void ScrollListsToTop() override;
  void ShowImageList(const TImageList& images) override;

  // Escape, the cancel button and the close box all come here.
  void reject() override;
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTreeView* MakeList(TEntryListModel* model, QMenu* menu, TListSide side);
  // Fills `menu` with the items of the side's popup menu, their shortcuts and radio groups.
  void BuildMenu(QMenu* menu, TListSide side, std::vector<QAction*>& items);
  void BindSelection(QTreeView* view, TEntryListModel* model);
  void CentreOnScreen();
  // Binds the buttons, menu items, keys, double clicks and drags of the editing commands.
  void BindEditing();
  QTreeView* ListOf(TListSide side) const { return side == TListSide::Source ? SrcList : DstList; }

  TDualListDlg& Presenter;
  bool Shown = false;
  // While the view copies a selection the core made, its own reports are not sent back.
  bool CopyingSelection = false;
};

} // namespace valtura
