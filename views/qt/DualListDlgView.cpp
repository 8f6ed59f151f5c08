/*
 * The Qt window of the two-list dialog: a source list and a sequence list of pictures, buttons
 * that move entries between them and reorder the sequence, a popup menu for each list, and the
 * bottom buttons. The constructor builds and names every control, wires it to the TDualListDlg
 * presenter, registers itself as the presenter's view and image-read view, places the controls by
 * the presenter's layout and then runs FormCreate. From then on the presenter drives the window
 * through the Show, Scroll and Focus calls. Selection lives in the core lists and is copied both
 * ways, with CopyingSelection keeping a copy from being reported back. Thumbnail results are
 * queued onto the window's thread before they reach the presenter.
 */
#include "views/qt/DualListDlgView.h"

#include "views/qt/ControlTexts.h"
#include "views/qt/EntryListView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

namespace valtura {

namespace {

// The widths of the seven columns; they do not change with the window.
constexpr int ColumnWidths[] = {140, 70, 45, 65, 60, 85, 40};

// Top and Up point upwards; Down and Bottom point downwards.
enum class TGlyph { Top, Up, Down, Bottom };

// The reorder buttons' pictures: an arrow, with a bar for "to the beginning" and "to the end",
// in the button text's colour, drawn for the screen's pixel ratio so they stay sharp when scaled.
QIcon GlyphIcon(TGlyph glyph, const QColor& colour, qreal ratio) {
  constexpr int Side = 16;
  // The pixmap has Side times ratio device pixels, but once the ratio is set it is painted in 16
  // by 16 logical units. For example, a ratio of 2 gives a 32 by 32 pixmap drawn with the same
  // coordinates.
  QPixmap pixmap(QSize(Side, Side) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const bool up = glyph == TGlyph::Top || glyph == TGlyph::Up;
  // An up arrow has its tip at y 4 and its base at 11; a down arrow has its tip at 12 and its base
  // at 5. That leaves room for the bar of Top at 1.5 to 3.5 and of Bottom at 12.5 to 14.5.
  const qreal tip = up ? 4 : 12, base = up ? 11 : 5;
  QPainterPath arrow;
  arrow.moveTo(8, tip);
  arrow.lineTo(2.5, base);
  arrow.lineTo(13.5, base);
  arrow.closeSubpath();
  painter.drawPath(arrow);
  if (glyph == TGlyph::Top)
    painter.drawRect(QRectF(2.5, 1.5, 11, 2));
  if (glyph == TGlyph::Bottom)
    painter.drawRect(QRectF(2.5, 12.5, 11, 2));
  painter.end();
  return QIcon(pixmap);
}

// TRect holds left, top, width and height, in the order QRect's constructor takes them.
QRect Rect(const TRect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

} // namespace

// The order of the steps below matters. Models and lists exist before the labels take them as
// buddies and before BindSelection. The menus are built before BindEditing connects their items by
// index. The presenter is bound only once every control exists, so FormCreate can reach any of
// them.
TDualListDlgView::TDualListDlgView(TDualListDlg& presenter, QWidget* parent) : QDialog(parent), Presenter(presenter) {
  setObjectName("DualListDlg");
  // A main window of its own: minimise and maximise like any other, and no help button in the title.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);

  SrcLabel = new QLabel(this);
  DstLabel = new QLabel(this);
  SrcPopupMenu = new QMenu(this);
  DstPopupMenu = new QMenu(this);
  // Each model shows the presenter's core list for its side.
  SrcModel = new TEntryListModel(presenter.List(TListSide::Source), this);
  DstModel = new TEntryListModel(presenter.List(TListSide::Sequence), this);
  SrcList = MakeList(SrcModel, SrcPopupMenu, TListSide::Source);
  DstList = MakeList(DstModel, DstPopupMenu, TListSide::Sequence);
  SrcLabel->setBuddy(SrcList);
  DstLabel->setBuddy(DstList);
  // The source list keeps itself sorted and shows by which column.
  SrcList->header()->setSortIndicatorShown(true);

  auto moveButton = [this](QWidget* panel) {
    auto* button = new QToolButton(panel);
    // The list that had the keyboard focus keeps it while a move button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    // Text only; the four reorder buttons are switched to icons just below.
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
  };
  LeftRightButtonPanel = new QWidget(this);
  IncludeBtn = moveButton(LeftRightButtonPanel);
  IncAllBtn = moveButton(LeftRightButtonPanel);
  ExcludeBtn = moveButton(LeftRightButtonPanel);
  ExcAllBtn = moveButton(LeftRightButtonPanel);
  UpDownButtonPanel = new QWidget(this);
  TopBtn = moveButton(UpDownButtonPanel);
  UpBtn = moveButton(UpDownButtonPanel);
  DownBtn = moveButton(UpDownButtonPanel);
  BottomBtn = moveButton(UpDownButtonPanel);
  // The colour is read once, here, from the palette the dialog has at construction.
  const QColor glyphColour = palette().color(QPalette::ButtonText);
  const std::pair<QToolButton*, TGlyph> glyphs[] = {
      {TopBtn, TGlyph::Top}, {UpBtn, TGlyph::Up}, {DownBtn, TGlyph::Down}, {BottomBtn, TGlyph::Bottom}};
  for (const auto& [button, glyph] : glyphs) {
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(GlyphIcon(glyph, glyphColour, devicePixelRatioF()));
  }

  BottomPanel = new QWidget(this);
  ConfigButton = new QPushButton(BottomPanel);
  RandomSequenceCheckBox = new QCheckBox(BottomPanel);
  ButtonPanel = new QWidget(BottomPanel);
  OKBtn = new QPushButton(ButtonPanel);
  CancelBtn = new QPushButton(ButtonPanel);
  HelpBtn = new QPushButton(ButtonPanel);
  // Enter in a list belongs to the list, not to a default button that would close the window.
  for (QPushButton* button : {OKBtn, CancelBtn, HelpBtn, ConfigButton}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  // Each menu's items are stored in PopupMenuOf's order, which BindEditing, ApplyTexts and
  // ShowModeChecks rely on when they match items to specs by index.
  BuildMenu(SrcPopupMenu, TListSide::Source, SrcMenuItems);
  BuildMenu(DstPopupMenu, TListSide::Sequence, DstMenuItems);

  // Each control gets an object name, so it can be found by name, for example with findChild.
  const std::pair<QObject*, const char*> names[] = {
      {SrcLabel, "SrcLabel"}, {DstLabel, "DstLabel"}, {SrcList, "SrcList"}, {DstList, "DstList"},
      {BottomPanel, "BottomPanel"}, {ButtonPanel, "ButtonPanel"}, {OKBtn, "OKBtn"}, {CancelBtn, "CancelBtn"},
      {HelpBtn, "HelpBtn"}, {ConfigButton, "ConfigButton"}, {RandomSequenceCheckBox, "RandomSequenceCheckBox"},
      {LeftRightButtonPanel, "LeftRightButtonPanel"}, {UpDownButtonPanel, "UpDownButtonPanel"},
      {IncludeBtn, "IncludeBtn"}, {IncAllBtn, "IncAllBtn"}, {ExcludeBtn, "ExcludeBtn"}, {ExcAllBtn, "ExcAllBtn"},
      {TopBtn, "TopBtn"}, {UpBtn, "UpBtn"}, {DownBtn, "DownBtn"}, {BottomBtn, "BottomBtn"},
      {SrcPopupMenu, "SrcPopupMenu"}, {DstPopupMenu, "DstPopupMenu"}};
  for (const auto& [object, name] : names)
    object->setObjectName(name);

  // Cancel goes through reject, and so to the presenter's CancelBtnClick, the same way Escape and
  // the close box do.
  connect(CancelBtn, &QPushButton::clicked, this, &TDualListDlgView::reject);
  connect(RandomSequenceCheckBox, &QCheckBox::toggled, this,
          [this](bool checked) { Presenter.RandomSequenceCheckBoxToggled(checked); });
  connect(SrcList->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { Presenter.SrcListColumnClick(column); });
  connect(DstList->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { Presenter.DstListColumnClick(column); });
  BindSelection(SrcList, SrcModel);
  BindSelection(DstList, DstModel);
  BindEditing();

  Presenter.SetView(*this);
  Presenter.SetImageReadView(*this);
  SrcModel->SetImageList(&Presenter.ImageList());
  DstModel->SetImageList(&Presenter.ImageList());
  // The first geometry comes from the presenter's layout; later sizes go to it through FormResize.
  PlaceControls(Presenter.Layout());
  Presenter.FormCreate();
}

// The reader's thread is waited for while the window can still take its calls.
TDualListDlgView::~TDualListDlgView() { Presenter.DetachImageReadView(); }

// Makes one action per entry of PopupMenuOf(side), in order, so items[i] belongs to spec i. All
// entries of one radio group share one exclusive QActionGroup, created at that group's first
// entry.
void TDualListDlgView::BuildMenu(QMenu* menu, TListSide side, std::vector<QAction*>& items) {
  std::vector<std::pair<TRadioGroup, QActionGroup*>> groups;
  for (const TMenuItemSpec& entry : PopupMenuOf(side)) {
    QAction* item = menu->addAction(QString());
    if (entry.CtrlKey != 0)
      item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (entry.CtrlKey - 'A'))));
    if (entry.Group != TRadioGroup::None) {
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == entry.Group; });
      if (group == groups.end()) {
        auto* radio = new QActionGroup(menu);
        radio->setExclusive(true);
        // insert returns an iterator to the new pair, so the next lines use it just like a found
        // group.
        group = groups.insert(groups.end(), {entry.Group, radio});
      }
      item->setCheckable(true);
      group->second->addAction(item);
    }
    items.push_back(item);
    // The separator is not pushed into items, so the indices still match the specs.
    if (entry.SeparatorAfter)
      menu->addSeparator();
  }
}

