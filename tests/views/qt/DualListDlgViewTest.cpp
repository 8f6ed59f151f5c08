// The selection window's wiring in Qt on the offscreen platform: what the controls show, and that
// the user's acts reach the presenter (header clicks, selection, the check box, Escape, Cancel,
// the close box, resizing, the popup menus).

#include "selection/SetupDlg.h"
#include "store/Store.h"
#include "tests/bitmap/BmpFixtures.h"
#include "tests/selection/Fakes.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"
#include "views/qt/DualListDlgView.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <chrono>
#include <memory>
#include <thread>

namespace valtura {
namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QStringList Column(QTreeView* list, int column) {
  QStringList texts;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    texts << list->model()->index(row, column).data().toString();
  return texts;
}

// Where a click on the header of `column` lands.
QPoint HeaderPoint(QTreeView* list, int column) {
  QHeaderView* header = list->header();
  return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
}

QPoint RowPoint(QTreeView* list, int row) { return list->visualRect(list->model()->index(row, 1)).center(); }

// Every .bmp a 64x48 picture of one colour, made from its name's length.
class TSolidPictures : public IPictureFiles {
public:
  static std::uint32_t Colour(const std::string& path) { return 0x101010u * static_cast<std::uint32_t>(path.size() % 15); }
  // Each picture takes this long to open, as from a slow disk.
  std::chrono::milliseconds Delay{0};
  std::unique_ptr<IByteSource> Open(const std::string& path) override {
    std::this_thread::sleep_for(Delay);
    test::TBmpLayout layout;
    layout.Width = 64;
    layout.Height = 48;
    const std::uint32_t colour = Colour(path);
    layout.Pixels = test::PackRows(64, 48, 24, false, [colour](std::int32_t, std::int32_t) { return colour; });
    return std::make_unique<TOwned>(test::BuildBmp(layout));
  }

private:
  class TOwned final : public IByteSource {
  public:
    explicit TOwned(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {}
    std::uint64_t Length() const override { return Bytes.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override { return TMemorySource(Bytes).ReadAt(offset, out); }

  private:
    std::vector<std::uint8_t> Bytes;
  };
};

} // namespace

class DualListDlgViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TTestStore> Env;
  std::unique_ptr<test::TRootedStore> Rooted;
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  std::unique_ptr<TDualListDlg> Presenter;
  std::unique_ptr<TDualListDlgView> View;

  // The window as the program opens it, over three pictures in C:\WINDOWS and a sequence of one.
  void Open(TLanguage language, IPictureFiles* pictures = nullptr) {
    Presenter = std::make_unique<TDualListDlg>(TSetupEnv{*Rooted, Files, Paths, Locale}, language);
    if (pictures)
      Presenter->SetPictureFiles(*pictures);
    View = std::make_unique<TDualListDlgView>(*Presenter);
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View.get()));
    QTRY_COMPARE(View->SrcList->model()->rowCount(), 3);
  }
  TSolidPictures Pictures;

