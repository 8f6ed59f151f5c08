#pragma once
// The settings dialog in Qt: its controls where the form has them, showing the presenter's state
// and handing every act of the user to it; its warning boxes and the chooser of a picture folder.

#include "settings/ConfigDialogControls.h"
#include "settings/ConfigDlg.h"

#include <QDialog>
#include <QFileDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace valtura {

// The file-open dialog of the settings dialog: it shows bitmaps, and takes a folder as well as a
// bitmap file, so that an empty folder can be added too. A chosen folder's path ends in the
// separator; a bitmap's folder is the one it lies in.
class TBitmapOrFolderDialog final : public QFileDialog {
  Q_OBJECT

public:
  explicit TBitmapOrFolderDialog(QWidget* parent = nullptr);
  // The path chosen, in the platform's spelling; empty until the dialog was accepted.
  QString Chosen() const { return ChosenPath; }
  void accept() override;

private:
  QString ChosenPath;
};

class TConfigDialogView final : public QDialog, public IConfigDialogView {
  Q_OBJECT

public:
  // Builds the dialog, binds it to `presenter` and runs its creation handler.
  explicit TConfigDialogView(TConfigDialog& presenter, QWidget* parent = nullptr);
  ~TConfigDialogView() override;

  // The controls by their names, for the wiring tests.
  QGroupBox* ViewGroupBox = nullptr;
  QRadioButton* TileRadioButton = nullptr;
  QRadioButton* CenterRadioButton = nullptr;
  QCheckBox* ZoomCheckBox = nullptr;
  QComboBox* ZoomComboBox = nullptr;
  QGroupBox* IconSizeGroupBox = nullptr;
  QLabel* IconSizeXLabel = nullptr;
  QLabel* IconSizeYLabel = nullptr;
  QComboBox* IconSizeXComboBox = nullptr;
  QComboBox* IconSizeYComboBox = nullptr;
  QCheckBox* StartUpLinkCheckBox = nullptr;
  QLabel* ChangeEveryLabel = nullptr;
  QSpinBox* ChangeEverySpinBox = nullptr;
  QCheckBox* EachScreenCheckBox = nullptr;
  QGroupBox* DirectoriesGroupBox = nullptr;
  QCheckBox* WinDirCheckBox = nullptr;
  QCheckBox* AllFormatsCheckBox = nullptr;
  QComboBox* DirListBox = nullptr;
  QPushButton* AddDirButton = nullptr;
  QPushButton* DeleteDirButton = nullptr;
  QPushButton* ClearRegistryButton = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* CommitButton = nullptr;

  // IConfigDialogView
  void ApplyTexts(const TConfigDialogLanguage& texts) override;
  void ShowState(const TConfigState& state) override;
  int ShowModal() override;
  void CloseModal(int result) override;
  std::optional<std::string> ChooseBitmapOrFolder() override;
  TAnswer AskWarning(std::string_view text) override;
  void ShowWarning(std::string_view text) override;

  // Escape, the cancel button and the close box all come here.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // A control of `control`'s kind, in its group box, where the form has it.
  template <typename TWidget> TWidget* Add(TConfigControl control);

  TConfigDialog& Presenter;
  // The controls above, by the role each has in the form.
  std::array<QWidget*, ConfigControlCount> Controls{};
  // While the view shows the presenter's state, its controls' reports are not sent back.
  bool Showing = false;
};

} // namespace valtura
