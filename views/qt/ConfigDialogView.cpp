/*
 * Qt form of the configuration dialog. Add creates each control from its TConfigControl entry,
 * with its parent group and place, and files it in Controls under that entry, so ApplyTexts can
 * give every control its caption in one loop. Each value change is passed to the presenter only
 * while Showing is false; ShowState and the refill in ApplyTexts set Showing while they write to
 * the widgets, so that the program's own changes do not come back as user input. Closing, Cancel
 * and Escape all reach the presenter through reject, and the dialog ends only when the presenter
 * calls CloseModal. Questions and warnings use message boxes with German buttons;
 * TBitmapOrFolderDialog picks a bitmap file or a folder.
 */
#include "views/qt/ConfigDialogView.h"

#include "views/qt/ControlTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace valtura {

namespace {

// The platform's message boxes carry German titles and buttons in both languages.
const QString BoxTitle = QStringLiteral("Warnung");

// A message's line breaks as Qt shows them.
QString MessageText(std::string_view text) { return QtText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

} // namespace

// A file dialog for one existing bitmap that also accepts a folder; the choice ends up in
// ChosenPath in native separators.
TBitmapOrFolderDialog::TBitmapOrFolderDialog(QWidget* parent) : QFileDialog(parent) {
  setObjectName("OpenDialog");
  // Qt's own dialog: only it lets a folder be taken where a file is asked for.
  setOption(QFileDialog::DontUseNativeDialog);
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  setNameFilter(QStringLiteral("Bitmap (*.BMP)"));
  setDefaultSuffix(QStringLiteral("bmp"));
}

// Example: typing "/home/u/pics" may come back as "/home/u/pics.bmp"; that path does not exist, so
// the suffix is cut off, the folder is found, and ChosenPath becomes "/home/u/pics/".
void TBitmapOrFolderDialog::accept() {
  const QStringList files = selectedFiles();
  QString folder = files.size() == 1 ? files.front() : QString();
  // A typed folder name comes with the default suffix added.
  const QString suffix = "." + defaultSuffix();
  // Only a path that does not exist loses the suffix, so a real file named "x.bmp" is kept as it
  // is.
  if (!folder.isEmpty() && !QFileInfo::exists(folder) && folder.endsWith(suffix))
    folder.chop(suffix.size());
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    folder = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (!folder.endsWith(QDir::separator()))
      folder += QDir::separator();
    ChosenPath = folder;
    // QFileDialog's own accept is skipped because in ExistingFile mode it would open the folder
    // instead of closing the dialog.
    QDialog::accept();
    return;
  }
  // The base class checks the selection and may leave the dialog open, so ChosenPath is set only
  // once it has really been accepted.
  QFileDialog::accept();
  if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
    ChosenPath = QDir::toNativeSeparators(selectedFiles().front());
}

