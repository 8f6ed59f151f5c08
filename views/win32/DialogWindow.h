#pragma once
// What the modal windows of the Win32 view share: a fixed-border window laid out in pixels of
// 96 dpi and scaled to its monitor (again on WM_DPICHANGED), the message font at that scale, a
// modal loop with the dialog keys (Tab, Enter, Escape, mnemonics), hints as tool tips, and names
// for assistive tools where a control's own text does not name it.

#include <windows.h>

#include <exception>
#include <map>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// A font handle deleted with its holder.
class TFont {
public:
  TFont() = default;
  explicit TFont(HFONT font) : Handle(font) {}
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  TFont(TFont&& other) noexcept : Handle(other.Release()) {}
  TFont& operator=(TFont&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~TFont() { Reset(); }
  HFONT Get() const { return Handle; }
  void Reset(HFONT font = nullptr) {
    if (Handle)
      DeleteObject(Handle);
    Handle = font;
  }

private:
  HFONT Release() { return std::exchange(Handle, nullptr); }
  HFONT Handle = nullptr;
};

class TDialogWindow {
public:
  TDialogWindow(const TDialogWindow&) = delete;
  TDialogWindow& operator=(const TDialogWindow&) = delete;
  virtual ~TDialogWindow();

  HWND Handle() const { return Window; }
  // The monitor's dots per inch the window is laid out for.
  UINT Dpi() const { return WindowDpi; }

protected:
  // Makes the window, hidden, with a client area of `clientSize` pixels at 96 dpi.
  TDialogWindow(HWND owner, SIZE clientSize);

  // A child control at `place` (client pixels at 96 dpi), laid out again at each scale. Controls
  // are made in the order Tab visits them; a label goes before the control it names.
  HWND AddControl(const wchar_t* className, DWORD style, int id, RECT place, DWORD exStyle = 0);
  // Where a control of AddControl goes now; for controls whose place depends on their text.
  void MoveControl(HWND control, RECT place);
  // Gives a control a font of its own (drawn from Font() at each scale, in OnScaled), which the
  // layout then leaves in place.
  void SetControlFont(HWND control, HFONT font);
  // The hint as a tool tip and accessible description; `name` (when not empty) as the accessible
  // name in place of the one the control's text or label gives.
  void SetHint(HWND control, std::wstring_view hint, std::wstring_view name = {});

  // Pixels of 96 dpi at the window's scale, rounded half to even as the layout is.
  int Scale(int pixels) const;
  HFONT Font() const { return MessageFont.Get(); }

  // Shows the window centred on its owner's monitor and runs its messages until EndModal.
  int RunModal();
  void EndModal(int result);
  bool IsModal() const { return Modal; }

  // The window's own messages; return false to leave one to the default handling.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // A command of a control (or IDOK, IDCANCEL from the dialog keys and the close box).
  virtual void OnCommand(int id, int code, HWND control) = 0;
  // After every control was placed at a new scale.
  virtual void OnScaled() {}
  // Before the first message of each showing.
  virtual void OnShowing() {}
  // The control that has the focus when the window shows; none: the first that Tab reaches.
  virtual HWND FirstFocus() const { return nullptr; }
  // A new client size in pixels at 96 dpi, for windows whose size follows their text.
  void SetClientSize(SIZE clientSize);
  // An error no handler dealt with: shown in a box, the window goes on.
  void ReportError(const std::exception& error);

private:
  struct TControl {
    HWND Window;
    RECT Place;
    bool OwnFont = false;
  };
  struct TAccessibleText {
    std::wstring Name;
    std::wstring Description;
  };
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void ApplyDpi(UINT dpi);
  void FitToClientSize();
  void PlaceControl(const TControl& control);
  RECT WindowRectFor(UINT dpi) const;

  HWND Owner;
  HWND Window = nullptr;
  HWND ToolTip = nullptr;
  SIZE ClientSize;
  UINT WindowDpi = USER_DEFAULT_SCREEN_DPI;
  TFont MessageFont;
  std::vector<TControl> Controls;
  std::map<HWND, TAccessibleText> AccessibleTexts;
  bool Modal = false;
  int ModalResult = 0;
};

} // namespace valtura