private slots:
  void init() {
    Env = std::make_unique<test::TTestStore>();
    Rooted = std::make_unique<test::TRootedStore>(Env->Backend(), Env->Root());
    Pictures.Delay = {};
    Files = test::TFakeFiles();
    Files.AddFile("C:\\WINDOWS\\", "Wolken.bmp", 300);
    Files.AddFile("C:\\WINDOWS\\", "kacheln.bmp", 20);
    Files.AddFile("C:\\WINDOWS\\", "Azur.bmp", 100);
    Files.AddFile("C:\\WINDOWS\\", "Stern.bmp", 5);
    std::optional<TStoreKey> key = TStore(*Rooted).OpenKey(layout::SequenceKey, true);
    QVERIFY(key);
    key->WriteString("1", "C:\\WINDOWS\\Stern.bmp");
    key->WriteBool("1Zoom", true);
  }
  void cleanup() {
    View.reset();
    Presenter.reset();
    Rooted.reset();
    Env.reset();
  }

  void TheControlsShowTheTextsOfTheLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("German") << static_cast<int>(TLanguage::German);
    QTest::newRow("English") << static_cast<int>(TLanguage::English);
  }
  void TheControlsShowTheTextsOfTheLanguage() {
    QFETCH(int, language);
    Open(static_cast<TLanguage>(language));
    const TDualListDialogLanguage& texts = DualListDialogTexts(static_cast<TLanguage>(language));
    QCOMPARE(View->windowTitle(), Q(texts.DualListDlg.Caption));
    QCOMPARE(View->OKBtn->text(), Q(texts.OKBtn.Caption));
    QCOMPARE(View->OKBtn->toolTip(), Q(texts.OKBtn.Hint));
    QCOMPARE(View->ConfigButton->text(), Q(texts.ConfigButton.Caption));
    QCOMPARE(View->RandomSequenceCheckBox->accessibleDescription(), Q(texts.RandomSequenceCheckBox.Hint));
    QCOMPARE(View->DstLabel->text(), Q(texts.DstLabel.Caption));
    // The lists are named by their labels without the colon and described by their hints.
    QVERIFY(View->SrcLabel->text().endsWith(u':'));
    QCOMPARE(View->SrcList->accessibleName() + u':', View->SrcLabel->text());
    QCOMPARE(View->DstList->accessibleDescription(), Q(texts.DstList.Hint));
    // The glyph buttons show no text and are named by their hints.
    QCOMPARE(View->TopBtn->text(), QString());
    QCOMPARE(View->TopBtn->accessibleName(), Q(texts.TopBtn.Hint));
    QVERIFY(!View->TopBtn->icon().isNull());
    for (QTreeView* list : {View->SrcList, View->DstList})
      for (int column = 0; column < 7; ++column)
        QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), Q(texts.Columns[column]));
    QCOMPARE(View->DstMenuItems[0]->text(), Q(texts.DstPopup.TileDstMenuItem.Caption));
    QCOMPARE(View->SrcMenuItems[2]->text(), Q(texts.SrcPopup.MoveAllRightSrcMenuItem.Caption));
  }

  void AnEmptySourceListShowsItsHintToTheEyeAndToScreenReaders() {
    Open(TLanguage::English);
    const QString described = View->SrcList->accessibleDescription();
    View->IncAllBtn->click();
    QTRY_COMPARE(View->SrcList->model()->rowCount(), 0);
    const QString hint = QString::fromStdString(Presenter->SourceListHint());
    QVERIFY(hint.startsWith("No pictures found in:\nC:\\WINDOWS\n"));
    QCOMPARE(View->SrcList->accessibleDescription(), described + u'\n' + hint);
    // Painted: the empty area is no longer plain, as an empty list without a hint is.
    const QImage empty = View->SrcList->viewport()->grab().toImage();
    QImage plain(empty.size(), empty.format());
    plain.fill(View->SrcList->viewport()->palette().color(QPalette::Base));
    QVERIFY(empty != plain);
    View->ExcAllBtn->click();
    QTRY_COMPARE(View->SrcList->model()->rowCount(), 4);
    QCOMPARE(View->SrcList->accessibleDescription(), described);
  }

  void TheListsShowTheLoadedRowsInSevenColumns() {
    Open(TLanguage::German);
    QCOMPARE(Column(View->SrcList, 0), (QStringList{"Azur.bmp", "kacheln.bmp", "Wolken.bmp"}));
    QCOMPARE(Column(View->DstList, 6), QStringList{"  +"});
    const QModelIndex stored = View->DstList->model()->index(0, 0);
    QCOMPARE(QStringList({stored.data().toString(), stored.siblingAtColumn(1).data().toString(),
                          stored.siblingAtColumn(2).data().toString(), stored.siblingAtColumn(3).data().toString(),
                          stored.siblingAtColumn(5).data().toString()}),
             (QStringList{"Stern.bmp", "?x?", "?", "5", "C:\\WINDOWS\\"}));
    // Numbers stand right, and the thumbnail column holds an empty cell of the thumbnail size.
    QCOMPARE(stored.siblingAtColumn(3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
             Qt::AlignRight);
    QCOMPARE(stored.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(32, 32));
    QCOMPARE(View->SrcList->header()->sectionSize(3), 65);
    QVERIFY(!(stored.flags() & Qt::ItemIsEditable));
    QCOMPARE(View->SrcList->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(View->SrcList->header()->sortIndicatorSection(), 0);
    QVERIFY(View->IncludeBtn->isEnabled());
    QVERIFY(View->ExcAllBtn->isEnabled());
  }

  void HeaderClicksSortTheLists() {
    Open(TLanguage::German);
    QTest::mouseClick(View->SrcList->header()->viewport(), Qt::LeftButton, {}, HeaderPoint(View->SrcList, 3));
    QCOMPARE(Presenter->SrcSortRule(), SortByLength);
    QCOMPARE(Column(View->SrcList, 0), (QStringList{"kacheln.bmp", "Azur.bmp", "Wolken.bmp"}));
    QCOMPARE(View->SrcList->header()->sortIndicatorSection(), 3);
    QTest::mouseClick(View->DstList->header()->viewport(), Qt::LeftButton, {}, HeaderPoint(View->DstList, 0));
    QCOMPARE(Presenter->DstSortRule(), SortByName);
  }

  void TheSelectionOfTheUserReachesTheCoreAndACommandsSelectionTheList() {
    Open(TLanguage::German);
    QTest::mouseClick(View->SrcList->viewport(), Qt::LeftButton, {}, RowPoint(View->SrcList, 0));
    QTest::mouseClick(View->SrcList->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(View->SrcList, 2));
    QCOMPARE(Presenter->SrcList().SelectedCount(), std::size_t{2});
    QVERIFY(Presenter->SrcList().Selected(0) && Presenter->SrcList().Selected(2));
    QCOMPARE(Presenter->SrcList().FocusedRow(), std::size_t{2});
    // A sort carries the selection with its rows.
    Presenter->SrcListColumnClick(3);
    QCOMPARE(View->SrcList->selectionModel()->selectedRows().size(), 2);
    QVERIFY(View->SrcList->selectionModel()->isRowSelected(1, {})); // Azur.bmp
    Presenter->List(TListSide::Sequence).SelectAll();
    QCOMPARE(View->DstList->selectionModel()->selectedRows().size(), 1);
  }

  void ARightClickKeepsTheSelectionAndOpensTheListsOwnMenu() {
    Open(TLanguage::German);
    QTest::mouseClick(View->SrcList->viewport(), Qt::LeftButton, {}, RowPoint(View->SrcList, 0));
    QTest::mouseClick(View->SrcList->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(View->SrcList, 1));
    QMenu* menu = View->SrcPopupMenu;
    QTest::mouseClick(View->SrcList->viewport(), Qt::RightButton, {}, RowPoint(View->SrcList, 1));
    emit View->SrcList->customContextMenuRequested(RowPoint(View->SrcList, 1));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(Presenter->SrcList().SelectedCount(), std::size_t{2});
    menu->hide();
    // The same menu object opens again, with its items.
    emit View->SrcList->customContextMenuRequested(RowPoint(View->SrcList, 0));
    QTRY_VERIFY(View->SrcPopupMenu == menu && menu->isVisible());
    QCOMPARE(menu->actions().size(), 3);
    menu->hide();
    // The keyboard's menu key opens the sequence list's menu (the window system turns the key into
    // this event).
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), View->DstList->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(View->DstList, &menuKey);
    QTRY_VERIFY(View->DstPopupMenu->isVisible());
    // Assistive tools see the open menu's items, named without the shortcut marks, the radio items
    // checkable and the checked one checked.
    View->DstMenuItems[1]->setChecked(true);
    QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(View->DstPopupMenu);
    QVERIFY(menuInterface);
    QStringList names;
    for (int i = 0; i < menuInterface->childCount(); ++i) {
      QAccessibleInterface* item = menuInterface->child(i);
      if (item->role() == QAccessible::Separator)
        continue;
      names << item->text(QAccessible::Name);
      // Three tiling items, then the zoom group's five (fit and fill after its first three).
      QCOMPARE(bool(item->state().checkable), names.size() <= 8);
      // The zoom group keeps its initial mark, "keep".
      QCOMPARE(bool(item->state().checked), names.size() == 2 || names.size() == 6);
    }
    QCOMPARE(names.size(), 13);
    QCOMPARE(names[0], QString::fromUtf8("Als Fläche / kacheln"));
    QCOMPARE(names[6], QString("Einpassen"));
    QCOMPARE(names[7], QString::fromUtf8("Füllen"));
    QCOMPARE(names[11], QString("Markierte Bilder nach links"));
    View->DstPopupMenu->hide();
    // The sequence list's menu: a group of three radio items and one of five, then the commands.
    QList<QActionGroup*> groups;
    for (int i = 0; i < 8; ++i) {
      QVERIFY(View->DstMenuItems[i]->isCheckable());
      QVERIFY(View->DstMenuItems[i]->actionGroup() && View->DstMenuItems[i]->actionGroup()->isExclusive());
      if (!groups.contains(View->DstMenuItems[i]->actionGroup()))
        groups << View->DstMenuItems[i]->actionGroup();
    }
    QCOMPARE(groups.size(), 2);
    QVERIFY(!View->DstMenuItems[8]->isCheckable());
  }

  void TheCheckBoxFollowsTheStoreAndReportsEveryToggle() {
    {
      std::optional<TStoreKey> key = TStore(*Rooted).OpenKey(layout::SettingsKey, true);
      QVERIFY(key);
      key->WriteBool("RandomSequence", true);
    }
    Open(TLanguage::German);
    QVERIFY(View->RandomSequenceCheckBox->isChecked());
    // A screen reader toggles without a click.
    View->RandomSequenceCheckBox->toggle();
    QVERIFY(!Presenter->RandomSequence());
    QTest::mouseClick(View->RandomSequenceCheckBox, Qt::LeftButton);
    QVERIFY(Presenter->RandomSequence());
  }

  void EscapeCancelAndTheCloseBoxCloseTheWindowWithoutStoring_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("close box") << "close";
  }
  void EscapeCancelAndTheCloseBoxCloseTheWindowWithoutStoring() {
    QFETCH(QString, how);
    Open(TLanguage::German);
    Presenter->DstListColumnClick(0);
    View->RandomSequenceCheckBox->setChecked(true);
    QSignalSpy finished(View.get(), &QDialog::finished);
    if (how == "Escape")
      QTest::keyClick(View->SrcList, Qt::Key_Escape);
    else if (how == "Cancel")
      QTest::mouseClick(View->CancelBtn, Qt::LeftButton);
    else
      View->close();
    QTRY_VERIFY(!View->isVisible());
    QCOMPARE(finished.size(), 1);
    QVERIFY(!TStore(*Rooted).OpenKey(layout::SettingsKey, false));
  }

  // Run again with QT_SCALE_FACTOR=2 by CTest: the cells then hold twice the pixels.
  void ThumbnailsArriveInTheListsAtTheScreensDensity() {
    Open(TLanguage::German, &Pictures);
    QTRY_VERIFY(Presenter->ImageReadDone());
    const qreal ratio = View->devicePixelRatioF();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2")
      QCOMPARE(ratio, 2.0);
    const QModelIndex stored = View->DstList->model()->index(0, 0);
    QCOMPARE(stored.siblingAtColumn(1).data().toString(), QString("64x48"));
    QCOMPARE(stored.siblingAtColumn(2).data().toString(), QString("24bit"));
    const QPixmap thumbnail = stored.data(Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(thumbnail.devicePixelRatio(), ratio);
    QCOMPARE(thumbnail.size(), QSize(32, 32) * ratio);
    const QImage cell = thumbnail.toImage();
    // 64x48 fills 32x24 logical pixels at the top; the rest of the cell is white.
    QCOMPARE(cell.pixel(0, 0), 0xFF000000u | TSolidPictures::Colour("C:\\WINDOWS\\Stern.bmp"));
    QCOMPARE(cell.pixel(0, qRound(23 * ratio)), 0xFF000000u | TSolidPictures::Colour("C:\\WINDOWS\\Stern.bmp"));
    QCOMPARE(cell.pixel(0, qRound(24 * ratio)), 0xFFFFFFFFu);
    // The busy cursor is gone from the window and both lists.
    for (QWidget* widget : {static_cast<QWidget*>(View.get()), View->SrcList->viewport(), View->DstList->viewport()})
      QCOMPARE(widget->cursor().shape(), Qt::ArrowCursor);
  }

  void ClosingTheWindowWhileTheReaderRunsIsSafe() {
    for (int i = 0; i < 400; ++i)
      Files.AddFile("C:\\WINDOWS\\", "bild" + std::to_string(i) + ".bmp");
    Presenter = std::make_unique<TDualListDlg>(TSetupEnv{*Rooted, Files, Paths, Locale}, TLanguage::German);
    Pictures.Delay = std::chrono::milliseconds(2);
    Presenter->SetPictureFiles(Pictures);
    View = std::make_unique<TDualListDlgView>(*Presenter);
    View->show();
    QTRY_VERIFY(!Presenter->ImageReadDone());
    QCOMPARE(View->SrcList->viewport()->cursor().shape(), Qt::BusyCursor);
    View->close();
    QVERIFY(Presenter->ImageReader() && Presenter->ImageReader()->Terminated());
    View.reset();
    QVERIFY(Presenter->ImageReadDone());
    QVERIFY(!Presenter->ImageReader());
    // What the reader queued for the window before it went is dropped with it.
    QTest::qWait(20);
    QVERIFY(Presenter->ImageList().Count() < 404);
  }

  void ResizingMovesTheControlsByTheLayoutRules() {
    Open(TLanguage::German);
    QCOMPARE(View->minimumSize(), QSize(606, 255));
    View->resize(858, 529);
    QTRY_COMPARE(View->DstList->geometry(), QRect(434, 28, 374, 457));
    QCOMPARE(View->BottomPanel->geometry(), QRect(0, 492, 858, 37));
    QCOMPARE(View->OKBtn->mapTo(View.get(), QPoint()), QPoint(858 - 315 + 4, 492 + 2));
    QCOMPARE(View->LeftRightButtonPanel->geometry().top(), 172);
  }
};

} // namespace valtura

QTEST_MAIN(valtura::DualListDlgViewTest)
#include "DualListDlgViewTest.moc"
