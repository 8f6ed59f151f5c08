// The selection window's editing in Qt on the offscreen platform: the move buttons, Ctrl+R and
// Ctrl+L with their focus rule, the mode items and their marks, Enter and double click, a drop
// between the lists and within the sequence, and a refused save.

#include "selection/SetupDlg.h"
#include "store/StoreText.h"
#include "tests/selection/Fakes.h"
#include "tests/support/FakeStore.h"
#include "views/qt/DualListDlgView.h"
#include "views/qt/EntryListView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <memory>

namespace valtura {

// Stands in for the desktop's opener: records the files it is asked to open.
class TOpenRecorder : public QObject {
  Q_OBJECT

public:
  QStringList Opened;

public slots:
  void open(const QUrl& url) { Opened << url.toLocalFile(); }
};

namespace {

QStringList Names(QTreeView* list) {
  QStringList texts;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    texts << list->model()->index(row, 0).data().toString();
  return texts;
}

QPoint RowPoint(QTreeView* list, int row) { return list->visualRect(list->model()->index(row, 1)).center(); }

void Select(QTreeView* list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (const int row : rows)
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

class ListEditingViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TFakeStore> Store;
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  std::unique_ptr<TDualListDlg> Presenter;
  std::unique_ptr<TDualListDlgView> View;
  TOpenRecorder Opener;

  // The window over four pictures in C:\WINDOWS, two of them stored as the sequence.
  void Open() {
    Presenter = std::make_unique<TDualListDlg>(TSetupEnv{*Store, Files, Paths, Locale}, TLanguage::English);
    View = std::make_unique<TDualListDlgView>(*Presenter);
    // Every change the models report is checked against what they show before and after.
    for (TEntryListModel* model : {View->SrcModel, View->DstModel})
      new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, View.get());
    View->show();
    QVERIFY(QTest::qWaitForWindowActive(View.get()));
    QTRY_COMPARE(View->DstList->model()->rowCount(), 2);
  }

private slots:
  void initTestCase() { QDesktopServices::setUrlHandler("file", &Opener, "open"); }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }
  void init() {
    Store = std::make_unique<test::TFakeStore>();
    Files = test::TFakeFiles();
    for (const char* name : {"Wolken.bmp", "kacheln.bmp", "Azur.bmp", "Stern.bmp"})
      Files.AddFile("C:\\WINDOWS\\", name);
    auto& sequence = Store->Key("Software\\Orvik\\Valtura\\SlideBmps");
    test::PutString(sequence, "1", "C:\\WINDOWS\\Stern.bmp");
    test::PutString(sequence, "2", "C:\\WINDOWS\\Wolken.bmp");
    test::PutInteger(sequence, "2Tile", 1);
    Opener.Opened.clear();
  }
  void cleanup() {
    View.reset();
    Presenter.reset();
  }

  void TheMoveButtonsMoveAndKeepTheFocusInTheList() {
    Open();
    QCOMPARE(Names(View->SrcList), (QStringList{"Azur.bmp", "kacheln.bmp"}));
    View->SrcList->setFocus();
    Select(View->SrcList, {0});
    QTest::mouseClick(View->IncludeBtn, Qt::LeftButton);
    QCOMPARE(Names(View->DstList), (QStringList{"Stern.bmp", "Wolken.bmp", "Azur.bmp"}));
    QCOMPARE(Names(View->SrcList), QStringList{"kacheln.bmp"});
    QVERIFY(View->SrcList->hasFocus());
    QVERIFY(View->SrcList->selectionModel()->isRowSelected(0, {}));
    QCOMPARE(View->SrcList->currentIndex().row(), 0);
    Select(View->DstList, {0, 2});
    QTest::mouseClick(View->BottomBtn, Qt::LeftButton);
    QCOMPARE(Names(View->DstList), (QStringList{"Wolken.bmp", "Stern.bmp", "Azur.bmp"}));
    QVERIFY(View->DstList->hasFocus());
    QCOMPARE(View->DstList->selectionModel()->selectedRows().size(), 2);
    QTest::mouseClick(View->ExcAllBtn, Qt::LeftButton);
    QCOMPARE(Names(View->SrcList), (QStringList{"Azur.bmp", "kacheln.bmp", "Stern.bmp", "Wolken.bmp"}));
    QVERIFY(!View->ExcludeBtn->isEnabled() && !View->ExcAllBtn->isEnabled());
    QCOMPARE(View->DstList->model()->rowCount(), 0);
  }

