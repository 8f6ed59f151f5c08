#include "programs/Valtsel/Valtsel.h"

#include "about/About.h"
#include "language/Language.h"
#include "platform/CommandLine.h"
#include "platform/ErrorReport.h"
#include "platform/LanguageIds.h"
#include "platform/RunningProgram.h"
#include "platform/desktop/Backends.h"
#include "programs/ChangeSchedule.h"
#include "programs/ProgramStore.h"
#include "programs/StandardOptions.h"
#include "selection/SetupDlg.h"
#include "settings/ConfigDlg.h"
#include "switch/Slide.h"

#include <exception>
#include <iostream>

namespace valtura {

namespace {

// The settings dialog's commits change the selection window while the dialog is open.
class TSelectionSettingsTarget final : public ISettingsTarget {
public:
  explicit TSelectionSettingsTarget(TDualListDlg& window) : Window(window) {}
  void SetSearchDirectories(const std::vector<std::string>& directories) override {
    Window.SetSearchDirectories(directories);
  }
  void UpdateThumbnailSize() override { Window.UpdateThumbnailSize(); }

private:
  TDualListDlg& Window;
};

// Arguments that are neither a switch nor a language switch mean nothing here; they are passed
// over, but a mistyped one should not go unnoticed.
void WarnPassedOver(std::span<const std::string> args) {
  for (const std::string& arg : args)
    if (!IsLanguageSwitch(arg))
      std::cerr << PassedOverLine(TProgram::Valtsel, arg);
}

} // namespace

int RunValtselWith(int& argc, char** argv, IValtselWindows& windows) {
  std::unique_ptr<IStoreBackend> store;
  std::unique_ptr<IFileFacts> files;
  std::unique_ptr<IPathRules> pathRules;
  std::vector<std::string> args;
  // Only the window can tell a user who started the program from a menu: it does so once it has
  // chosen its language.
  std::string storeProblem;
  try {
    args = ProgramArguments(argc, argv);
    if (const std::optional<int> status = AnswerStandardOption(TProgram::Valtsel, args, std::cout))
      return *status;
    const std::optional<TSwitch> found = FindSwitch(args);
    if (found)
      WarnPassedOver(std::span(args).first(found->Index));
    files = NativeFileFacts();
    pathRules = NativePathRules();
    try {
      store = OpenProgramStore();
    } catch (const StoreError& e) {
      if (found)
        throw;
      storeProblem = e.what();
    }
    if (found) {
      const std::unique_ptr<IDesktop> desktop = MakeDesktop(*store);
      TClockRandom random;
      return HandleSwitches(args, TSlideEnv{*store, *files, *desktop, *pathRules, random}) ? 0 : 1;
    }
  } catch (const std::exception& e) {
    ReportError("Valtsel", e.what());
    return 1;
  }

  const std::unique_ptr<ILanguageIds> languageIds = NativeLanguageIds();
  TLanguageChoice language(*languageIds);
  language.Choose(args);

  if (const std::string problem = windows.WindowSystemProblem(args); !problem.empty()) {
    ReportError("Valtsel", storeProblem.empty() ? problem : storeProblem);
    return 1;
  }
  windows.StartApplication(argc, argv);
  // The toolkit has taken its own options out of the command line by now.
  WarnPassedOver(ProgramArguments(argc, argv));
  if (!storeProblem.empty()) {
    ReportError("Valtsel", storeProblem);
    windows.ShowStoreNotOpened(language.CurrentLanguage, storeProblem);
    return 1;
  }
  const std::unique_ptr<IUserLocale> locale = UserLocale();
  TDualListDlg selection(TSetupEnv{*store, *files, *pathRules, *locale}, language.CurrentLanguage);
  TAboutBox about(language.CurrentLanguage);
  TSelectionSettingsTarget settingsTarget(selection);
  const std::unique_ptr<IChangeSchedule> changeSchedule = ProgramChangeSchedule();
  TConfigEnv configEnv{*store, *files, *pathRules, *locale, RunningProgramPath(), ProgramFileName("Valtrun")};
  configEnv.ChangeSchedule = changeSchedule.get();
  TConfigDialog settings(configEnv, settingsTarget, language.CurrentLanguage);
  return windows.Run(selection, about, settings);
}

} // namespace valtura
