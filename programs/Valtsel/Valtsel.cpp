#include "programs/Valtsel/Valtsel.h"

#include "language/Language.h"
#include "platform/CommandLine.h"
#include "platform/ErrorReport.h"
#include "platform/LanguageIds.h"
#include "platform/RunningProgram.h"
#include "platform/desktop/Backends.h"
#include "programs/ProgramStore.h"
#include "programs/StandardOptions.h"
#include "selection/SetupDlg.h"
#include "settings/ConfigDlg.h"
#include "switch/Slide.h"
#include "views/qt/AboutBoxView.h"
#include "views/qt/Application.h"
#include "views/qt/ConfigDialogView.h"
#include "views/qt/DualListDlgView.h"

#include <QPushButton>

#include <exception>
#include <filesystem>
#include <iostream>

namespace valtura {

namespace {

// An interval set during the session starts the log-on step's timer at once (a second one sees the
// first and ends; a running one takes the new interval at its next wake-up, and ends by itself at
// 0), from beside this program; without it the timer starts at the next log-on.
class TLogonTimerSchedule final : public IChangeSchedule {
public:
  void Schedule(int minutes) override {
    if (minutes <= 0)
      return;
    const std::filesystem::path logon = std::filesystem::path(RunningProgramPath()).parent_path() / "valtura-logon";
    if (std::filesystem::exists(logon))
      (void)SystemBackgroundClients()->StartDetached({logon.string(), "--timer"});
  }
};

} // namespace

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

int RunValtsel(int argc, char** argv, const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow) {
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

  if (const std::string problem = WindowSystemProblem(args); !problem.empty()) {
    ReportError("Valtsel", storeProblem.empty() ? problem : storeProblem);
    return 1;
  }
  TApplication application(argc, argv);
  // Qt has taken its own options (-style, -platform, ...) out of the command line by now.
  WarnPassedOver(ProgramArguments(argc, argv));
  if (!storeProblem.empty()) {
    ReportError("Valtsel", storeProblem);
    ShowStoreNotOpened(language.CurrentLanguage, storeProblem);
    return 1;
  }
  const std::unique_ptr<IUserLocale> locale = UserLocale();
  TDualListDlg selection(TSetupEnv{*store, *files, *pathRules, *locale}, language.CurrentLanguage);
  TDualListDlgView window(selection);
  TAboutBox about(language.CurrentLanguage);
  TAboutBoxView aboutView(about, &window);
  QObject::connect(window.HelpBtn, &QPushButton::clicked, &aboutView, [&about] { about.Execute(); });
  TSelectionSettingsTarget settingsTarget(selection);
  TLogonTimerSchedule changeSchedule;
  TConfigEnv configEnv{*store, *files, *pathRules, *locale, RunningProgramPath(), ProgramFileName("Valtrun")};
  configEnv.ChangeSchedule = &changeSchedule;
  TConfigDialog settings(configEnv, settingsTarget, language.CurrentLanguage);
  TConfigDialogView settingsView(settings, &window);
  QObject::connect(window.ConfigButton, &QPushButton::clicked, &settingsView, [&selection, &settings] {
    selection.ConfigButtonClick(
        [&settings](std::vector<std::string>& directories) { return settings.Execute(directories) == ResultOK; });
  });
  window.show();
  if (onWindow)
    onWindow(selection, window);
  return application.exec();
}

} // namespace valtura