  void CtrlRAndCtrlLWorkOnlyFromTheirOwnList() {
    Open();
    Select(View->SrcList, {1});
    Select(View->DstList, {0});
    View->DstList->setFocus();
    QTest::keyClick(View->DstList, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(View->SrcList->model()->rowCount(), 2);
    View->SrcList->setFocus();
    QTest::keyClick(View->SrcList, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(View->DstList->model()->rowCount(), 2);
    QTest::keyClick(View->SrcList, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(Names(View->DstList), (QStringList{"Stern.bmp", "Wolken.bmp", "kacheln.bmp"}));
    View->DstList->setFocus();
    Select(View->DstList, {0});
    QTest::keyClick(View->DstList, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(Names(View->DstList), (QStringList{"Wolken.bmp", "kacheln.bmp"}));
    QCOMPARE(Names(View->SrcList), (QStringList{"Azur.bmp", "Stern.bmp"}));
  }

  void TheModeItemsChangeTheColumnAndTheMenuOpensWithTheSharedMarks() {
    Open();
    QMenu* menu = View->DstPopupMenu;
    // Stern keeps both, Wolken is tiled: no tiling mark, and "keep" for the zoom.
    Select(View->DstList, {0, 1});
    emit View->DstList->customContextMenuRequested(RowPoint(View->DstList, 0));
    QTRY_VERIFY(menu->isVisible());
    for (int i = 0; i < 3; ++i)
      QVERIFY2(!View->DstMenuItems[i]->isChecked(), qPrintable(QString::number(i)));
    QVERIFY(View->DstMenuItems[5]->isChecked());
    menu->hide();
    View->DstMenuItems[1]->trigger(); // centred
    View->DstMenuItems[3]->trigger(); // zoom on
    QCOMPARE(View->DstList->model()->index(0, 6).data().toString(), QString("-++"));
    QCOMPARE(View->DstList->model()->index(1, 6).data().toString(), QString("-++"));
    QVERIFY(View->DstMenuItems[1]->isChecked() && !View->DstMenuItems[2]->isChecked());
    // The source list has no mode items.
    QCOMPARE(View->SrcPopupMenu->actions().size(), 3);
  }

  void EnterAndDoubleClickOpenTheSelectedPicturesWithTheDesktopsOpener() {
    Open();
    View->DstList->setFocus();
    Select(View->DstList, {0, 1});
    QTest::keyClick(View->DstList, Qt::Key_Return);
    // File URLs of the full paths (the fake folder's Windows spelling is no Linux path).
    QCOMPARE(Opener.Opened.size(), 2);
    QVERIFY(Opener.Opened[0].endsWith("WINDOWS\\Stern.bmp") || Opener.Opened[0].endsWith("WINDOWS/Stern.bmp"));
    QVERIFY(Opener.Opened[1].endsWith("Wolken.bmp"));
    Opener.Opened.clear();
    // A double click's first press selects the row.
    QTest::mouseClick(View->SrcList->viewport(), Qt::LeftButton, {}, RowPoint(View->SrcList, 1));
    QTest::mouseDClick(View->SrcList->viewport(), Qt::LeftButton, {}, RowPoint(View->SrcList, 1));
    QCOMPARE(Opener.Opened.size(), 1);
    QVERIFY(Opener.Opened[0].endsWith("kacheln.bmp"));
  }

  void DropsMoveAsThePresenterDecides() {
    Open();
    auto drop = [this](QTreeView* target, std::optional<TListSide> origin, QPoint at) {
      std::unique_ptr<QMimeData> data(origin ? TEntryListView::DragData(View.get(), *origin) : new QMimeData);
      if (!origin)
        data->setText("C:\\WINDOWS\\Azur.bmp");
      QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
      QApplication::sendEvent(target->viewport(), &enter);
      QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
      QApplication::sendEvent(target->viewport(), &move);
      const bool accepted = move.isAccepted();
      QDropEvent dropped(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
      QApplication::sendEvent(target->viewport(), &dropped);
      return accepted;
    };
    // From the source list onto the first sequence entry: the block stands before it.
    Select(View->SrcList, {0, 1});
    QVERIFY(drop(View->DstList, TListSide::Source, RowPoint(View->DstList, 0)));
    QCOMPARE(Names(View->DstList), (QStringList{"Azur.bmp", "kacheln.bmp", "Stern.bmp", "Wolken.bmp"}));
    QCOMPARE(View->DstList->selectionModel()->selectedRows().size(), 0);
    // Within the sequence: entry 0 dropped on entry 3 stands before it.
    Select(View->DstList, {0});
    QVERIFY(!drop(View->DstList, TListSide::Sequence, QPoint(5, View->DstList->viewport()->height() - 2)));
    QVERIFY(drop(View->DstList, TListSide::Sequence, RowPoint(View->DstList, 3)));
    QCOMPARE(Names(View->DstList), (QStringList{"kacheln.bmp", "Stern.bmp", "Azur.bmp", "Wolken.bmp"}));
    QVERIFY(View->DstList->selectionModel()->isRowSelected(2, {}));
    // Refused: a drag within the source list, and anything that is not a drag of this window.
    Select(View->DstList, {0});
    QVERIFY(!drop(View->DstList, std::nullopt, RowPoint(View->DstList, 1)));
    QVERIFY(!drop(View->SrcList, TListSide::Source, QPoint(5, 5)));
    QCOMPARE(View->DstList->model()->rowCount(), 4);
    // Back to the (empty) source list, anywhere over it.
    QVERIFY(drop(View->SrcList, TListSide::Sequence, QPoint(5, 5)));
    QCOMPARE(Names(View->SrcList), QStringList{"kacheln.bmp"});
    QVERIFY(View->IncludeBtn->isEnabled());
    // The drag's picture shows one picture or several.
    QVERIFY(TEntryListView::DragPixmap(TDragCursor::Single, 32).toImage() !=
            TEntryListView::DragPixmap(TDragCursor::Multi, 32).toImage());
  }

  void ARefusedSaveIsShownAndTheWindowStaysOpen() {
    Store->FailingWrites = {"2Tile"};
    Open();
    QString shown;
    QTimer::singleShot(0, this, [&shown] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    QTest::mouseClick(View->OKBtn, Qt::LeftButton);
    QVERIFY2(shown.contains("could not be saved") && shown.contains("\"2Tile\""), qPrintable(shown));
    QVERIFY(View->isVisible());
    QCOMPARE(View->DstList->model()->rowCount(), 2);
    Store->FailingWrites.clear();
    QTest::mouseClick(View->OKBtn, Qt::LeftButton);
    QTRY_VERIFY(!View->isVisible());
    QCOMPARE(test::Describe(Store->Key("Software\\Orvik\\Valtura\\Settings"), "CurrentBitmap"), "Stern.bmp");
  }
};

} // namespace valtura

QTEST_MAIN(valtura::ListEditingViewTest)
#include "ListEditingViewTest.moc"
