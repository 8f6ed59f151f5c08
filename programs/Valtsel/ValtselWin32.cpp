// The configuration program's windows in plain Win32: the common controls, the three windows over
// the presenters and the message loop, which ends when the selection window has gone.

#include "about/About.h"
#include "programs/Valtsel/Valtsel.h"
#include "selection/SetupDlg.h"
#include "settings/ConfigDlg.h"
#include "views/win32/AboutBoxView.h"
#include "views/win32/ConfigDialogView.h"
#include "views/win32/DualListDlgView.h"
#include "views/win32/MessageDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <optional>

namespace valtura {

namespace {

class TWin32Windows final : public IValtselWindows {
public:
  explicit TWin32Windows(const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow) : OnWindow(onWindow) {}

  // Windows always has its window system.
  std::string WindowSystemProblem(std::span<const std::string>) override { return {}; }

  void StartApplication(int&, char**) override {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                     ICC_UPDOWN_CLASS | ICC_LINK_CLASS;
    InitCommonControlsEx(&controls);
  }

  void ShowStoreNotOpened(TLanguage language, const std::string& problem) override {
    valtura::ShowStoreNotOpened(language, problem);
  }

  int Run(TDualListDlg& selection, TAboutBox& about, TConfigDialog& settings) override {
    TDualListDlgView window(selection);
    // The about box and the settings dialog are built when first opened: most starts open
    // neither, and building them would hold back the selection window.
    std::optional<TAboutBoxView> aboutView;
    std::optional<TConfigDialogView> settingsView;
    window.OnHelpClick = [&about, &aboutView, &window] {
      if (!aboutView)
        aboutView.emplace(about, window.Window);
      about.Execute();
    };
    window.OnConfigClick = [&selection, &settings, &settingsView, &window] {
      if (!settingsView)
        settingsView.emplace(settings, window.Window);
      selection.ConfigButtonClick(
          [&settings](std::vector<std::string>& directories) { return settings.Execute(directories) == ResultOK; });
    };
    window.Show();
    if (OnWindow)
      OnWindow(selection, window);
    MSG msg;
    while (!window.Closed()) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got <= 0)
        return got == 0 ? static_cast<int>(msg.wParam) : 1;
      if (window.PreTranslate(msg))
        continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return 0;
  }

private:
  const std::function<void(TDualListDlg&, TDualListDlgView&)>& OnWindow;
};

} // namespace

int RunValtsel(int argc, char** argv, const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow) {
  TWin32Windows windows(onWindow);
  return RunValtselWith(argc, argv, windows);
}

} // namespace valtura
