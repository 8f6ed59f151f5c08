#include "views/win32/DialogWindow.h"

#include "platform/WideText_windows.h"
#include "views/win32/MessageDialog.h"
#include "views/win32/NamedAccessible.h"
#include "views/win32/WindowScale.h"

#include <commctrl.h>
#include <shellscalingapi.h>

#include <system_error>

namespace valtura {

namespace {

const wchar_t* const WindowClass = L"ValturaDialog";

// The monitor the window opens on: its owner's, or the primary one.
HMONITOR OwnerMonitor(HWND owner) {
  return owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST) : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

UINT MonitorDpi(HMONITOR monitor) {
  UINT x = USER_DEFAULT_SCREEN_DPI, y = USER_DEFAULT_SCREEN_DPI;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)))
    return USER_DEFAULT_SCREEN_DPI;
  return y;
}

// The message font of the system at `dpi`.
HFONT MessageFontFor(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi))
    return CreateFontIndirectW(&metrics.lfMessageFont);
  // A system without the per-dpi call gives the metrics of its own scale.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(GetDpiForSystem()));
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW; // each window replaces it as soon as it is made
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    windowClass.hIcon = LoadProgramIcon(GetSystemMetrics(SM_CXICON), true);
    windowClass.hIconSm = LoadProgramIcon(GetSystemMetrics(SM_CXSMICON), true);
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

} // namespace

TDialogWindow::TDialogWindow(HWND owner, SIZE clientSize) : Owner(owner), ClientSize(clientSize) {
  RegisterWindowClass();
  const HMONITOR monitor = OwnerMonitor(owner);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  // Made on the monitor it will open on, so that it starts at that monitor's scale.
  Window = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WindowClass, L"",
                           WS_POPUP | WS_CAPTION | WS_SYSMENU, info.rcWork.left, info.rcWork.top,
                           ClientSize.cx, ClientSize.cy, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!Window)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "cannot make a window");
  SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TDialogWindow::WindowProc));
  ToolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                            0, Window, nullptr, GetModuleHandleW(nullptr), nullptr);
  const UINT dpi = GetDpiForWindow(Window);
  ApplyDpi(dpi ? dpi : MonitorDpi(monitor));
}

TDialogWindow::~TDialogWindow() {
  if (Window) {
    SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    DestroyWindow(Window);
  }
}

HWND TDialogWindow::AddControl(const wchar_t* className, DWORD style, int id, RECT place, DWORD exStyle) {
  const HWND control = CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, Window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                       nullptr);
  if (!control)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "cannot make a control");
  Controls.push_back({control, place, false});
  PlaceControl(Controls.back());
  return control;
}

void TDialogWindow::MoveControl(HWND control, RECT place) {
  for (TControl& entry : Controls)
    if (entry.Window == control) {
      entry.Place = place;
      PlaceControl(entry);
    }
}

