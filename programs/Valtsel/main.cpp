// The configuration program. With "auto", "play" or "now" it only switches the wallpaper and
// ends, before any window exists; otherwise it opens the selection window in the user's language.

#include "CommandLine.h"
#include "ErrorReport.h"
#include "LanguageIds.h"
#include "Slide.h"
#include "language/Language.h"
#include "selection/SetupDlg.h"
#include "views/qt/Application.h"
#include "views/qt/DualListDlgView.h"

#include <exception>

int main(int argc, char** argv) {
  using namespace valtura;
  std::unique_ptr<IStoreBackend> store;
  std::unique_ptr<IFileFacts> files;
  std::unique_ptr<IPathRules> pathRules;
  std::vector<std::string> args;
  try {
    args = ProgramArguments(argc, argv);
    store = OpenUserStore();
    files = NativeFileFacts();
    pathRules = NativePathRules();
    const std::unique_ptr<IDesktop> desktop = MakeDesktop(*store);
    TClockRandom random;
    if (HandleSwitches(args, TSlideEnv{*store, *files, *desktop, *pathRules, random}))
      return 0;
  } catch (const std::exception& e) {
    ReportError("Valtsel", e.what());
    return 1;
  }

  const std::unique_ptr<ILanguageIds> languageIds = NativeLanguageIds();
  TLanguageChoice language(*languageIds);
  language.Choose(args);

  TApplication application(argc, argv);
  const std::unique_ptr<IUserLocale> locale = UserLocale();
  TDualListDlg selection(TSetupEnv{*store, *files, *pathRules, *locale}, language.CurrentLanguage);
  TDualListDlgView window(selection);
  window.show();
  return application.exec();
}
