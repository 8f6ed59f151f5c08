// The settings dialog and the about box in Qt on the offscreen platform: what the controls show
// and how assistive tools name them, that the user's acts reach the presenters, the German warning
// boxes in English mode, the folder chooser and the mail link.

#include "about/About.h"
#include "settings/ConfigDlg.h"
#include "store/Store.h"
#include "tests/selection/Fakes.h"
#include "tests/support/FakeStore.h"
#include "tests/support/TestEnv.h"
#include "views/qt/AboutBoxView.h"
#include "views/qt/ConfigDialogView.h"

#include <QAccessible>
#include <QImage>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace valtura {
namespace {

// Records what the presenter hands on: each directory list passed to SetSearchDirectories and a
// count of UpdateThumbnailSize calls, so a test can check what a commit reached beyond the store.
class TRecordingTarget : public ISettingsTarget {
public:
  // One entry per SetSearchDirectories call, in call order. In
  // showingTogglingCommittingAndCancelling, two commits leave only one entry here.
  std::vector<std::vector<std::string>> Directories;
  int SizeUpdates = 0;
  void SetSearchDirectories(const std::vector<std::string>& directories) override { Directories.push_back(directories); }
  void UpdateThumbnailSize() override { ++SizeUpdates; }
};

// The texts of what labels `widget` for assistive tools: its buddy label, its group box. (On
// Linux a combo box's own name is the entry it shows; its label comes through this relation.)
QStringList LabelledBy(QWidget* widget) {
  // Stays empty when the widget has no accessible interface, so callers that test `contains` then
  // fail rather than crash.
  QStringList labels;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (!accessible)
    return labels;
  // Only relations flagged as Label are asked for; each related object contributes its accessible
  // name, such as a buddy label's text or a group box's title.
  for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
    labels << label->text(QAccessible::Name);
  return labels;
}

// Runs `act` once the event loop of the next modal window runs.
void WhenModal(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

} // namespace

// Each private slot is a Qt Test function; init runs before each one, so every test starts on a
// fresh store, a fresh target and a German dialog.
class SettingsViewsTest : public QObject {
  Q_OBJECT

  test::TFakeStore Store;
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  TRecordingTarget Target;
  std::unique_ptr<TConfigDialog> Presenter;
  std::unique_ptr<TConfigDialogView> View;
  // URLs that QDesktopServices handed to OpenMail while it was the mailto handler.
  QList<QUrl> Opened;

  // The view is dropped before the presenter is replaced because it is built on `*Presenter`, so
  // the old view never outlasts the presenter it refers to.
  void Open(TLanguage language) {
    View.reset();
    // The first path given here is the one the committed start-up entry names:
    // showingTogglingCommittingAndCancelling expects `"C:\Program Files\Valtura\Valtsel.exe"
    // -auto` in the run key.
    Presenter = std::make_unique<TConfigDialog>(
        TConfigEnv{Store, Files, Paths, Locale, "C:\\Program Files\\Valtura\\Valtsel.exe", "Valtrun.exe"}, Target,
        language);
    View = std::make_unique<TConfigDialogView>(*Presenter);
  }

public slots:
  // Public slot because QDesktopServices::setUrlHandler calls it by its name, "OpenMail".
  void OpenMail(const QUrl& url) { Opened << url; }

private slots:
  void init() {
    Store = test::TFakeStore();
    // The desktop and run keys are made present before the dialog is built, as on a new profile.
    Store.Key(layout::DesktopKey);
    Store.Key(layout::RunKey);
    Target = TRecordingTarget();
    Open(TLanguage::German);
  }