void TDialogWindow::SetControlFont(HWND control, HFONT font) {
  for (TControl& entry : Controls)
    if (entry.Window == control)
      entry.OwnFont = true;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TDialogWindow::SetHint(HWND control, std::wstring_view hint, std::wstring_view name) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Window;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  SendMessageW(ToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  std::wstring text(hint);
  if (!text.empty()) {
    tool.lpszText = text.data();
    SendMessageW(ToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  const bool known = AccessibleTexts.contains(control);
  AccessibleTexts[control] = {std::wstring(name), text};
  if (!known)
    SetWindowSubclass(control, &TDialogWindow::ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

int TDialogWindow::Scale(int pixels) const {
  // Half to even, as every quotient of the layout is rounded.
  const long long product = static_cast<long long>(pixels) * WindowDpi;
  long long quotient = product / USER_DEFAULT_SCREEN_DPI;
  const long long twice = 2 * (product % USER_DEFAULT_SCREEN_DPI);
  if (twice > USER_DEFAULT_SCREEN_DPI || (twice == USER_DEFAULT_SCREEN_DPI && quotient % 2 != 0))
    ++quotient;
  return static_cast<int>(quotient);
}

RECT TDialogWindow::WindowRectFor(UINT dpi) const {
  RECT rect{0, 0, Scale(ClientSize.cx), Scale(ClientSize.cy)};
  AdjustWindowRectExForDpi(&rect, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_EXSTYLE)), dpi);
  return rect;
}

void TDialogWindow::SetClientSize(SIZE clientSize) {
  ClientSize = clientSize;
  FitToClientSize();
}

void TDialogWindow::FitToClientSize() {
  RECT rect = WindowRectFor(WindowDpi);
  SetWindowPos(Window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame the system draws may differ from its own arithmetic (a window whose monitor's scale
  // it was only told of): the client area is measured and the difference made up.
  RECT client, window;
  GetClientRect(Window, &client);
  GetWindowRect(Window, &window);
  const int wrongWidth = Scale(ClientSize.cx) - client.right, wrongHeight = Scale(ClientSize.cy) - client.bottom;
  if (wrongWidth != 0 || wrongHeight != 0)
    SetWindowPos(Window, nullptr, 0, 0, window.right - window.left + wrongWidth, window.bottom - window.top + wrongHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDialogWindow::ApplyDpi(UINT dpi) {
  WindowDpi = dpi;
  // The controls leave the old font before it is deleted, at the end.
  const TFont previous(std::move(MessageFont));
  MessageFont.Reset(MessageFontFor(dpi));
  for (const TControl& control : Controls)
    PlaceControl(control);
  SendMessageW(ToolTip, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
  SendMessageW(ToolTip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
  FitToClientSize();
  OnScaled();
  InvalidateRect(Window, nullptr, TRUE);
}

void TDialogWindow::PlaceControl(const TControl& control) {
  const int left = Scale(control.Place.left), top = Scale(control.Place.top);
  SetWindowPos(control.Window, nullptr, left, top, Scale(control.Place.right) - left, Scale(control.Place.bottom) - top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (!control.OwnFont)
    SendMessageW(control.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
}

int TDialogWindow::RunModal() {
  // Centred on the work area of the owner's monitor, at that monitor's scale.
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  const HMONITOR monitor = OwnerMonitor(Owner);
  GetMonitorInfoW(monitor, &info);
  // A hidden window moved there may not hear of the new scale: it is laid out for it first.
  if (const UINT dpi = MonitorDpi(monitor); dpi != WindowDpi)
    ApplyDpi(dpi);
  RECT rect;
  GetWindowRect(Window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  SetWindowPos(Window, nullptr, (info.rcWork.left + info.rcWork.right - width) / 2,
               (info.rcWork.top + info.rcWork.bottom - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  Modal = true;
  ModalResult = IDCANCEL;
  OnShowing();
  const bool ownerEnabled = Owner && IsWindowEnabled(Owner);
  if (ownerEnabled)
    EnableWindow(Owner, FALSE);
  ShowWindow(Window, SW_SHOW);
  SetForegroundWindow(Window);
  if (HWND first = FirstFocus() ? FirstFocus() : GetNextDlgTabItem(Window, nullptr, FALSE))
    SetFocus(first);
  MSG message;
  bool quit = false;
  while (Modal) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      break;
    }
    if (!IsDialogMessageW(Window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  Modal = false;
  // The owner is enabled before the window hides, so that it and not another program is activated.
  if (ownerEnabled)
    EnableWindow(Owner, TRUE);
  ShowWindow(Window, SW_HIDE);
  if (quit)
    PostQuitMessage(static_cast<int>(message.wParam));
  return ModalResult;
}

void TDialogWindow::EndModal(int result) {
  if (!Modal)
    return;
  ModalResult = result;
  Modal = false;
  // Wakes the loop, which may be waiting for a message.
  PostMessageW(Window, WM_NULL, 0, 0);
}

bool TDialogWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TDialogWindow::ReportError(const std::exception& error) { ShowErrorBox(Window, "Warnung", error.what()); }

LRESULT CALLBACK TDialogWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TDialogWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self)
    return DefWindowProcW(window, message, wParam, lParam);
  return self->Dispatch(message, wParam, lParam);
}

LRESULT TDialogWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // No exception may pass through the system's frames: what no handler dealt with is shown here.
  try {
    LRESULT result = 0;
    if (OnMessage(message, wParam, lParam, result))
      return result;
    switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CLOSE:
      OnCommand(IDCANCEL, BN_CLICKED, nullptr);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels, options and group titles on the window's own face, not on a text's white.
      const HDC context = reinterpret_cast<HDC>(wParam);
      SetTextColor(context, GetSysColor(COLOR_BTNTEXT));
      SetBkColor(context, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case DM_GETDEFID: {
      // A focused push button is the one Enter presses, as in the system's dialogs.
      const HWND focus = GetFocus();
      if (focus && IsChild(Window, focus) &&
          (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      return MAKELRESULT(IDOK, DC_HASDEFID);
    }
    case WM_NEXTDLGCTL: {
      // The dialog keys move the focus with this message (Tab, a label's letter).
      HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(Window, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (next) {
        SetFocus(next);
        // An edit reached by the keyboard has its text selected, ready to be typed over.
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
          SendMessageW(next, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    case WM_DPICHANGED: {
      ApplyDpi(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Window, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      break;
    }
  } catch (const std::exception& error) {
    ReportError(error);
    return 0;
  }
  return DefWindowProcW(Window, message, wParam, lParam);
}

LRESULT CALLBACK TDialogWindow::ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  auto* self = reinterpret_cast<TDialogWindow*>(data);
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    const auto found = self->AccessibleTexts.find(control);
    if (found != self->AccessibleTexts.end())
      if (const LRESULT named = NamedAccessibleObject(control, wParam, found->second.Name, found->second.Description))
        return named;
  }
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(control, &TDialogWindow::ControlProc, 1);
    self->AccessibleTexts.erase(control);
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace valtura
