#include "programs/Valtsel/Valtsel.h"

#include "language/Language.h"
#include "platform/CommandLine.h"
#include "platform/ErrorReport.h"
#include "platform/LanguageIds.h"
#include "programs/ProgramStore.h"
#include "programs/StandardOptions.h"
#include "selection/SetupDlg.h"
#include "switch/Slide.h"
#include "views/qt/AboutBoxView.h"
#include "views/qt/Application.h"
#include "views/qt/DualListDlgView.h"

#include <QPushButton>

#include <exception>
#include <iostream>

namespace valtura {

int RunValtsel(int argc, char** argv, const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow) {
  std::unique_ptr<IStoreBackend> store;
  std::unique_ptr<IFileFacts> files;
  std::unique_ptr<IPathRules> pathRules;
  std::vector<std::string> args;
  try {
    args = ProgramArguments(argc, argv);
    if (const std::optional<int> status = AnswerStandardOption(TProgram::Valtsel, args, std::cout))
      return *status;
    store = OpenProgramStore();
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
  TAboutBox about(language.CurrentLanguage);
  TAboutBoxView aboutView(about, &window);
  QObject::connect(window.HelpBtn, &QPushButton::clicked, &aboutView, [&about] { about.Execute(); });
  window.show();
  if (onWindow)
    onWindow(selection, window);
  return application.exec();
}

} // namespace valtura