// A one-level tree view with whole-row selection serves as a multi-column list. The view's own
// sorting is off: clicks on a header go to the presenter, which orders the rows and reports the
// column back through ShowSortColumn.
QTreeView* TDualListDlgView::MakeList(TEntryListModel* model, QMenu* menu, TListSide side) {
  auto* list = new TEntryListView(this, side, this);
  list->setModel(model);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // No edit triggers, so nothing starts in-place editing; double clicks reach the presenter
  // through the event filter instead.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSortingEnabled(false);
  list->setTextElideMode(Qt::ElideRight);
  QHeaderView* header = list->header();
  header->setSectionsClickable(true);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setTextElideMode(Qt::ElideRight);
  // Seven columns, one for each entry of ColumnWidths; the model's column count is not consulted.
  for (int column = 0; column < 7; ++column)
    header->resizeSection(column, ColumnWidths[column]);
  // One menu for the window's lifetime, opened by a right click (which keeps a multi-selection)
  // or the keyboard's menu key.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [list, menu](const QPoint& at) {
    // The position arrives in viewport coordinates, so it is mapped to the screen from the
    // viewport rather than from the list.
    menu->popup(list->viewport()->mapToGlobal(at));
  });
  return list;
}

// Keeps the view's selection and the core list's selection equal in both directions. The user's
// changes go row by row from the selection model to the core. The core's changes come back through
// the model's two callbacks, with CopyingSelection set so that those writes are not sent back to
// the core.
void TDualListDlgView::BindSelection(QTreeView* view, TEntryListModel* model) {
  QItemSelectionModel* selection = view->selectionModel();
  connect(selection, &QItemSelectionModel::selectionChanged, this,
          [this, model](const QItemSelection& selected, const QItemSelection& deselected) {
            if (CopyingSelection)
              return;
            // Ranges span whole rows, so only their top and bottom are read. For example, a range
            // from 3 to 5 reports rows 3, 4 and 5.
            for (const QItemSelectionRange& range : deselected)
              for (int row = range.top(); row <= range.bottom(); ++row)
                model->List().ViewSelected(static_cast<std::size_t>(row), false);
            for (const QItemSelectionRange& range : selected)
              for (int row = range.top(); row <= range.bottom(); ++row)
                model->List().ViewSelected(static_cast<std::size_t>(row), true);
          });
  connect(selection, &QItemSelectionModel::currentRowChanged, this, [this, model](const QModelIndex& current) {
    if (!CopyingSelection)
      model->List().ViewFocused(current.isValid() ? static_cast<std::size_t>(current.row()) : NoRow);
  });
  // A selection of many scattered rows would make the view carry each of its ranges through the
  // change of layout; the core's selection travels with its rows anyway and is copied afterwards.
  model->OnCoreRowsAboutToBeRearranged = [this, view] {
    CopyingSelection = true;
    // Cleared under the flag, so the core is not told that its rows were deselected.
    view->selectionModel()->clearSelection();
    CopyingSelection = false;
  };
  // Rebuilds the view's selection as one range per run of consecutive selected core rows, each
  // spanning columns 0 to 6. For example, selected rows 2, 3, 4 and 9 give two ranges: 2 to 4, and
  // 9 alone.
  model->OnCoreSelectionChanged = [this, view, model] {
    CopyingSelection = true;
    const TEntryList& list = model->List();
    QItemSelection rows;
    for (std::size_t row = 0; row < list.Count(); ++row) {
      if (!list.Selected(row))
        continue;
      std::size_t end = row;
      while (end + 1 < list.Count() && list.Selected(end + 1))
        ++end;
      rows.select(model->index(static_cast<int>(row), 0), model->index(static_cast<int>(end), 6));
      // The loop's ++row then goes on from the row after the run.
      row = end;
    }
    // Cleared first, then selected: comparing an old and a new selection of many ranges in one
    // step costs the product of their sizes.
    view->selectionModel()->clearSelection();
    view->selectionModel()->select(rows, QItemSelectionModel::Select);
    const std::size_t focused = list.FocusedRow();
    view->selectionModel()->setCurrentIndex(
        focused == NoRow ? QModelIndex() : model->index(static_cast<int>(focused), 0), QItemSelectionModel::NoUpdate);
    CopyingSelection = false;
  };
}