  void textsAndNamesForAssistiveTools() {
    QCOMPARE(View->windowTitle(), QString("Einstellungen"));
    // The `&` marks the mnemonic letter; `text()` returns it as part of the caption.
    QCOMPARE(View->CommitButton->text(), QString("Ü&bernehmen"));
    QCOMPARE(View->ClearRegistryButton->toolTip(), QString("Alle gespeicherten Daten des Programms entfernen"));
    QCOMPARE(View->DirectoriesGroupBox->title(), QString("&Verzeichnisse mit Bildern"));
    // QVERIFY2 prints every label found, joined by `|`, when the check fails.
    QVERIFY2(LabelledBy(View->IconSizeXComboBox).contains("X"), qPrintable(LabelledBy(View->IconSizeXComboBox).join('|')));
    QVERIFY(LabelledBy(View->IconSizeYComboBox).contains("Y"));
    // Y must not also be labelled by X, so each size box is tied to its own label only.
    QVERIFY(!LabelledBy(View->IconSizeYComboBox).contains("X"));
    QVERIFY2(LabelledBy(View->DirListBox).contains("Verzeichnisse mit Bildern"), qPrintable(LabelledBy(View->DirListBox).join('|')));
    QCOMPARE(View->IconSizeXComboBox->accessibleDescription(), QString("Breite der Bilder in der Voransicht"));
    // Twelve sizes, the last one (index 11) being 128.
    QCOMPARE(View->IconSizeXComboBox->count(), 12);
    QCOMPARE(View->IconSizeXComboBox->itemText(11), QString("128"));
    // Nothing has changed yet, so Commit starts disabled; OK is the default button, so Enter
    // accepts the dialog.
    QVERIFY(!View->CommitButton->isEnabled());
    QVERIFY(View->OKButton->isDefault());

    // The zoom style list is named by its hint and offers stretch, fit and fill.
    QCOMPARE(View->ZoomComboBox->accessibleName(), QString("Wie das Bild auf Bildschirmgröße gebracht wird"));
    QCOMPARE(View->ZoomComboBox->count(), 3);
    QCOMPARE(View->ZoomComboBox->itemText(1), QString("Einpassen"));
    QCOMPARE(View->ZoomComboBox->itemText(2), QString("Füllen"));

    // Reopening rebuilds the presenter and view in English; texts that are fixed when the view is
    // built must follow.
    Open(TLanguage::English);
    QCOMPARE(View->windowTitle(), QString("Settings"));
    QCOMPARE(View->ZoomComboBox->accessibleName(), QString("How the picture is brought to the screen's size"));
    QCOMPARE(View->ZoomComboBox->itemText(2), QString("Fill"));
    QCOMPARE(View->DeleteDirButton->text(), QString("De&lete"));
    QVERIFY(LabelledBy(View->DirListBox).contains("Directories with images"));
  }

