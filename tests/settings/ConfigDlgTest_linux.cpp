// The settings dialog on a real hive, read back with valtura-reg as a user would: the values of a
// commit, the start-up entry as the log-on step will split it, and the store after clearing.

#include "logon/Logon.h"
#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "settings/ConfigDlg.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <deque>
#include <fstream>

namespace valtura {
namespace {

// A view without a window: ShowModal always answers ResultCancel, every warning question is
// answered Yes, and each ChooseBitmapOrFolder call hands out the next queued choice, or nullopt
// once Choices is empty.
class TScriptedView : public IConfigDialogView {
public:
  // Answers to the bitmap-or-folder prompt, taken from the front; the test fills it just before
  // the click that asks.
  std::deque<std::string> Choices;
  void ApplyTexts(const TConfigDialogLanguage&) override {}
  void ShowState(const TConfigState&) override {}
  int ShowModal() override { return ResultCancel; }
  void CloseModal(int) override {}
  std::optional<std::string> ChooseBitmapOrFolder() override {
    if (Choices.empty())
      return std::nullopt;
    std::string chosen = Choices.front();
    Choices.pop_front();
    return chosen;
  }
  // Answering Yes lets any confirmation the dialog asks go ahead without a prompt.
  TAnswer AskWarning(std::string_view) override { return TAnswer::Yes; }
  void ShowWarning(std::string_view) override {}
};

// Stands in for the window the dialog updates; both notifications are dropped, so the test sees
// only what reaches the store.
class TNoWindow : public ISettingsTarget {
public:
  void SetSearchDirectories(const std::vector<std::string>&) override {}
  void UpdateThumbnailSize() override {}
};

TEST(ConfigDlgOnTheHive, ValturaRegReadsBackEveryCommitAndTheLogOnStepStartsTheAutoProgram) {
  test::TUserStoreSandbox store;
  test::TTempDir dir;
  // The blank in "my apps" forces the start-up command to be quoted, and the split below must keep
  // the path whole.
  const std::string programs = dir.Path() + "/my apps";
  std::filesystem::create_directories(programs);
  // With an auto program file beside the configuration program, the commit registers that file
  // itself as the start-up entry.
  std::ofstream(programs + "/Valtrun") << "#!/bin/sh\n";
  const std::unique_ptr<IFileFacts> files = NativeFileFacts();
  const std::unique_ptr<IPathRules> paths = NativePathRules();
  const std::unique_ptr<IUserLocale> locale = UserLocale();
  TNoWindow window;
  TScriptedView view;
  // The environment gives the configuration program's path and the auto program's file name; the
  // start-up entries checked below show that the latter is looked for in the former's folder.
  TConfigDialog dialog(TConfigEnv{store.Backend(), *files, *paths, *locale, programs + "/Valtsel", "Valtrun"}, window,
                       TLanguage::English);
  dialog.SetView(view);
  // The view is set before FormCreate, and the form is created and then activated before any
  // control event, as a real dialog would see them.
  dialog.FormCreate();

  // Runs valtura-reg QUERY in a separate process on the sandbox's environment, so it reads what
  // reached the hive rather than the dialog's memory; a failing run becomes "exit N" text, such as
  // "exit 1" for a key that is gone.
  auto query = [&](const std::string& key) {
    const test::TRunResult result = test::RunProgram(test::ProgramPath("valtura-reg"), {"QUERY", key}, store.Environment());
    return result.ExitCode == 0 ? result.Output : "exit " + std::to_string(result.ExitCode);
  };

  dialog.FormActivate();
  dialog.TileRadioButtonToggled(true);
  // Item 8 of the width list commits as IconSizeX 0x40 (64); the untouched height commits at its
  // default, 0x20 (32).
  dialog.IconSizeXComboBoxChange(8);
  dialog.StartUpLinkCheckBoxToggled(true);
  // The queued choice is a bitmap file, yet the commit stores its folder /srv/Bilder, closed by CR
  // LF, in Directories.
  view.Choices = {"/srv/Bilder/a.bmp"};
  dialog.AddDirButtonClick();
  dialog.CommitButtonClick();
  const std::string desktop = query("HKCU\\Control Panel\\desktop");
  // Tiling commits the texts "1" and "0", the same ones TDesktopKey writes for tiled and
  // unstretched.
  EXPECT_NE(desktop.find("    TileWallpaper    REG_SZ    1\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("    WallpaperStyle    REG_SZ    0\n"), std::string::npos) << desktop;
  const std::string settings = query("HKCU\\Software\\Orvik\\Valtura\\Settings");
  EXPECT_NE(settings.find("    IconSizeX    REG_DWORD    0x40\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("    IconSizeY    REG_DWORD    0x20\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("    WinDir    REG_DWORD    0x1\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("    Directories    REG_SZ    /srv/Bilder\r\n"), std::string::npos) << settings;
  // The quotes keep the blank inside the path.
  const std::string command = "\"" + programs + "/Valtrun\"";
  const std::string run = query("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_NE(run.find("    ValturaAuto    REG_SZ    " + command + "\n"), std::string::npos) << run;
  // The log-on step splits the entry as Windows does: one program, the blank inside its path.
  EXPECT_EQ(SplitCommandLine(command), (std::vector<std::string>{programs + "/Valtrun"}));

  // Without the auto program beside it, the configuration program runs the switch itself.
  std::filesystem::remove(programs + "/Valtrun");
  // The second commit, now without Valtrun beside it, rewrites the start-up entry.
  dialog.CommitButtonClick();
  // StartUpCommand, given a fresh environment, yields the command that the commit wrote: the
  // quoted configuration program followed by -auto, which splits into two arguments.
  EXPECT_EQ(SplitCommandLine(StartUpCommand(TConfigEnv{store.Backend(), *files, *paths, *locale,
                                                       programs + "/Valtsel", "Valtrun"})),
            (std::vector<std::string>{programs + "/Valtsel", "-auto"}));
  EXPECT_NE(query("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run")
                .find("    ValturaAuto    REG_SZ    \"" + programs + "/Valtsel\" -auto\n"),
            std::string::npos);

  // Clearing removes the program's tree and the start-up entry, but the desktop key keeps the
  // tiling that the earlier commit wrote.
  dialog.ClearRegistryButtonClick();
  // valtura-reg exits with 1 for an absent key.
  EXPECT_EQ(query("HKCU\\Software\\Orvik"), "exit 1");
  EXPECT_EQ(query("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run").find("ValturaAuto"), std::string::npos);
  EXPECT_NE(query("HKCU\\Control Panel\\desktop").find("TileWallpaper    REG_SZ    1"), std::string::npos);
}

} // namespace
} // namespace valtura
