#pragma once
// The settings dialog without its toolkit: the desktop's default display mode, the start-up
// entry, the picture directories and the thumbnail size, read from the store each time the dialog
// is shown and written back by a commit; and clearing everything the program stored. A view
// (IConfigDialogView) shows this state and forwards the user's acts to the handlers.

#include "language/ConfigDialogLanguage.h"
#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "store/DesktopKey.h"
#include "store/Layout.h"
#include "store/Settings.h"
#include "store/StoreBackend.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// The results of Execute, as the dialog's buttons carry them.
inline constexpr int ResultOK = 1;
inline constexpr int ResultCancel = 2;
inline constexpr int ResultCleared = 3;

// The sizes the two thumbnail size lists offer.
inline constexpr std::array<int, 12> IconSizes{16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128};
static_assert(IconSizes.front() == SmallestThumbnailSide && IconSizes.back() == LargestThumbnailSide,
              "the store takes exactly the range of sizes the dialog offers");

// The change timer's spin box runs from 0 (only at log-on) to a week of minutes.
inline constexpr int ChangeEveryMinimum = 0;
inline constexpr int ChangeEveryMaximum = LargestChangeEvery;

// What keeps the wallpaper changing while the user stays logged on: the Task Scheduler's task on
// Windows, the log-on step's timer on Linux. The store already holds the interval when it is told.
class IChangeSchedule {
public:
  virtual ~IChangeSchedule() = default;
  // Changes every `minutes` from now on; 0 stops the changes. Throws std::system_error with the
  // system's reason when the schedule cannot be made or removed.
  virtual void Schedule(int minutes) = 0;
};

// The scalings the zoom style list offers, in its order.
inline constexpr std::array<TWallpaperStyle, 3> ZoomStyles{TWallpaperStyle::Stretched, TWallpaperStyle::Fit,
                                                            TWallpaperStyle::Fill};

// What a commit tells the selection window.
class ISettingsTarget {
public:
  virtual ~ISettingsTarget() = default;
  // Takes over a new list of search directories (the Windows directory first when it is to be
  // searched): drops the pictures of directories no longer listed and searches again.
  virtual void SetSearchDirectories(const std::vector<std::string>& directories) = 0;
  // Reads the thumbnail size from the store again and rebuilds the thumbnails when it changed.
  virtual void UpdateThumbnailSize() = 0;
};

// What the controls show.
struct TConfigState {
  bool TileRadioButton = false; // CenterRadioButton shows the opposite
  bool ZoomCheckBox = false;
  // How ZoomCheckBox scales the picture: an index of ZoomStyles (stretched, fit, fill).
  int ZoomComboBox = 0;
  // The sizes shown; a size none of IconSizes leaves its list without a selection.
  int IconSizeX = DefaultThumbnailSide;
  int IconSizeY = DefaultThumbnailSide;
  bool StartUpLinkCheckBox = false;
  bool WinDirCheckBox = TSettings().WinDir;
  // The search finds the further picture formats beside bitmaps.
  bool AllFormatsCheckBox = TSettings().AllPictureFormats;
  // The further directories, in alphabetical order without regard to case.
  std::vector<std::string> DirListBox;
  // The selected entry of DirListBox, or -1 for none.
  int DirListIndex = -1;
  bool DeleteDirButtonEnabled = true;
  bool CommitButtonEnabled = false;
  // Minutes between two changes while logged on; 0: only at log-on.
  int ChangeEverySpinBox = DefaultChangeEvery;
  // Each screen gets a picture of its own.
  bool EachScreenCheckBox = false;
  friend bool operator==(const TConfigState&, const TConfigState&) = default;
};

enum class TAnswer { Yes, No, Cancel };

class IConfigDialogView {
public:
  virtual ~IConfigDialogView() = default;
  // Puts every caption and hint on its control.
  virtual void ApplyTexts(const TConfigDialogLanguage& texts) = 0;
  // Makes every control show `state`; reports nothing back while it does.
  virtual void ShowState(const TConfigState& state) = 0;
  // Shows the dialog modally; returns the result it closed with.
  virtual int ShowModal() = 0;
  // Closes the modal dialog with `result`.
  virtual void CloseModal(int result) = 0;
  // Lets the user pick a bitmap file or a folder; a folder's path ends in the separator. Nothing
  // when the user cancels.
  virtual std::optional<std::string> ChooseBitmapOrFolder() = 0;
  // A warning box with the buttons "&Ja", "&Nein" and "Abbrechen" under the title "Warnung";
  // Yes is the default, Escape answers Cancel.
  virtual TAnswer AskWarning(std::string_view text) = 0;
  // A warning box with the button "OK" under the title "Warnung".
  virtual void ShowWarning(std::string_view text) = 0;
};

