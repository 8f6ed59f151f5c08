// The configuration program's windows in plain Win32: the common controls, the three windows over
// the presenters and the message loop, which ends when the selection window has gone.

#include "about/About.h"
#include "language/StoreOpenLanguage.h"
#include "platform/WideText_windows.h"
#include "programs/Valtsel/Valtsel.h"
#include "selection/SetupDlg.h"
#include "settings/ConfigDlg.h"
#include "views/win32/DualListDlgView.h"

#if __has_include("views/win32/ConfigDialogView.h")
#include "views/win32/AboutBoxView.h"
#include "views/win32/ConfigDialogView.h"
#define VALTURA_WIN32_DIALOGS 1
#endif

#include <windows.h>
#include <commctrl.h>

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
    const TStoreOpenLanguage& texts = StoreOpenTexts(language);
    MessageBoxW(nullptr, Wide(std::string(texts.NotOpened) + "\n\n" + problem).c_str(),
                Wide(texts.Title).c_str(), MB_OK | MB_ICONERROR);
  }

  int Run(TDualListDlg& selection, TAboutBox& about, TConfigDialog& settings) override {
    TDualListDlgView window(selection);
#ifdef VALTURA_WIN32_DIALOGS
    TAboutBoxView aboutView(about, window.Window);
    TConfigDialogView settingsView(settings, window.Window);
#endif
    window.OnHelpClick = [&about] { about.Execute(); };
    window.OnConfigClick = [&selection, &settings] {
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
