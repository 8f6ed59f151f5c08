// Shows one of the Win32 dialogs on an empty in-memory store for a few seconds and ends, for
// looking at them by eye (screenshots under Wine at each scale):
//   ShowDialogs settings|about|warning|error [de|en] [seconds]

#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "tests/support/FakeStore.h"
#include "views/win32/AboutBoxView.h"
#include "views/win32/ConfigDialogView.h"
#include "views/win32/MessageDialog.h"

#include <windows.h>

#include <string>
#include <thread>

namespace valtura {
namespace {

// Accepts the settings dialog's callbacks and does nothing with them, so the dialog can run
// without a real target.
class TNoTarget final : public ISettingsTarget {
public:
  void SetSearchDirectories(const std::vector<std::string>&) override {}
  void UpdateThumbnailSize() override {}
};

// Any name other than about, warning or error, a misspelt one included, opens the settings dialog;
// Show returns 0 once the dialog closes.
int Show(const std::string& which, TLanguage language) {
  if (which == "about") {
    TAboutBox about(language);
    TAboutBoxView view(about, nullptr);
    about.Execute();
  } else if (which == "warning") {
    AskWarningBox(nullptr, ConfigDialogTexts(language).ConfirmClearing);
  } else if (which == "error") {
    // The path and reason are only text for the message; nothing is opened.
    ShowStoreNotOpened(language, "C:\\users\\me\\registry: access denied");
  } else {
    test::TFakeStore store;
    const std::unique_ptr<IFileFacts> files = NativeFileFacts();
    const std::unique_ptr<IPathRules> paths = NativePathRules();
    const std::unique_ptr<IUserLocale> locale = UserLocale();
    TNoTarget target;
    // The configuration dialog gets an empty fake store and the platform's real file, path and
    // locale services; the two program paths are fixed example values.
    TConfigDialog dialog(TConfigEnv{store, *files, *paths, *locale, "C:\\Valtura\\Valtsel.exe", "Valtrun.exe"}, target,
                         language);
    // The view is created before Execute and stays in scope until Execute returns.
    TConfigDialogView view(dialog, nullptr);
    std::vector<std::string> dirs;
    dialog.Execute(dirs);
  }
  return 0;
}

} // namespace
} // namespace valtura

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "settings";
  // Only an exact "en" selects English; anything else, or no argument, gives German.
  const auto language = argc > 2 && std::string(argv[2]) == "en" ? valtura::TLanguage::English : valtura::TLanguage::German;
  const int seconds = argc > 3 ? std::stoi(argv[3]) : 5;
  // The detached timer ends the whole process with exit code 0 after the given seconds, even while
  // a dialog is still open; the dialog is not closed first.
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    ExitProcess(0);
  }).detach();
  return valtura::Show(which, language);
}