  // A showing loads the store; toggling an option, the start-up entry too, enables Commit; a
  // commit writes; Cancel afterwards keeps what was committed.
  void showingTogglingCommittingAndCancelling() {
    // The store starts with tile on, two folders stored as CRLF-separated text with a trailing
    // CRLF, style "10" and a width of 64; no height is stored, and the showing displays 32.
    test::PutString(Store.Key(layout::DesktopKey), layout::TileWallpaperValue, "1");
    test::PutString(Store.Key(layout::SettingsKey), layout::DirectoriesValue, "D:\\b\r\nc:\\a\r\n");
    test::PutString(Store.Key(layout::DesktopKey), layout::WallpaperStyleValue, "10");
    test::PutInteger(Store.Key(layout::SettingsKey), layout::IconSizeXValue, 64);
    // The list passed into Execute; it stays unchanged after Cancel and is replaced only on OK.
    std::vector<std::string> dirs{"C:\\WINDOWS"};
    bool ran = false;
    // Queued before Execute, so it runs inside the dialog's modal loop. A failing QVERIFY there
    // returns only from the lambda; `ran` proves the lambda ran at all.
    WhenModal([&] {
      ran = true;
      QVERIFY(View->TileRadioButton->isChecked());
      QVERIFY(!View->CenterRadioButton->isChecked());
      QCOMPARE(View->IconSizeXComboBox->currentText(), QString("64"));
      QCOMPARE(View->IconSizeYComboBox->currentText(), QString("32"));
      QCOMPARE(View->DirListBox->count(), 2);
      // D:\b was stored first, but c:\a is the entry selected at the showing.
      QCOMPARE(View->DirListBox->currentText(), QString("c:\\a"));
      QVERIFY(View->ZoomCheckBox->isChecked());
      // Style "10" shows as zoom on with index 2 (Füllen); choosing index 1 (Einpassen) below
      // makes the commit write "6".
      QCOMPARE(View->ZoomComboBox->currentIndex(), 2);
      QVERIFY(!View->CommitButton->isEnabled());
      // A change of selection reaches the presenter's state at once, without a commit.
      View->ZoomComboBox->setCurrentIndex(1);
      QCOMPARE(Presenter->State().ZoomComboBox, 1);

      View->StartUpLinkCheckBox->toggle();
      QVERIFY(View->CommitButton->isEnabled());
      View->CenterRadioButton->setChecked(true); // as the arrow keys move a radio group
      QVERIFY(!Presenter->State().TileRadioButton);
      View->IconSizeYComboBox->setCurrentIndex(0);
      QCOMPARE(Presenter->State().IconSizeY, 16);
      QTest::mouseClick(View->CommitButton, Qt::LeftButton);
      // A commit disables Commit until the next change.
      QVERIFY(!View->CommitButton->isEnabled());
      // Deletes the selected c:\a, leaving D:\b.
      QTest::mouseClick(View->DeleteDirButton, Qt::LeftButton);
      QCOMPARE(View->DirListBox->count(), 1);
      QTest::mouseClick(View->CommitButton, Qt::LeftButton);
      // Escape closes the dialog as Cancel; both commits above stay in the store.
      QTest::keyClick(View.get(), Qt::Key_Escape);
    });
    // Execute runs the modal loop until the queued lambda closes the dialog.
    QCOMPARE(Presenter->Execute(dirs), ResultCancel);
    QVERIFY(ran);
    QCOMPARE(dirs, (std::vector<std::string>{"C:\\WINDOWS"}));
    QCOMPARE(QString::fromStdString(test::Describe(Store.Key(layout::DesktopKey), layout::TileWallpaperValue)),
             QString("0"));
    QCOMPARE(QString::fromStdString(test::Describe(Store.Key(layout::DesktopKey), layout::WallpaperStyleValue)),
             QString("6"));
    QCOMPARE(QString::fromStdString(test::Describe(Store.Key(layout::RunKey), layout::AutoRunValue)),
             QString("\"C:\\Program Files\\Valtura\\Valtsel.exe\" -auto"));
    QCOMPARE(Target.SizeUpdates, 1);
    // The list handed on contains C:\WINDOWS and the folder left after the delete; C:\WINDOWS
    // leaves the list below once WinDirCheckBox is unchecked.
    QCOMPARE(Target.Directories, (std::vector<std::vector<std::string>>{{"C:\\WINDOWS", "D:\\b"}}));

    // OK commits and hands the list back.
    WhenModal([&] {
      // With the Windows folder unchecked, the list returned on OK is just the stored folder.
      View->WinDirCheckBox->setChecked(false);
      QTest::mouseClick(View->OKButton, Qt::LeftButton);
    });
    QCOMPARE(Presenter->Execute(dirs), ResultOK);
    QCOMPARE(dirs, (std::vector<std::string>{"D:\\b"}));
  }

  // The formats' check box: named by its caption, the stored value shown, a click committed.
  void theAllFormatsCheckBox() {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(View->AllFormatsCheckBox);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Auch PNG-, JPEG-, WebP-, JPEG-XL- und SVG-Bilder"));
    // Written before Execute, because a showing reads the store; 0 must show as unchecked.
    test::PutInteger(Store.Key(layout::SettingsKey), layout::AllPictureFormatsValue, 0);
    WhenModal([&] {
      QVERIFY(!View->AllFormatsCheckBox->isChecked());
      View->AllFormatsCheckBox->setChecked(true);
      QVERIFY(View->CommitButton->isEnabled());
      QTest::mouseClick(View->OKButton, Qt::LeftButton);
    });
    std::vector<std::string> dirs;
    QCOMPARE(Presenter->Execute(dirs), ResultOK);
    // The click on OK committed the checked box as 1.
    QCOMPARE(test::MustOpen(Store, layout::SettingsKey, false).ReadInteger(layout::AllPictureFormatsValue), 1);
  }