void TDualListDlgView::BindEditing() {
  const std::pair<QToolButton*, void (TDualListDlg::*)()> buttons[] = {
      {IncludeBtn, &TDualListDlg::IncludeBtnClick}, {IncAllBtn, &TDualListDlg::IncAllBtnClick},
      {ExcludeBtn, &TDualListDlg::ExcludeBtnClick}, {ExcAllBtn, &TDualListDlg::ExcAllBtnClick},
      {TopBtn, &TDualListDlg::TopBtnClick},         {UpBtn, &TDualListDlg::UpBtnClick},
      {DownBtn, &TDualListDlg::DownBtnClick},       {BottomBtn, &TDualListDlg::BottomBtnClick}};
  for (const auto& [button, handler] : buttons)
    connect(button, &QToolButton::clicked, this, [this, handler = handler] { (Presenter.*handler)(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { Presenter.OKBtnClick(); });

  // items points at the member vector, so the loop does not copy the actions.
  for (auto [side, items] : {std::pair{TListSide::Source, &SrcMenuItems}, std::pair{TListSide::Sequence, &DstMenuItems}}) {
    const auto specs = PopupMenuOf(side);
    for (std::size_t i = 0; i < specs.size(); ++i)
      connect((*items)[i], &QAction::triggered, this,
              [this, command = specs[i].Command] { Presenter.MenuItemClick(command); });
  }
  // The presenter is told each time, just before the sequence menu opens.
  connect(DstPopupMenu, &QMenu::aboutToShow, this, [this] { Presenter.DstPopupMenuPopup(); });
  // Puts the presenter's current mode checks on the sequence menu's radio items.
  ShowModeChecks(Presenter.ModeChecks());

  // A popup menu's shortcuts work from its own list only: Ctrl+R while the source list has the
  // keyboard focus, Ctrl+L while the sequence list has it.
  for (auto [list, items] : {std::pair{SrcList, &SrcMenuItems}, std::pair{DstList, &DstMenuItems}})
    for (QAction* item : *items)
      if (!item->shortcut().isEmpty()) {
        // WidgetShortcut makes the shortcut fire only while that list has the focus. The action is
        // added to the list because a shortcut works only on a widget that holds its action.
        item->setShortcutContext(Qt::WidgetShortcut);
        list->addAction(item);
      }

  for (QTreeView* list : {SrcList, DstList}) {
    // Key presses are watched on the list itself, and double clicks on its viewport, where mouse
    // events arrive.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // The cast holds because MakeList creates every list as a TEntryListView.
    auto* view = static_cast<TEntryListView*>(list);
    const TListSide side = view->Side();
    view->OnStartDrag = [this, side] { return Presenter.ListStartDrag(side); };
    if (side == TListSide::Source) {
      // The source list takes a drop at any place, so the row is not passed on; on the sequence
      // list the row says where the drop lands.
      view->OnDragOver = [this](std::optional<TListSide> origin, int) { return Presenter.SrcListDragOver(origin); };
      view->OnDrop = [this](std::optional<TListSide> origin, int row) { Presenter.SrcListDragDrop(origin, row); };
    } else {
      view->OnDragOver = [this](std::optional<TListSide> origin, int row) {
        return Presenter.DstListDragOver(origin, row);
      };
      view->OnDrop = [this](std::optional<TListSide> origin, int row) { Presenter.DstListDragDrop(origin, row); };
    }
  }
}

// The filter only reports events to the presenter. It returns the base class's answer, so the list
// still gets the key or the double click itself.
bool TDualListDlgView::eventFilter(QObject* watched, QEvent* event) {
  for (QTreeView* list : {SrcList, DstList}) {
    const TListSide side = static_cast<TEntryListView*>(list)->Side();
    if (watched == list && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Enter opens the selected pictures, with any modifier, and then goes on to the list.
      if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Presenter.ListViewKeyDown(side, TDualListDlg::EnterKey);
    }
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      Presenter.ListViewDblClick(side);
  }
  return QDialog::eventFilter(watched, event);
}

// Sets the title, the captions and hints of every control, the column captions of both models, and
// each menu item's text from the spec at its index.
void TDualListDlgView::ApplyTexts(const TDualListDialogLanguage& texts) {
  setWindowTitle(QtText(texts.DualListDlg.Caption));
  ApplyControlTexts({{OKBtn, texts.OKBtn},
              {CancelBtn, texts.CancelBtn},
              {HelpBtn, texts.HelpBtn},
              {ConfigButton, texts.ConfigButton},
              {SrcLabel, texts.SrcLabel},
              {DstLabel, texts.DstLabel},
              {IncludeBtn, texts.IncludeBtn},
              {IncAllBtn, texts.IncAllBtn},
              {ExcludeBtn, texts.ExcludeBtn},
              {ExcAllBtn, texts.ExcAllBtn},
              {TopBtn, texts.TopBtn},
              {UpBtn, texts.UpBtn},
              {DownBtn, texts.DownBtn},
              {BottomBtn, texts.BottomBtn},
              {RandomSequenceCheckBox, texts.RandomSequenceCheckBox}});
  // The lists take only their hints; they are named by their labels, without the closing colon.
  ApplyText(SrcList, texts.SrcList, false);
  ApplyText(DstList, texts.DstList, false);
  SrcList->setAccessibleName(QtText(Presenter.ListName(TListSide::Source)));
  DstList->setAccessibleName(QtText(Presenter.ListName(TListSide::Sequence)));
  QStringList captions;
  for (const std::string_view caption : texts.Columns)
    captions << QtText(caption);
  SrcModel->SetCaptions(captions);
  DstModel->SetCaptions(captions);
  for (auto [side, items] : {std::pair{TListSide::Source, &SrcMenuItems}, std::pair{TListSide::Sequence, &DstMenuItems}}) {
    const auto specs = PopupMenuOf(side);
    for (std::size_t i = 0; i < specs.size(); ++i)
      ApplyText((*items)[i], specs[i].Text(texts));
  }
}

// The dialog's own size, without the window frame.
TSize TDualListDlgView::ClientSize() const { return {width(), height()}; }

void TDualListDlgView::SetClientSize(TSize size) { resize(size.Width, size.Height); }

void TDualListDlgView::SetMinimumClientSize(TSize size) { setMinimumSize(size.Width, size.Height); }

// setGeometry is relative to the parent, so the rects of buttons inside a panel place them within
// that panel.
void TDualListDlgView::PlaceControls(const TDualListLayout& l) {
  const std::pair<QWidget*, const TRect*> places[] = {
      {SrcLabel, &l.SrcLabel},
      {DstLabel, &l.DstLabel},
      {SrcList, &l.SrcList},
      {DstList, &l.DstList},
      {LeftRightButtonPanel, &l.LeftRightButtonPanel},
      {IncludeBtn, &l.IncludeBtn},
      {IncAllBtn, &l.IncAllBtn},
      {ExcludeBtn, &l.ExcludeBtn},
      {ExcAllBtn, &l.ExcAllBtn},
      {UpDownButtonPanel, &l.UpDownButtonPanel},
      {TopBtn, &l.TopBtn},
      {UpBtn, &l.UpBtn},
      {DownBtn, &l.DownBtn},
      {BottomBtn, &l.BottomBtn},
      {BottomPanel, &l.BottomPanel},
      {ConfigButton, &l.ConfigButton},
      {RandomSequenceCheckBox, &l.RandomSequenceCheckBox},
      {ButtonPanel, &l.ButtonPanel},
      {OKBtn, &l.OKBtn},
      {CancelBtn, &l.CancelBtn},
      {HelpBtn, &l.HelpBtn},
  };
  for (const auto& [widget, rect] : places)
    widget->setGeometry(Rect(*rect));
}

// setChecked emits toggled only when the state changes, and the connection in the constructor then
// passes it to RandomSequenceCheckBoxToggled.
void TDualListDlgView::ShowRandomSequence(bool checked) { RandomSequenceCheckBox->setChecked(checked); }

void TDualListDlgView::ShowMoveButtons(const TMoveButtons& buttons) {
  IncludeBtn->setEnabled(buttons.IncludeBtn);
  IncAllBtn->setEnabled(buttons.IncAllBtn);
  ExcludeBtn->setEnabled(buttons.ExcludeBtn);
  ExcAllBtn->setEnabled(buttons.ExcAllBtn);
}

// The model's thumbnail size and the view's icon size are set together, so that rows are laid out
// for the same picture size.
void TDualListDlgView::ShowThumbnailSize(TSize size) {
  const QSize side(size.Width, size.Height);
  for (auto [list, model] : {std::pair{SrcList, SrcModel}, std::pair{DstList, DstModel}}) {
    model->SetThumbnailSize(side);
    list->setIconSize(side);
  }
}

void TDualListDlgView::ShowSortColumn(TListSide side, int column) {
  QHeaderView* header = (side == TListSide::Source ? SrcList : DstList)->header();
  // A negative column hides the indicator. The order shown is always ascending.
  header->setSortIndicatorShown(column >= 0);
  header->setSortIndicator(column, Qt::AscendingOrder);
}

void TDualListDlgView::ProcessPendingMessages() {
  // Draws the window; the user's clicks and keys wait until the lists are filled.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Calls QDialog::reject directly, skipping this class's reject, which would go back to
// CancelBtnClick. done still runs, so FormClose is called.
void TDualListDlgView::CloseWindow() { QDialog::reject(); }

void TDualListDlgView::FocusList(TListSide side) { ListOf(side)->setFocus(Qt::OtherFocusReason); }

void TDualListDlgView::ScrollToRow(TListSide side, std::size_t row) {
  QTreeView* list = ListOf(side);
  // A row at or beyond the model's count is ignored.
  if (row < static_cast<std::size_t>(list->model()->rowCount()))
    list->scrollTo(list->model()->index(static_cast<int>(row), 0), QAbstractItemView::EnsureVisible);
}

void TDualListDlgView::OpenPicture(const std::string& path) {
  // A file URL, so that no name can be taken for an option of the opener; the desktop shows its
  // own message when the file is gone or nothing opens it.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(QString::fromStdString(path))));
}

// specs[i] and DstMenuItems[i] match by index, as BuildMenu made them.
void TDualListDlgView::ShowModeChecks(const TModeChecks& checks) {
  const auto specs = PopupMenuOf(TListSide::Sequence);
  // Unchecked first, so that a radio group may end with none of its items checked.
  for (const bool mark : {false, true})
    for (std::size_t i = 0; i < specs.size(); ++i)
      if (specs[i].Group != TRadioGroup::None && MenuItemChecked(checks, specs[i].Command) == mark)
        DstMenuItems[i]->setChecked(mark);
}

void TDualListDlgView::ShowSaveError(std::string_view title, const std::string& message) {
  QMessageBox::warning(this, QtText(title), QString::fromStdString(message));
}

void TDualListDlgView::ShowSourceListHint(const std::string& hint) {
  static_cast<TEntryListView*>(SrcList)->SetEmptyHint(QString::fromStdString(hint));
}

void TDualListDlgView::ThumbnailRead(TReadThumbnail thumbnail) {
  // May be called off the window's thread. The thumbnail is moved into a queued call, so the
  // presenter gets it on the window's thread, in the order the thumbnails were sent.
  QMetaObject::invokeMethod(
      this, [this, thumbnail = std::move(thumbnail)]() mutable { Presenter.ImageReadThumbnail(std::move(thumbnail)); },
      Qt::QueuedConnection);
}

void TDualListDlgView::ImageReadEnded() {
  // Queued behind any thumbnails already sent, so the presenter sees the end only after the last
  // picture.
  QMetaObject::invokeMethod(this, [this] { Presenter.ImageReadTerminate(); }, Qt::QueuedConnection);
}

double TDualListDlgView::PixelRatio() const { return devicePixelRatioF(); }

void TDualListDlgView::ShowImageReadBusy(bool busy) {
  for (QWidget* widget : {static_cast<QWidget*>(this), SrcList->viewport(), DstList->viewport()}) {
    if (busy)
      widget->setCursor(Qt::BusyCursor);
    else
      widget->unsetCursor();
  }
}

void TDualListDlgView::ScrollListsToTop() {
  SrcList->scrollToTop();
  DstList->scrollToTop();
}

// The argument is not read; the models fetch their thumbnails again from the image list given to
// them in the constructor.
void TDualListDlgView::ShowImageList(const TImageList&) {
  SrcModel->ThumbnailsChanged();
  DstModel->ThumbnailsChanged();
}

// The presenter decides whether and how the window closes, for example through CloseWindow.
void TDualListDlgView::reject() { Presenter.CancelBtnClick(); }

// Every way the dialog ends passes through here, so FormClose runs before the base class ends the
// dialog.
void TDualListDlgView::done(int result) {
  Presenter.FormClose();
  QDialog::done(result);
}

// For example, a frame 900 pixels tall on an available area from 0 to 800 would get a centred top
// of -50, so it is moved to 0 instead.
void TDualListDlgView::CentreOnScreen() {
  if (QScreen* screen = this->screen()) {
    // Centred, but never with its title bar off a screen too small for it.
    const QRect available = screen->availableGeometry();
    // The frame size may not yet include the frame before the window is shown, so it is taken as
    // at least the client size.
    QRect area = QRect(QPoint(), frameGeometry().size().expandedTo(size()));
    area.moveCenter(available.center());
    move(std::max(area.left(), available.left()), std::max(area.top(), available.top()));
  }
}

void TDualListDlgView::showEvent(QShowEvent* event) {
  // Acts only on the first show the program makes; spontaneous shows, such as those the window
  // system sends, are skipped.
  if (!Shown && !event->spontaneous()) {
    Shown = true;
    if (QWindow* window = windowHandle())
      connect(window, &QWindow::screenChanged, this, [this] { Presenter.PixelRatioChanged(); });
    Presenter.FormShow();
    CentreOnScreen();
    // The first activation, even where no window manager activates windows; the presenter loads
    // only once, whichever comes first.
    QTimer::singleShot(0, this, [this] { Presenter.FormActivate(); });
  }
  QDialog::showEvent(event);
}

void TDualListDlgView::changeEvent(QEvent* event) {
  // Activations before the first show are not passed on; after it, every activation is.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Shown)
    Presenter.FormActivate();
  QDialog::changeEvent(event);
}

void TDualListDlgView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The base class runs first, then the presenter gets the new size.
  Presenter.FormResize({event->size().width(), event->size().height()});
}

} // namespace valtura
