#include "views/win32/AboutBoxView.h"

#include "platform/WideText_windows.h"
#include "views/win32/WindowScale.h"

#include <commctrl.h>
#include <shellapi.h>

namespace valtura {

namespace {

constexpr int EMailLabelId = 1001;
constexpr int ReadmeMemoId = 1002;

// The panel's corner; the controls in it are placed from there.
constexpr int PanelX = 10, PanelY = 10;
constexpr RECT At(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

void OpenWithShell(HWND owner, const std::string& url) {
  // The user's mail program shows its window normally; whether one started is not looked at.
  ShellExecuteW(owner, nullptr, Wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

TAboutBoxView::TAboutBoxView(TAboutBox& about, HWND owner)
    : TDialogWindow(owner, {492, 389}), Presenter(about), UrlOpener(&OpenWithShell) {
  ProgramIcon = AddControl(L"STATIC", SS_ICON | SS_CENTERIMAGE, -1, At(PanelX + 10, PanelY + 10, 48, 48));
  ProductName = AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, -1, At(PanelX + 70, PanelY + 10, 0, 0));
  Copyright = AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, -1, At(PanelX + 70, PanelY + 30, 0, 0));
  Comments = AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, -1, At(PanelX + 70, PanelY + 50, 0, 0));
  EMailTitleLabel = AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, -1, At(PanelX + 70, PanelY + 70, 0, 0));
  // SS_NOTIFY: the label takes the mouse, for its cursor and its double click.
  EMailLabel = AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, EMailLabelId, At(PanelX + 126, PanelY + 70, 171, 16));
  OKButton = AddControl(L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, At(200, 352, 92, 30));
  ReadmeMemo = AddControl(WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                          ReadmeMemoId, At(10, 120, 472, 222), WS_EX_CLIENTEDGE);
  // Last, so that it lies below the labels it frames; its etched edge is the raised inner and
  // lowered outer bevel.
  Panel1 = AddControl(L"STATIC", SS_ETCHEDFRAME | WS_CLIPSIBLINGS, -1, At(PanelX, PanelY, 472, 100));
  SetWindowPos(Panel1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The fixed texts, the same in both languages.
  SetWindowTextW(ProductName, Wide(ProductNameText()).c_str());
  SetWindowTextW(Copyright, Wide(RightsNoticeText()).c_str());
  OnScaled();

  Presenter.SetView(*this);
  Presenter.FormCreate();
}

TAboutBoxView::~TAboutBoxView() {
  if (Icon)
    DestroyIcon(Icon);
}

void TAboutBoxView::FitToText(HWND label, int x, int y) {
  const std::wstring text = [label] {
    std::wstring t(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
    t.resize(static_cast<std::size_t>(GetWindowTextW(label, t.data(), static_cast<int>(t.size()))));
    return t;
  }();
  const HDC context = GetDC(label);
  const HGDIOBJ previous = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(context, previous);
  ReleaseDC(label, context);
  // Back to pixels of 96 dpi, rounded up so that nothing is cut.
  const auto unscale = [this](int pixels) {
    return static_cast<int>((static_cast<long long>(pixels) * USER_DEFAULT_SCREEN_DPI + Dpi() - 1) / Dpi());
  };
  MoveControl(label, At(x, y, unscale(extent.cx) + 1, unscale(extent.cy) + 1));
}

void TAboutBoxView::OnScaled() {
  if (!EMailLabel)
    return;
  LOGFONTW font{};
  GetObjectW(Font(), sizeof(font), &font);
  font.lfItalic = TRUE;
  font.lfUnderline = TRUE;
  // The label leaves the old font before it is deleted.
  TFont linkFont(CreateFontIndirectW(&font));
  SetControlFont(EMailLabel, linkFont.Get());
  LinkFont = std::move(linkFont);
  if (Icon)
    DestroyIcon(Icon);
  Icon = LoadProgramIcon(Scale(48));
  SendMessageW(ProgramIcon, STM_SETICON, reinterpret_cast<WPARAM>(Icon), 0);
  FitToText(ProductName, PanelX + 70, PanelY + 10);
  FitToText(Copyright, PanelX + 70, PanelY + 30);
  FitToText(Comments, PanelX + 70, PanelY + 50);
  FitToText(EMailTitleLabel, PanelX + 70, PanelY + 70);
  FitToText(EMailLabel, PanelX + 126, PanelY + 70);
}

void TAboutBoxView::ApplyTexts(const TAboutBoxLanguage& texts) {
  SetWindowTextW(Handle(), Wide(texts.AboutBox.Caption).c_str());
  const std::pair<HWND, const TVCLStringResource&> captioned[] = {{OKButton, texts.OKButton},
                                                                   {Comments, texts.Comments},
                                                                   {EMailTitleLabel, texts.EMailTitleLabel},
                                                                   {EMailLabel, texts.EMailLabel}};
  for (const auto& [control, text] : captioned) {
    SetWindowTextW(control, Wide(text.Caption).c_str());
    SetHint(control, Wide(text.Hint));
  }
  std::wstring readme = Wide(texts.Readme);
  SetWindowTextW(ReadmeMemo, readme.c_str());
  // The memo is named by the box's title.
  SetHint(ReadmeMemo, L"", Wide(texts.AboutBox.Caption));
  OnScaled();
}

void TAboutBoxView::ShowModal() { RunModal(); }

void TAboutBoxView::OpenUrl(const std::string& url) {
  if (UrlOpener)
    UrlOpener(Handle(), url);
}

void TAboutBoxView::OnShowing() {
  // Each showing starts at the top of the text.
  SendMessageW(ReadmeMemo, EM_SETSEL, 0, 0);
  SendMessageW(ReadmeMemo, EM_SCROLLCARET, 0, 0);
  SendMessageW(ReadmeMemo, WM_VSCROLL, SB_TOP, 0);
}

bool TAboutBoxView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_SETCURSOR && reinterpret_cast<HWND>(wParam) == EMailLabel) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    result = TRUE;
    return true;
  }
  // The read-only memo keeps the window colour of a text, as an editable one has.
  if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == ReadmeMemo) {
    const HDC context = reinterpret_cast<HDC>(wParam);
    SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(context, GetSysColor(COLOR_WINDOW));
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    return true;
  }
  return false;
}

void TAboutBoxView::OnCommand(int id, int code, HWND) {
  if (id == IDOK || id == IDCANCEL)
    EndModal(IDOK);
  else if (id == EMailLabelId && code == STN_DBLCLK)
    Presenter.EMailLabelDblClick();
}

} // namespace valtura
