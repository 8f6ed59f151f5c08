#include "settings/ConfigDlg.h"

#include "store/DesktopKey.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "text/CommandLine.h"
#include "text/Lines.h"

#include <algorithm>
#include <stdexcept>

namespace valtura {

namespace {

// Runs `step` and closes the window with `result` after it, also when it throws: the window never
// stays open over a failure it cannot show.
template <typename TStep> void ThenClose(IConfigDialogView* view, int result, TStep step) {
  try {
    step();
  } catch (...) {
    if (view)
      view->CloseModal(result);
    throw;
  }
  if (view)
    view->CloseModal(result);
}

std::string Quoted(const std::string& path) {
  return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

// A name as a message shows it: its line breaks written out, so that the user sees where they are.
std::string WithBreaksShown(std::string_view name) {
  std::string shown;
  for (const char c : name)
    shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return shown;
}

// True when the maker's key exists and holds nothing. Another product of the maker keeps it; so
// does a key whose entries cannot be counted.
bool MakerKeyIsEmpty(const TStore& store, const std::string& path) {
  const TResult<TStoreKey> key = store.TryOpenKey(path, false);
  if (!key)
    return false;
  try {
    const TKeyInfo info = key.Value().GetKeyInfo();
    return info.NumSubKeys == 0 && info.NumValues == 0;
  } catch (const StoreError&) {
    return false;
  }
}

// Puts `directory` into `list` in alphabetical order without regard to case, after any equal
// entries; returns its index.
int InsertSorted(std::vector<std::string>& list, std::string directory, const IUserLocale& locale) {
  const auto place = std::upper_bound(list.begin(), list.end(), directory, [&locale](const std::string& a, const std::string& b) {
    return locale.CompareText(a, b) < 0;
  });
  // Inserting may move the elements: the index is taken from the new position.
  const auto added = list.insert(place, std::move(directory));
  return static_cast<int>(added - list.begin());
}

} // namespace

std::vector<std::string> StartUpArguments(const TConfigEnv& env) {
  // Without its own path the entry would start nothing, or something else.
  if (env.ProgramPath.empty())
    throw std::runtime_error("cannot tell where the running program lives: the start-up entry is not written");
  const std::string autoProgram = env.ProgramPath.substr(0, env.Paths.NameStart(env.ProgramPath)) + env.AutoProgramName;
  if (env.Files.FileExists(autoProgram))
    return {autoProgram};
  return {env.ProgramPath, "-auto"};
}

std::string StartUpCommand(const TConfigEnv& env) {
  const std::vector<std::string> arguments = StartUpArguments(env);
  std::string command = Quoted(arguments.front());
  for (std::size_t i = 1; i < arguments.size(); ++i)
    command += " " + arguments[i];
  return command;
}

bool StartUpCommandHolds(const TConfigEnv& env) {
  return SplitCommandLine(StartUpCommand(env)) == StartUpArguments(env);
}

std::string DirectoryOfChoice(const IPathRules& paths, std::string_view chosen) {
  std::string directory(chosen.substr(0, paths.NameStart(chosen)));
  // "C:\a.bmp" keeps "C:\", "/a.bmp" keeps "/": without the separator they name another folder.
  // A drive's ":" counts only where the platform has drives.
  const bool drives = paths.NameStart(":") == 1;
  if (directory.size() > 1 && directory.back() == paths.Separator()) {
    const char before = directory[directory.size() - 2];
    if (!(drives && before == ':') && before != paths.Separator())
      directory.pop_back();
  }
  return directory;
}

TConfigDialog::TConfigDialog(const TConfigEnv& env, ISettingsTarget& target, TLanguage language)
    : Env(env), Target(target), LanguageTexts(&ConfigDialogTexts(language)) {}

int TConfigDialog::Execute(std::vector<std::string>& dirs) {
  ResultDirs = dirs;
  const int result = View ? View->ShowModal() : ResultCancel;
  if (result != ResultCancel)
    dirs = ResultDirs;
  return result;
}

void TConfigDialog::FormCreate() {
  ResultDirs.clear();
  ApplyLanguage();
}

void TConfigDialog::ApplyLanguage() {
  if (View)
    View->ApplyTexts(Texts());
}

void TConfigDialog::Show() {
  if (View)
    View->ShowState(Controls);
}

void TConfigDialog::FormActivate() {
  Controls = TConfigState();
  DirListChanged = false;
  const TStore store(Env.Store);

  // Each key that does not open is skipped, and each read that fails keeps the control's default.
  if (const std::optional<TDesktopKey> desktop = TDesktopKey::Open(store)) {
    Controls.TileRadioButton = desktop->Tiled().value_or(Controls.TileRadioButton);
    if (const std::optional<TWallpaperStyle> style = desktop->Style()) {
      Controls.ZoomCheckBox = *style != TWallpaperStyle::Unscaled;
      for (std::size_t i = 0; i < ZoomStyles.size(); ++i)
        if (ZoomStyles[i] == *style)
          Controls.ZoomComboBox = static_cast<int>(i);
    }
  }

  if (const TResult<TStoreKey> settings = store.TryOpenKey(layout::SettingsKey, false)) {
    const TSettings stored = ReadSettings(settings.Value());
    Controls.IconSizeX = stored.ThumbnailSize.Width;
    Controls.IconSizeY = stored.ThumbnailSize.Height;
    Controls.WinDirCheckBox = stored.WinDir;
    Controls.AllFormatsCheckBox = stored.AllPictureFormats;
    Controls.ChangeEverySpinBox = stored.ChangeEvery;
    Controls.EachScreenCheckBox = stored.EachScreen;
    for (const std::string& directory : stored.Directories)
      InsertSorted(Controls.DirListBox, directory, Env.Locale);
  }
  Controls.DirListIndex = Controls.DirListBox.empty() ? -1 : 0;
  // Also without a settings key: nothing listed, nothing to delete.
  Controls.DeleteDirButtonEnabled = !Controls.DirListBox.empty();

  if (const TResult<TStoreKey> run = store.TryOpenKey(layout::RunKey, false)) {
    const auto command = run.Value().TryReadString(layout::AutoRunValue);
    Controls.StartUpLinkCheckBox = command && !command.Value().empty();
  }

  Controls.CommitButtonEnabled = false;
  Show();
}

void TConfigDialog::ControlChanged() {
  Controls.CommitButtonEnabled = true;
  Show();
}

void TConfigDialog::TileRadioButtonToggled(bool checked) {
  Controls.TileRadioButton = checked;
  ControlChanged();
}

void TConfigDialog::ZoomCheckBoxToggled(bool checked) {
  Controls.ZoomCheckBox = checked;
  ControlChanged();
}

void TConfigDialog::ZoomComboBoxChange(int index) {
  if (index < 0 || index >= static_cast<int>(ZoomStyles.size()))
    return;
  Controls.ZoomComboBox = index;
  ControlChanged();
}

void TConfigDialog::IconSizeXComboBoxChange(int index) {
  if (index < 0 || index >= static_cast<int>(IconSizes.size()))
    return;
  Controls.IconSizeX = IconSizes[static_cast<std::size_t>(index)];
  ControlChanged();
}

void TConfigDialog::IconSizeYComboBoxChange(int index) {
  if (index < 0 || index >= static_cast<int>(IconSizes.size()))
    return;
  Controls.IconSizeY = IconSizes[static_cast<std::size_t>(index)];
  ControlChanged();
}

void TConfigDialog::DirListBoxChange(int index) {
  if (index < 0 || index >= static_cast<int>(Controls.DirListBox.size()))
    return;
  Controls.DirListIndex = index;
  ControlChanged();
}

void TConfigDialog::ChangeEverySpinBoxChange(int minutes) {
  Controls.ChangeEverySpinBox = std::clamp(minutes, ChangeEveryMinimum, ChangeEveryMaximum);
  ControlChanged();
}

void TConfigDialog::StartUpLinkCheckBoxToggled(bool checked) {
  // Like every other option, so that the user can commit the start-up entry alone.
  Controls.StartUpLinkCheckBox = checked;
  ControlChanged();
}

void TConfigDialog::WinDirCheckBoxClick(bool checked) {
  Controls.WinDirCheckBox = checked;
  DirListChanged = true;
  ControlChanged();
}

void TConfigDialog::AllFormatsCheckBoxClick(bool checked) {
  // The selection window searches its folders again for the formats now taken.
  Controls.AllFormatsCheckBox = checked;
  DirListChanged = true;
  ControlChanged();
}

void TConfigDialog::EachScreenCheckBoxClick(bool checked) {
  Controls.EachScreenCheckBox = checked;
  ControlChanged();
}

void TConfigDialog::AddDirButtonClick() {
  if (!View)
    return;
  const std::optional<std::string> chosen = View->ChooseBitmapOrFolder();
  if (!chosen)
    return;
  std::string directory = DirectoryOfChoice(Env.Paths, *chosen);
  if (directory.empty())
    return;
  // The stored list holds one folder a line: this one would come back as two other folders.
  if (HasLineBreak(directory)) {
    View->ShowWarning(std::string(Texts().LineBreakInFolder) + "\r\n" + WithBreaksShown(directory));
    return;
  }
  // A directory already listed is listed (and stored) again; the user deletes what is not wanted.
  Controls.DirListIndex = InsertSorted(Controls.DirListBox, std::move(directory), Env.Locale);
  Controls.DeleteDirButtonEnabled = true;
  DirListChanged = true;
  ControlChanged();
}

void TConfigDialog::DeleteDirButtonClick() {
  std::vector<std::string>& list = Controls.DirListBox;
  if (Controls.DirListIndex < 0 || Controls.DirListIndex >= static_cast<int>(list.size()))
    return;
  list.erase(list.begin() + Controls.DirListIndex);
  Controls.DirListIndex = list.empty() ? -1 : 0;
  DirListChanged = true;
  ControlChanged();
}

void TConfigDialog::CommitButtonClick() {
  Controls.CommitButtonEnabled = false;
  Show();
  const TStore store(Env.Store);

  // A key that does not open is skipped; a write that fails throws, ending the commit there.
  if (std::optional<TDesktopKey> desktop = TDesktopKey::Open(store)) {
    const TWallpaperStyle style =
        Controls.ZoomCheckBox ? ZoomStyles[static_cast<std::size_t>(Controls.ZoomComboBox)] : TWallpaperStyle::Unscaled;
    // Fit and fill are stored as Windows 7 stores them, never tiled.
    desktop->WriteTiled(Controls.TileRadioButton && style != TWallpaperStyle::Fit && style != TWallpaperStyle::Fill);
    desktop->WriteStyle(style);
  }

  if (TResult<TStoreKey> settings = store.TryOpenKey(layout::SettingsKey, true)) {
    TStoreKey& key = settings.Value();
    WriteThumbnailSize(key, {Controls.IconSizeX, Controls.IconSizeY});
    WriteWinDir(key, Controls.WinDirCheckBox);
    WriteAllPictureFormats(key, Controls.AllFormatsCheckBox);
    WriteDirectories(key, Controls.DirListBox);
    WriteChangeEvery(key, Controls.ChangeEverySpinBox);
    WriteEachScreen(key, Controls.EachScreenCheckBox);
    if (Env.ChangeSchedule)
      Env.ChangeSchedule->Schedule(Controls.ChangeEverySpinBox);
  }

  // An entry that the log-on step would split elsewhere than the path starts another program, or
  // none: it is not written, the entry stays as it was, and the user is told once the key is closed.
  bool startUpRefused = false;
  if (TResult<TStoreKey> run = store.TryOpenKey(layout::RunKey, false)) {
    if (!Controls.StartUpLinkCheckBox)
      run.Value().DeleteValue(layout::AutoRunValue);
    else if (StartUpCommandHolds(Env))
      run.Value().WriteString(layout::AutoRunValue, StartUpCommand(Env));
    else
      startUpRefused = true;
  }
  if (startUpRefused && View)
    View->ShowWarning(std::string(Texts().StartUpPathSplits) + "\r\n" + StartUpArguments(Env).front());

  if (DirListChanged) {
    ResultDirs = Controls.DirListBox;
    if (Controls.WinDirCheckBox)
      ResultDirs.insert(ResultDirs.begin(), Env.Files.WindowsDirectory());
    Target.SetSearchDirectories(ResultDirs);
    DirListChanged = false;
  } else {
    Target.UpdateThumbnailSize();
  }
}

void TConfigDialog::OKButtonClick() {
  ThenClose(View, ResultOK, [this] { CommitButtonClick(); });
}

void TConfigDialog::CancelButtonClick() {
  if (View)
    View->CloseModal(ResultCancel);
}

void TConfigDialog::ClearRegistryButtonClick() {
  ThenClose(View, ResultCleared, [this] { ClearStore(); });
}

void TConfigDialog::ClearStore() {
  if (!View || View->AskWarning(Texts().ConfirmClearing) != TAnswer::Yes)
    return;
  TStore store(Env.Store);

  if (store.TryOpenKey(layout::ProgramKey, false)) {
    if (!store.DeleteKey(layout::ProgramKey)) {
      View->ShowWarning(Texts().DeleteFailed);
    } else if (MakerKeyIsEmpty(store, layout::CompanyKey) && !store.DeleteKey(layout::CompanyKey)) {
      View->ShowWarning(Texts().DeleteFailed);
    }
  }

  // Also when there was no product key: a start-up entry may be left from an earlier clearing.
  if (TResult<TStoreKey> run = store.TryOpenKey(layout::RunKey, false))
    run.Value().DeleteValue(layout::AutoRunValue);

  // Nothing stored may go on changing the wallpaper.
  if (Env.ChangeSchedule) {
    try {
      Env.ChangeSchedule->Schedule(0);
    } catch (const std::exception&) {
      View->ShowWarning(Texts().DeleteFailed);
    }
  }
}

} // namespace valtura
