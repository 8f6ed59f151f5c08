// The configuration program's windows in Qt: the application object, the three windows over the
// presenters and Qt's event loop.

#include "about/About.h"
#include "programs/Valtsel/Valtsel.h"
#include "selection/SetupDlg.h"
#include "settings/ConfigDlg.h"
#include "views/qt/AboutBoxView.h"
#include "views/qt/Application.h"
#include "views/qt/ConfigDialogView.h"
#include "views/qt/DualListDlgView.h"

#include <QPushButton>

#include <memory>

namespace valtura {

namespace {

// Keeps the TApplication made in StartApplication for Run's event loop, so Run must come after
// StartApplication.
class TQtWindows final : public IValtselWindows {
public:
  explicit TQtWindows(const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow) : OnWindow(onWindow) {}

  std::string WindowSystemProblem(std::span<const std::string> args) override {
    return valtura::WindowSystemProblem(args);
  }
  void StartApplication(int& argc, char** argv) override { Application = std::make_unique<TApplication>(argc, argv); }
  void ShowStoreNotOpened(TLanguage language, const std::string& problem) override {
    valtura::ShowStoreNotOpened(language, problem);
  }

  int Run(TDualListDlg& selection, TAboutBox& about, TConfigDialog& settings) override {
    TDualListDlgView window(selection);
    TAboutBoxView aboutView(about, &window);
    // aboutView is the context object, so the connection ends when aboutView is destroyed at the
    // end of Run.
    QObject::connect(window.HelpBtn, &QPushButton::clicked, &aboutView, [&about] { about.Execute(); });
    TConfigDialogView settingsView(settings, &window);
    // A click goes through the selection presenter, which gets a callback that runs the settings
    // dialog and reports whether it ended with ResultOK.
    QObject::connect(window.ConfigButton, &QPushButton::clicked, &settingsView, [&selection, &settings] {
      selection.ConfigButtonClick(
          [&settings](std::vector<std::string>& directories) { return settings.Execute(directories) == ResultOK; });
    });
    window.show();
    // Called after show, so the hook sees a shown window, and before exec blocks.
    if (OnWindow)
      OnWindow(selection, window);
    return Application->exec();
  }

private:
  // A reference to the caller's function: that function must outlive this object, as RunValtsel's
  // parameter does.
  const std::function<void(TDualListDlg&, TDualListDlgView&)>& OnWindow;
  std::unique_ptr<TApplication> Application;
};

} // namespace

int RunValtsel(int argc, char** argv, const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow) {
  TQtWindows windows(onWindow);
  return RunValtselWith(argc, argv, windows);
}

} // namespace valtura
