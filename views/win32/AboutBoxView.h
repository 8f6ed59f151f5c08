#pragma once
// The about box in Win32: the panel with the icon, product, rights notice and mail link, the
// read-me text, and the OK button.

#include "about/About.h"
#include "views/win32/DialogWindow.h"

#include <windows.h>

#include <functional>
#include <string>

namespace valtura {

class TAboutBoxView final : public TDialogWindow, public IAboutBoxView {
public:
  // Builds the box, hidden, binds it to `about` and runs its creation handler.
  TAboutBoxView(TAboutBox& about, HWND owner);
  ~TAboutBoxView() override;

  // The controls by their names, for the wiring tests.
  HWND Panel1 = nullptr;
  HWND ProgramIcon = nullptr;
  HWND ProductName = nullptr;
  HWND Copyright = nullptr;
  HWND Comments = nullptr;
  HWND EMailTitleLabel = nullptr;
  HWND EMailLabel = nullptr;
  HWND OKButton = nullptr;
  HWND ReadmeMemo = nullptr;

  // What opens a link: the shell by default; a test puts its own here.
  using TUrlOpener = std::function<void(HWND owner, const std::string& url)>;
  void SetUrlOpener(TUrlOpener opener) { UrlOpener = std::move(opener); }

  // IAboutBoxView
  void ApplyTexts(const TAboutBoxLanguage& texts) override;
  void ShowModal() override;
  void OpenUrl(const std::string& url) override;

protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnCommand(int id, int code, HWND control) override;
  void OnScaled() override;
  void OnShowing() override;
  HWND FirstFocus() const override { return OKButton; }

private:
  // Places a label at (x, y) with the size of its text.
  void FitToText(HWND label, int x, int y);

  TAboutBox& Presenter;
  TUrlOpener UrlOpener;
  TFont LinkFont;
  HICON Icon = nullptr;
};

} // namespace valtura