// What the dialog works on; everything is borrowed and must outlive it.
struct TConfigEnv {
  IStoreBackend& Store;
  const IFileFacts& Files;
  const IPathRules& Paths;
  const IUserLocale& Locale;
  // The running configuration program's full path; the auto program is looked for beside it.
  std::string ProgramPath;
  // The auto program's file name on this platform ("Valtrun", "Valtrun.exe").
  std::string AutoProgramName;
  // Told of the interval by each commit and by clearing the store; none: the interval is only
  // stored.
  IChangeSchedule* ChangeSchedule = nullptr;
};

// What the start-up entry starts: the auto program beside the configuration program when it is
// there, else the configuration program with "-auto".
std::vector<std::string> StartUpArguments(const TConfigEnv& env);
// The start-up entry's command for StartUpArguments. A path holding a blank is put in double
// quotes, so that Windows (and the log-on step, which splits commands as Windows does) cannot
// take its first word for the program.
std::string StartUpCommand(const TConfigEnv& env);
// True when the command splits back into StartUpArguments. A path that holds a double quote (only
// Linux allows one) cannot be written so that it does.
bool StartUpCommandHolds(const TConfigEnv& env);

// The directory of a chosen file: everything before its name, without the closing separator
// unless that is all there is or it follows ":" or another separator. Empty for a bare name.
std::string DirectoryOfChoice(const IPathRules& paths, std::string_view chosen);

class TConfigDialog {
public:
  TConfigDialog(const TConfigEnv& env, ISettingsTarget& target, TLanguage language);
  TConfigDialog(const TConfigDialog&) = delete;
  TConfigDialog& operator=(const TConfigDialog&) = delete;

  // The view that shows this dialog; set before FormCreate and kept until the dialog is gone.
  void SetView(IConfigDialogView& view) { View = &view; }

  // Shows the dialog modally with a copy of the selection window's search list in `dirs`;
  // unless it closed with Cancel, `dirs` then holds the dialog's list. Returns ResultOK,
  // ResultCancel or ResultCleared.
  int Execute(std::vector<std::string>& dirs);

  // Handlers, each run by the view on its dialog's event.
  void FormCreate();
  void ApplyLanguage();
  // Each time the dialog is shown: every control from the store, nothing changed yet.
  void FormActivate();
  void TileRadioButtonToggled(bool checked);
  void CenterRadioButtonToggled(bool checked) { TileRadioButtonToggled(!checked); }
  void ZoomCheckBoxToggled(bool checked);
  // A new selection in the zoom style list, by its index in ZoomStyles.
  void ZoomComboBoxChange(int index);
  // A new selection in a size list, by its index in IconSizes.
  void IconSizeXComboBoxChange(int index);
  void IconSizeYComboBoxChange(int index);
  void DirListBoxChange(int index);
  void StartUpLinkCheckBoxToggled(bool checked);
  // A new interval in minutes, kept within ChangeEveryMinimum to ChangeEveryMaximum.
  void ChangeEverySpinBoxChange(int minutes);
  void WinDirCheckBoxClick(bool checked);
  void AllFormatsCheckBoxClick(bool checked);
  void EachScreenCheckBoxClick(bool checked);
  // Adds the chosen file's folder; one whose name holds a line break is refused with a warning.
  void AddDirButtonClick();
  void DeleteDirButtonClick();
  // Writes every setting and tells the selection window. A start-up entry that would not split
  // back into its program is not written, with a warning. A store failure while writing ends the
  // commit there and passes on as StoreError.
  void CommitButtonClick();
  // Closes with ResultOK after a last commit, also when that commit fails.
  void OKButtonClick();
  void CancelButtonClick();
  // Clears the store after the user's confirmation; the dialog closes with ResultCleared.
  void ClearRegistryButtonClick();

  const TConfigState& State() const { return Controls; }
  const TConfigDialogLanguage& Texts() const { return *LanguageTexts; }
  // True when the directory list was edited since the last commit (or since the dialog showed).
  bool DirsChanged() const { return DirListChanged; }

private:
  void Show();
  void ControlChanged();
  void ClearStore();

  const TConfigEnv Env;
  ISettingsTarget& Target;
  const TConfigDialogLanguage* LanguageTexts;
  IConfigDialogView* View = nullptr;
  TConfigState Controls;
  // The directory list the dialog ends with, and whether the list was edited since the last commit.
  std::vector<std::string> ResultDirs;
  bool DirListChanged = false;
};

} // namespace valtura