  // The check box for a picture on each screen: named by its caption, committed when checked.
  void thePictureForEachScreenCheckBox() {
    QCOMPARE(View->EachScreenCheckBox->accessibleName(), QString("Jeder Bildschirm ein eigenes Bild"));
    WhenModal([&] {
      // Nothing is stored for this option, so it shows unchecked.
      QVERIFY(!View->EachScreenCheckBox->isChecked());
      View->EachScreenCheckBox->toggle();
      QVERIFY(View->CommitButton->isEnabled());
      QTest::mouseClick(View->OKButton, Qt::LeftButton);
    });
    std::vector<std::string> dirs;
    QCOMPARE(Presenter->Execute(dirs), ResultOK);
    QCOMPARE(test::MustOpen(Store, layout::SettingsKey, false).ReadInteger(layout::EachScreenValue), 1);
  }

  // The change timer's spin box: named by its label and unit for assistive tools, 0 shown in words,
  // the stored interval loaded, a typed one committed.
  void theChangeIntervalSpinBox() {
    QVERIFY2(LabelledBy(View->ChangeEverySpinBox).join('|').contains("Hintergrund wechseln alle"),
             qPrintable(LabelledBy(View->ChangeEverySpinBox).join('|')));
    // The accessible name joins the label and the unit around an ellipsis; the label relation
    // above carries the label part.
    QCOMPARE(View->ChangeEverySpinBox->accessibleName(), QString("Hintergrund wechseln alle … Minuten"));
    QCOMPARE(View->ChangeEverySpinBox->maximum(), 10080);
    // A stored 0 is shown as the words "nur bei der Anmeldung" instead of a number.
    test::PutInteger(Store.Key(layout::SettingsKey), layout::ChangeEveryValue, 0);
    WhenModal([&] {
      QCOMPARE(View->ChangeEverySpinBox->text(), QString("nur bei der Anmeldung"));
      QVERIFY(!View->CommitButton->isEnabled());
      View->ChangeEverySpinBox->setValue(45);
      // Any other value shows with its unit, such as 45 as "45 Minuten".
      QCOMPARE(View->ChangeEverySpinBox->text(), QString("45 Minuten"));
      QVERIFY(View->CommitButton->isEnabled());
      QTest::mouseClick(View->OKButton, Qt::LeftButton);
    });
    std::vector<std::string> dirs;
    QCOMPARE(Presenter->Execute(dirs), ResultOK);
    QCOMPARE(test::MustOpen(Store, layout::SettingsKey, false).ReadInteger(layout::ChangeEveryValue), 45);
  }

  // In English mode the box asks in English under the German title with the German buttons.
  void clearingAsksUnderTheGermanTitleInEveryLanguage() {
    Open(TLanguage::English);
    // An entry that a delete would remove, so the check at the end can see whether anything was
    // deleted.
    test::PutString(Store.Key(layout::RunKey), layout::AutoRunValue, "x");
    QString title, text;
    QStringList buttons;
    // The outer lambda runs in the dialog's loop. It queues the inner one before clicking, because
    // the click opens the message box and blocks in that box's own loop, where only the inner
    // timer can still fire.
    WhenModal([&] {
      WhenModal([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
          buttons << button->text();
        // "&Ja" is the default button, so Enter would delete.
        QCOMPARE(box->defaultButton()->text(), QString("&Ja"));
        QTest::keyClick(box, Qt::Key_Escape);
      });
      QTest::mouseClick(View->ClearRegistryButton, Qt::LeftButton);
    });
    std::vector<std::string> dirs;
    // Execute returns ResultCleared even when the box was answered with Cancel.
    QCOMPARE(Presenter->Execute(dirs), ResultCleared);
    QCOMPARE(title, QString("Warnung"));
    // Sorted, so the comparison does not depend on the order in which `buttons()` lists them.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Ja", "&Nein", "Abbrechen"}));
    QVERIFY(text.startsWith("You are about to delete all stored settings"));
    QVERIFY(text.endsWith("\"Cancel\"!\nDo you want to remove the settings?"));
    // Escape answered Cancel: nothing was deleted.
    QCOMPARE(QString::fromStdString(test::Describe(Store.Key(layout::RunKey), layout::AutoRunValue)), QString("x"));
  }

