#pragma once
// The settings dialog in Win32: its controls where the form has them, showing the presenter's state
// and handing every act of the user to it; its warning boxes and the chooser of a picture folder.

#include "settings/ConfigDialogControls.h"
#include "settings/ConfigDlg.h"
#include "views/win32/DialogWindow.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>

namespace valtura {

// The file-open dialog of the settings dialog: it shows bitmaps and takes a folder as well as a
// bitmap file, so that an empty folder can be added too. Opening with an empty name takes the
// folder shown; a typed folder name takes that folder. A chosen folder's path ends in "\".
std::optional<std::string> ChooseBitmapOrFolder(HWND owner);

class TConfigDialogView final : public TDialogWindow, public IConfigDialogView {
public:
  // Builds the dialog, hidden, binds it to `dialog` and runs its creation handler.
  TConfigDialogView(TConfigDialog& dialog, HWND owner);

  // The controls by their names, for the wiring tests.
  HWND ViewGroupBox = nullptr;
  HWND TileRadioButton = nullptr;
  HWND CenterRadioButton = nullptr;
  HWND ZoomCheckBox = nullptr;
  HWND ZoomComboBox = nullptr;
  HWND IconSizeGroupBox = nullptr;
  HWND IconSizeXLabel = nullptr;
  HWND IconSizeXComboBox = nullptr;
  HWND IconSizeYLabel = nullptr;
  HWND IconSizeYComboBox = nullptr;
  HWND StartUpLinkCheckBox = nullptr;
  HWND ChangeEveryLabel = nullptr;
  HWND ChangeEverySpinBox = nullptr; // the edit that shows the number
  HWND ChangeEveryUpDown = nullptr;
  HWND EachScreenCheckBox = nullptr;
  HWND DirectoriesGroupBox = nullptr;
  HWND WinDirCheckBox = nullptr;
  HWND AllFormatsCheckBox = nullptr;
  HWND DirListBox = nullptr;
  HWND AddDirButton = nullptr;
  HWND DeleteDirButton = nullptr;
  HWND ClearRegistryButton = nullptr;
  HWND OKButton = nullptr;
  HWND CancelButton = nullptr;
  HWND CommitButton = nullptr;

  // IConfigDialogView
  void ApplyTexts(const TConfigDialogLanguage& texts) override;
  void ShowState(const TConfigState& state) override;
  int ShowModal() override;
  void CloseModal(int result) override;
  std::optional<std::string> ChooseBitmapOrFolder() override;
  TAnswer AskWarning(std::string_view text) override;
  void ShowWarning(std::string_view text) override;

protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnCommand(int id, int code, HWND control) override;
  void OnShowing() override;

private:
  // A control of the form where the form has it; a drop-down list with room for its open list.
  HWND Add(TConfigControl control, const wchar_t* className, DWORD style, int id, DWORD exStyle = 0);
  // What the interval's box shows for `minutes`, and the minutes a text names (none for no number).
  std::wstring MinutesText(int minutes) const;
  std::optional<int> MinutesOf(const std::wstring& text) const;
  // Moves the focus away from a button about to be disabled, as the keyboard would lose it.
  void Enable(HWND control, bool enabled);

  TConfigDialog& Presenter;
  // The controls above, by the role each has in the form.
  std::array<HWND, ConfigControlCount> Controls{};
  const TConfigDialogLanguage* Texts = nullptr;
  // While the view shows the presenter's state, its controls' reports are not sent back.
  bool Showing = false;
  int ShownMinutes = 0;
};

} // namespace valtura
