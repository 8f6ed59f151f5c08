/*
 * Builds and runs a small modal message box of its own from a title, a text and a row of buttons,
 * and offers the program's warning, question and error boxes on top of it. The constructor makes
 * every control at zero size and then calls OnScaled, which picks the icon, measures the text and
 * button captions and lays everything out. OnScaled runs again at each new scale, so the box is
 * measured afresh every time. OnCommand turns Enter, Escape or a button press into that button's
 * result, which Run returns through the modal loop.
 */
#include "views/win32/MessageDialog.h"

#include "language/StoreOpenLanguage.h"
#include "platform/WideText_windows.h"
#include "text/Captions.h"
#include "views/win32/DialogWindow.h"

#include <commctrl.h>

#include <algorithm>

namespace valtura {

namespace {

// The box's layout in pixels at 96 dpi, as the system's own message box spaces it.
constexpr int Margin = 12;
constexpr int IconSide = 32;
constexpr int MaxTextWidth = 420;
constexpr int ButtonHeight = 23;
constexpr int MinButtonWidth = 75;
constexpr int ButtonGap = 8;
// Control ids for the buttons start here so they never meet IDOK or IDCANCEL; a button's result is
// kept apart from its id.
constexpr int FirstButtonId = 100;

class TMessageDialog final : public TDialogWindow {
public:
  TMessageDialog(HWND owner, TMessageKind kind, std::string_view title, std::string_view text,
                 const std::vector<TMessageButton>& buttons, std::size_t defaultIndex, int escapeResult)
      : TDialogWindow(owner, {200, 100}), Kind(kind), Text(Wide(text)), Buttons(buttons),
        DefaultIndex(std::min(defaultIndex, buttons.size() - 1)), EscapeResult(escapeResult) {
    SetWindowTextW(Handle(), Wide(title).c_str());
    IconControl = AddControl(L"STATIC", SS_ICON | SS_CENTERIMAGE, -1, {0, 0, 0, 0});
    TextControl = AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, -1, {0, 0, 0, 0});
    SetWindowTextW(TextControl, Text.c_str());
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
      // WS_GROUP on the first button starts the group that the arrow keys move through. Only the
      // default button is drawn as the default.
      const DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == DefaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      const HWND button = AddControl(L"BUTTON", style, FirstButtonId + static_cast<int>(i), {0, 0, 0, 0});
      SetWindowTextW(button, Wide(Buttons[i].Caption).c_str());
      ButtonControls.push_back(button);
    }
    // Until the controls exist OnScaled does nothing, so the first real layout happens here.
    OnScaled();
  }
  ~TMessageDialog() override {
    if (Icon)
      DestroyIcon(Icon);
  }

  int Run() {
    // The system sound for the box's kind plays just before the modal loop starts.
    MessageBeep(Kind == TMessageKind::Error ? MB_ICONERROR : MB_ICONWARNING);
    return RunModal();
  }

protected:
  void OnCommand(int id, int, HWND) override {
    // Enter arrives as IDOK and presses the default button. Escape and the close box arrive as
    // IDCANCEL. Other ids count only when they fall within the button range.
    if (id == IDOK)
      EndModal(Buttons[DefaultIndex].Result);
    else if (id == IDCANCEL)
      EndModal(EscapeResult);
    else if (id >= FirstButtonId && id < FirstButtonId + static_cast<int>(Buttons.size()))
      EndModal(Buttons[static_cast<std::size_t>(id - FirstButtonId)].Result);
  }

  HWND FirstFocus() const override { return ButtonControls[DefaultIndex]; }