TConfigDialogView::TConfigDialogView(TConfigDialog& presenter, QWidget* parent) : QDialog(parent), Presenter(presenter) {
  setObjectName("ConfigDialog");
  // A fixed dialog border without a help button in the title.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(ConfigDialogWidth, ConfigDialogHeight);

  // Add looks up a control's group in Controls, so each group box has to be added before the
  // controls inside it.
  ViewGroupBox = Add<QGroupBox>(TConfigControl::ViewGroupBox);
  TileRadioButton = Add<QRadioButton>(TConfigControl::TileRadioButton);
  CenterRadioButton = Add<QRadioButton>(TConfigControl::CenterRadioButton);
  ZoomCheckBox = Add<QCheckBox>(TConfigControl::ZoomCheckBox);
  ZoomComboBox = Add<QComboBox>(TConfigControl::ZoomComboBox);

  IconSizeGroupBox = Add<QGroupBox>(TConfigControl::IconSizeGroupBox);
  IconSizeXLabel = Add<QLabel>(TConfigControl::IconSizeXLabel);
  IconSizeYLabel = Add<QLabel>(TConfigControl::IconSizeYLabel);
  IconSizeXComboBox = Add<QComboBox>(TConfigControl::IconSizeXComboBox);
  IconSizeYComboBox = Add<QComboBox>(TConfigControl::IconSizeYComboBox);
  // ShowState selects the sizes by their text, so these entries have to be exactly the numbers of
  // IconSizes.
  for (QComboBox* list : {IconSizeXComboBox, IconSizeYComboBox})
    for (const int size : IconSizes)
      list->addItem(QString::number(size));
  // The labels name the lists for assistive tools ("X", "Y") and give their shortcut letters.
  IconSizeXLabel->setBuddy(IconSizeXComboBox);
  IconSizeYLabel->setBuddy(IconSizeYComboBox);

  StartUpLinkCheckBox = Add<QCheckBox>(TConfigControl::StartUpLinkCheckBox);
  ChangeEveryLabel = Add<QLabel>(TConfigControl::ChangeEveryLabel);
  ChangeEverySpinBox = Add<QSpinBox>(TConfigControl::ChangeEverySpinBox);
  ChangeEverySpinBox->setRange(ChangeEveryMinimum, ChangeEveryMaximum);
  // The label names the box for assistive tools and gives its shortcut letter.
  ChangeEveryLabel->setBuddy(ChangeEverySpinBox);
  EachScreenCheckBox = Add<QCheckBox>(TConfigControl::EachScreenCheckBox);

  DirectoriesGroupBox = Add<QGroupBox>(TConfigControl::DirectoriesGroupBox);
  WinDirCheckBox = Add<QCheckBox>(TConfigControl::WinDirCheckBox);
  AllFormatsCheckBox = Add<QCheckBox>(TConfigControl::AllFormatsCheckBox);
  DirListBox = Add<QComboBox>(TConfigControl::DirListBox);
  DirListBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  AddDirButton = Add<QPushButton>(TConfigControl::AddDirButton);
  DeleteDirButton = Add<QPushButton>(TConfigControl::DeleteDirButton);

  ClearRegistryButton = Add<QPushButton>(TConfigControl::ClearRegistryButton);
  OKButton = Add<QPushButton>(TConfigControl::OKButton);
  CancelButton = Add<QPushButton>(TConfigControl::CancelButton);
  CommitButton = Add<QPushButton>(TConfigControl::CommitButton);
  // Buttons in a QDialog are auto-default, so a focused button would take Enter; with this, Enter
  // always means OK.
  for (QPushButton* button : {AddDirButton, DeleteDirButton, ClearRegistryButton, CancelButton, CommitButton})
    button->setAutoDefault(false);
  OKButton->setDefault(true);
  // Stays disabled until ShowState enables it from the state.
  CommitButton->setEnabled(false);

  const std::pair<QObject*, const char*> names[] = {
      {ViewGroupBox, "ViewGroupBox"}, {TileRadioButton, "TileRadioButton"}, {CenterRadioButton, "CenterRadioButton"},
      {ZoomCheckBox, "ZoomCheckBox"}, {ZoomComboBox, "ZoomComboBox"}, {IconSizeGroupBox, "IconSizeGroupBox"}, {IconSizeXLabel, "IconSizeXLabel"},
      {IconSizeYLabel, "IconSizeYLabel"}, {IconSizeXComboBox, "IconSizeXComboBox"},
      {IconSizeYComboBox, "IconSizeYComboBox"}, {StartUpLinkCheckBox, "StartUpLinkCheckBox"},
      {ChangeEveryLabel, "ChangeEveryLabel"}, {ChangeEverySpinBox, "ChangeEverySpinBox"},
      {EachScreenCheckBox, "EachScreenCheckBox"},
      {DirectoriesGroupBox, "DirectoriesGroupBox"}, {WinDirCheckBox, "WinDirCheckBox"},
      {AllFormatsCheckBox, "AllFormatsCheckBox"}, {DirListBox, "DirListBox"},
      {AddDirButton, "AddDirButton"}, {DeleteDirButton, "DeleteDirButton"},
      {ClearRegistryButton, "ClearRegistryButton"}, {OKButton, "OKButton"}, {CancelButton, "CancelButton"},
      {CommitButton, "CommitButton"}};
  for (const auto& [object, name] : names)
    object->setObjectName(name);

  // Options report `toggled`, so that the keyboard and assistive tools change them as a click does.
  connect(TileRadioButton, &QRadioButton::toggled, this, [this](bool checked) {
    // Toggling one radio button also toggles the other off, so only the one that becomes checked
    // reports, and a click gives one call.
    if (!Showing && checked)
      Presenter.TileRadioButtonToggled(true);
  });
  connect(CenterRadioButton, &QRadioButton::toggled, this, [this](bool checked) {
    if (!Showing && checked)
      Presenter.CenterRadioButtonToggled(true);
  });
  connect(ZoomCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    if (!Showing)
      Presenter.ZoomCheckBoxToggled(checked);
  });
  // currentIndexChanged also fires on clear and setCurrentIndex, which is why the Showing guard
  // matters for the lists.
  connect(ZoomComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!Showing)
      Presenter.ZoomComboBoxChange(index);
  });
  connect(StartUpLinkCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    if (!Showing)
      Presenter.StartUpLinkCheckBoxToggled(checked);
  });
  connect(EachScreenCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    if (!Showing)
      Presenter.EachScreenCheckBoxClick(checked);
  });
  connect(WinDirCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    if (!Showing)
      Presenter.WinDirCheckBoxClick(checked);
  });
  connect(AllFormatsCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    if (!Showing)
      Presenter.AllFormatsCheckBoxClick(checked);
  });
  connect(IconSizeXComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!Showing)
      Presenter.IconSizeXComboBoxChange(index);
  });
  connect(IconSizeYComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!Showing)
      Presenter.IconSizeYComboBoxChange(index);
  });
  connect(ChangeEverySpinBox, &QSpinBox::valueChanged, this, [this](int minutes) {
    if (!Showing)
      Presenter.ChangeEverySpinBoxChange(minutes);
  });
  connect(DirListBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!Showing)
      Presenter.DirListBoxChange(index);
  });
  // Clicks are never caused by the program's setters, so these need no guard.
  connect(AddDirButton, &QPushButton::clicked, this, [this] { Presenter.AddDirButtonClick(); });
  connect(DeleteDirButton, &QPushButton::clicked, this, [this] { Presenter.DeleteDirButtonClick(); });
  connect(ClearRegistryButton, &QPushButton::clicked, this, [this] { Presenter.ClearRegistryButtonClick(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { Presenter.OKButtonClick(); });
  // Cancel goes the same way as Escape and the close button: through reject, to the presenter.
  connect(CancelButton, &QPushButton::clicked, this, &TConfigDialogView::reject);
  connect(CommitButton, &QPushButton::clicked, this, [this] { Presenter.CommitButtonClick(); });

  // The view is bound before the creation handler runs, so the handler can reach it.
  Presenter.SetView(*this);
  Presenter.FormCreate();
}

TConfigDialogView::~TConfigDialogView() = default;

// The widget's parent is its group box when the control has one, else the dialog, and its geometry
// is taken relative to that parent.
template <typename TWidget> TWidget* TConfigDialogView::Add(TConfigControl control) {
  const std::optional<TConfigControl> group = ConfigControlGroup(control);
  auto* widget = new TWidget(group ? Controls[static_cast<std::size_t>(*group)] : static_cast<QWidget*>(this));
  const TControlPlace place = ConfigControlPlace(control);
  widget->setGeometry(place.Left, place.Top, place.Width, place.Height);
  Controls[static_cast<std::size_t>(control)] = widget;
  return widget;
}

void TConfigDialogView::ApplyTexts(const TConfigDialogLanguage& texts) {
  setWindowTitle(QtText(texts.ConfigDialog.Caption));
  for (std::size_t i = 0; i < ConfigControlCount; ++i)
    ApplyText(Controls[i], ConfigControlTexts(texts, static_cast<TConfigControl>(i)));
  {
    // Clearing the list sets its index to -1 and adding items moves it, which must not reach the
    // presenter. The previous value of Showing is restored, not false, so that an outer Showing
    // stays in force.
    const bool wasShowing = std::exchange(Showing, true);
    const int current = ZoomComboBox->currentIndex();
    ZoomComboBox->clear();
    for (const std::string_view item : texts.ZoomStyleItems)
      ZoomComboBox->addItem(QtText(item));
    // On the first fill current is -1, and max makes it 0; later it keeps the user's choice across
    // a change of language.
    ZoomComboBox->setCurrentIndex(std::max(current, 0));
    Showing = wasShowing;
  }
  // The caption follows the number as its unit; at the minimum value the box shows the "off" text
  // instead of the number.
  ChangeEverySpinBox->setSuffix(QtText(texts.ChangeEverySpinBox.Caption));
  ChangeEverySpinBox->setSpecialValueText(QtText(texts.ChangeEveryOff));
  // Named by its caption without the shortcut mark, as assistive tools read it.
  EachScreenCheckBox->setAccessibleName(WithoutShortcutMarks(EachScreenCheckBox->text()));
}

void TConfigDialogView::ShowState(const TConfigState& state) {
  // Showing stays set for the whole update; every setter below may emit a change signal.
  Showing = true;
  TileRadioButton->setChecked(state.TileRadioButton);
  CenterRadioButton->setChecked(!state.TileRadioButton);
  ZoomCheckBox->setChecked(state.ZoomCheckBox);
  ZoomComboBox->setCurrentIndex(state.ZoomComboBox);
  // A size that is not in the list gives index -1, and the list then shows no selection.
  IconSizeXComboBox->setCurrentIndex(IconSizeXComboBox->findText(QString::number(state.IconSizeX)));
  IconSizeYComboBox->setCurrentIndex(IconSizeYComboBox->findText(QString::number(state.IconSizeY)));
  StartUpLinkCheckBox->setChecked(state.StartUpLinkCheckBox);
  ChangeEverySpinBox->setValue(state.ChangeEverySpinBox);
  EachScreenCheckBox->setChecked(state.EachScreenCheckBox);
  WinDirCheckBox->setChecked(state.WinDirCheckBox);
  AllFormatsCheckBox->setChecked(state.AllFormatsCheckBox);
  QStringList entries;
  for (const std::string& directory : state.DirListBox)
    entries << QtText(directory);
  QStringList shown;
  for (int i = 0; i < DirListBox->count(); ++i)
    shown << DirListBox->itemText(i);
  // The list is rebuilt only when its entries differ from the state's, because clearing it sets
  // the index to -1.
  if (shown != entries) {
    DirListBox->clear();
    DirListBox->addItems(entries);
  }
  DirListBox->setCurrentIndex(state.DirListIndex);
  DeleteDirButton->setEnabled(state.DeleteDirButtonEnabled);
  CommitButton->setEnabled(state.CommitButtonEnabled);
  Showing = false;
}

// exec returns the code that CloseModal passes to done.
int TConfigDialogView::ShowModal() { return exec(); }

void TConfigDialogView::CloseModal(int result) { QDialog::done(result); }

std::optional<std::string> TConfigDialogView::ChooseBitmapOrFolder() {
  TBitmapOrFolderDialog chooser(this);
  // Cancelling and an empty choice both give no value; the path is handed on as UTF-8.
  if (chooser.exec() != QDialog::Accepted || chooser.Chosen().isEmpty())
    return std::nullopt;
  return chooser.Chosen().toStdString();
}

TAnswer TConfigDialogView::AskWarning(std::string_view text) {
  // Plain text, so a message is never taken as rich text.
  QMessageBox box(QMessageBox::Warning, BoxTitle, MessageText(text), QMessageBox::NoButton, this);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  // Escape and closing the box both count as cancel; any click that is not yes or no answers
  // Cancel.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == yes)
    return TAnswer::Yes;
  return box.clickedButton() == no ? TAnswer::No : TAnswer::Cancel;
}

void TConfigDialogView::ShowWarning(std::string_view text) {
  QMessageBox box(QMessageBox::Warning, BoxTitle, MessageText(text), QMessageBox::NoButton, this);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box.exec();
}

// Only the presenter decides; the dialog stays open until it calls CloseModal.
void TConfigDialogView::reject() { Presenter.CancelButtonClick(); }

// Spontaneous shows, such as a restore from the window system, neither move the dialog nor reload
// its state.
void TConfigDialogView::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    if (QScreen* screen = this->screen()) {
      QRect area(QPoint(), frameGeometry().size().expandedTo(size()));
      area.moveCenter(screen->availableGeometry().center());
      move(area.topLeft());
    }
    // Every showing starts from the store.
    Presenter.FormActivate();
  }
  QDialog::showEvent(event);
}

} // namespace valtura