  void theChooserTakesABitmapOrAFolder() {
    // The process id keeps this folder apart from other runs on the same machine.
    const QString root = QDir::tempPath() + "/valtura-chooser-" + QString::number(QCoreApplication::applicationPid());
    QVERIFY(QDir().mkpath(root + "/Bilder"));
    // An empty file with an upper-case extension, to match the "*.BMP" filter.
    QFile bitmap(root + "/Bilder/a.BMP");
    QVERIFY(bitmap.open(QIODevice::WriteOnly));
    bitmap.close();
    {
      TBitmapOrFolderDialog chooser;
      QCOMPARE(chooser.nameFilters(), QStringList{"Bitmap (*.BMP)"});
      chooser.setDirectory(root);
      // Accepting with a folder selected yields that folder with a trailing separator, in native
      // form.
      chooser.selectFile("Bilder");
      chooser.accept();
      QCOMPARE(chooser.result(), int(QDialog::Accepted));
      QCOMPARE(chooser.Chosen(), QDir::toNativeSeparators(root + "/Bilder/"));
    }
    {
      TBitmapOrFolderDialog chooser;
      chooser.setDirectory(root + "/Bilder");
      // Accepting with a file selected yields the file's own path.
      chooser.selectFile("a.BMP");
      chooser.accept();
      QCOMPARE(chooser.Chosen(), QDir::toNativeSeparators(root + "/Bilder/a.BMP"));
    }
    QDir(root).removeRecursively();
  }

  void theAboutBoxShowsItsTextsAndADoubleClickOpensTheMail() {
    // Mail links go to OpenMail instead of a mail client; the handler is removed again at the end.
    QDesktopServices::setUrlHandler("mailto", this, "OpenMail");
    for (const TLanguage language : {TLanguage::German, TLanguage::English}) {
      Opened.clear();
      TAboutBox about(language);
      TAboutBoxView box(about);
      const TAboutBoxLanguage& texts = AboutBoxTexts(language);
      QCOMPARE(box.windowTitle(), QString("Info"));
      // Built from the data and its size, so the text does not depend on a terminating null.
      QCOMPARE(box.EMailLabel->text(), QString::fromUtf8(ContactAddress().data(), qsizetype(ContactAddress().size())));
      QCOMPARE(box.EMailLabel->toolTip(), QString::fromUtf8(texts.EMailLabel.Hint.data(), qsizetype(texts.EMailLabel.Hint.size())));
      QVERIFY(box.ProductName->text().startsWith("Valtura   Version "));
      // The launcher's icon, as rendered from its drawing when the program was built.
      const QImage launcherIcon(QString(VALTURA_LAUNCHER_ICON_48));
      QVERIFY(!launcherIcon.isNull());
      QVERIFY2(!box.ProgramIcon->pixmap().isNull(), "the icon is not among the program's resources");
      QCOMPARE(box.ProgramIcon->pixmap().size(), QSize(48, 48));
      // Both sides are converted to one pixel format, so only the pixels are compared.
      QCOMPARE(box.ProgramIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
               launcherIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
      QVERIFY(!box.Copyright->text().isEmpty());
      QVERIFY(box.ReadmeMemo->isReadOnly());
      const QString readme = box.ReadmeMemo->toPlainText();
      QVERIFY(readme.contains("--- Updates ---"));
      // Assistive tools read the memo's whole text.
      QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(box.ReadmeMemo);
      QVERIFY(memo && memo->textInterface());
      // The accessible text interface counts every character of the memo, so a screen reader can
      // reach the whole readme.
      QCOMPARE(memo->textInterface()->characterCount(), readme.size());

      // The box must be shown and exposed before mouse events reach its label.
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QTest::mouseClick(box.EMailLabel, Qt::LeftButton);
      // A single click opens nothing.
      QVERIFY(Opened.isEmpty());
      QTest::mouseDClick(box.EMailLabel, Qt::LeftButton);
      // A double click opens one mailto link with the subject Valtura.
      QCOMPARE(Opened, (QList<QUrl>{QUrl("mailto:" + box.EMailLabel->text() + "?subject=Valtura")}));
      QTest::mouseClick(box.OKButton, Qt::LeftButton);
      // OK hides the box.
      QVERIFY(!box.isVisible());
    }
    QDesktopServices::unsetUrlHandler("mailto");
  }
};

} // namespace valtura

// Creates the application object and runs every private slot; the .moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(valtura::SettingsViewsTest)
#include "SettingsViewsTest.moc"