  // The text decides the box's size, at each scale anew.
  void OnScaled() override {
    // Returns until the constructor has made the controls, so an earlier call cannot touch null
    // handles.
    if (!TextControl)
      return;
    // The box owns exactly one icon: the old one is destroyed before a new one replaces it.
    if (Icon)
      DestroyIcon(Icon);
    Icon = nullptr;
    // The system's icon drawn at the scale's size, not a stretched 32 by 32 one.
    const wchar_t* iconName = Kind == TMessageKind::Error ? IDI_ERROR : IDI_WARNING;
    Icon = static_cast<HICON>(LoadImageW(nullptr, iconName, IMAGE_ICON, Scale(IconSide), Scale(IconSide), 0));
    // LoadIconW hands back a shared icon that must not be destroyed. The copy lets the destructor
    // and this method destroy Icon the same way in every case.
    if (!Icon)
      Icon = CopyIcon(LoadIconW(nullptr, iconName));
    SendMessageW(IconControl, STM_SETICON, reinterpret_cast<WPARAM>(Icon), 0);

    const HDC context = GetDC(Handle());
    const HGDIOBJ previous = SelectObject(context, Font());
    RECT textRect{0, 0, Scale(MaxTextWidth), 0};
    // DT_CALCRECT only measures: the right edge stays at most the scaled maximum width, and the
    // bottom grows to fit the wrapped lines.
    DrawTextW(context, Text.c_str(), static_cast<int>(Text.size()), &textRect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    std::vector<int> widths;
    for (const TMessageButton& button : Buttons) {
      const std::wstring caption = Wide(WithoutShortcutMarks(button.Caption));
      SIZE extent{};
      GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
      // Captions are measured without their shortcut marks, so "&Nein" is as wide as "Nein". For
      // example, a caption 50 units wide gives 50 + 24 = 74, which is raised to 75.
      widths.push_back(std::max(MinButtonWidth, Unscale(extent.cx) + 2 * Margin));
    }
    SelectObject(context, previous);
    ReleaseDC(Handle(), context);

    const int textWidth = Unscale(textRect.right) + 1, textHeight = Unscale(textRect.bottom) + 1;
    const int textLeft = Margin + IconSide + Margin;
    // Text shorter than the icon is centred beside it. For example, 14 units of text gives 12 +
    // (32 - 14) / 2 = 21.
    const int textTop = Margin + std::max(0, (IconSide - textHeight) / 2);
    int buttonsWidth = ButtonGap * static_cast<int>(Buttons.size() - 1);
    for (const int width : widths)
      buttonsWidth += width;
    // The box is as wide as the wider of the text row and the button row. Three buttons of 75 with
    // two gaps of 8 make 241, plus margins 265. Text 200 units wide makes 56 + 200 + 12 = 268, so
    // the client width is 268.
    const int clientWidth = std::max(textLeft + textWidth + Margin, buttonsWidth + 2 * Margin);
    // Buttons go below the taller of the text and the icon, two margins down. With the numbers
    // above, max(35, 44) + 24 = 68, and the client height is 68 + 23 + 12 = 103.
    const int buttonTop = std::max(textTop + textHeight, Margin + IconSide) + 2 * Margin;

    MoveControl(IconControl, {Margin, Margin, Margin + IconSide, Margin + IconSide});
    MoveControl(TextControl, {textLeft, textTop, textLeft + textWidth, textTop + textHeight});
    // The buttons sit at the right, as in the system's own boxes.
    int left = clientWidth - Margin - buttonsWidth;
    for (std::size_t i = 0; i < ButtonControls.size(); ++i) {
      MoveControl(ButtonControls[i], {left, buttonTop, left + widths[i], buttonTop + ButtonHeight});
      left += widths[i] + ButtonGap;
    }
    SetClientSize({clientWidth, buttonTop + ButtonHeight + Margin});
  }

private:
  // Pixels at the window's scale back to pixels at 96 dpi, rounded up so that nothing is cut.
  int Unscale(int pixels) const {
    // At 144 dpi, 151 pixels give (14496 + 143) / 144 = 101, where plain division would give 100.
    return static_cast<int>((static_cast<long long>(pixels) * USER_DEFAULT_SCREEN_DPI + Dpi() - 1) / Dpi());
  }

  TMessageKind Kind;
  std::wstring Text;
  std::vector<TMessageButton> Buttons;
  std::size_t DefaultIndex;
  int EscapeResult;
  HWND IconControl = nullptr;
  HWND TextControl = nullptr;
  std::vector<HWND> ButtonControls;
  HICON Icon = nullptr;
};

// The boxes' fixed German title, the same in both languages.
constexpr std::string_view WarningTitle = "Warnung";

} // namespace

int ShowMessageDialog(HWND owner, TMessageKind kind, std::string_view title, std::string_view text,
                      const std::vector<TMessageButton>& buttons, std::size_t defaultIndex, int escapeResult) {
  // With no buttons no box is shown, and escapeResult is the answer.
  if (buttons.empty())
    return escapeResult;
  TMessageDialog box(owner, kind, title, text, buttons, defaultIndex, escapeResult);
  return box.Run();
}

TAnswer AskWarningBox(HWND owner, std::string_view text) {
  const int answer = ShowMessageDialog(owner, TMessageKind::Warning, WarningTitle, text,
                                       {{"&Ja", IDYES}, {"&Nein", IDNO}, {"Abbrechen", IDCANCEL}}, 0, IDCANCEL);
  // Any answer other than Yes or No, the Escape result included, counts as Cancel.
  return answer == IDYES ? TAnswer::Yes : answer == IDNO ? TAnswer::No : TAnswer::Cancel;
}

void ShowWarningBox(HWND owner, std::string_view text) {
  ShowMessageDialog(owner, TMessageKind::Warning, WarningTitle, text, {{"OK", IDOK}}, 0, IDOK);
}

void ShowErrorBox(HWND owner, std::string_view title, std::string_view text) {
  ShowMessageDialog(owner, TMessageKind::Error, title, text, {{"OK", IDOK}}, 0, IDOK);
}

void ShowStoreNotOpened(TLanguage language, const std::string& problem) {
  const TStoreOpenLanguage& texts = StoreOpenTexts(language);
  // A blank line, in CR LF as the text expects, separates the lead text from the store's report.
  // The box has no owner.
  ShowErrorBox(nullptr, texts.Title, std::string(texts.NotOpened) + "\r\n\r\n" + problem);
}

} // namespace valtura
