#include "views/win32/DualListDlgView.h"

#include "views/win32/NamedAccessible.h"
#include "views/win32/Pictures.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace valtura {

namespace {

// The widths of the seven columns; they do not change with the window.
constexpr int ColumnWidths[] = {140, 70, 45, 65, 60, 85, 40};
constexpr int ColumnsShown = 1 + ColumnCount;

constexpr wchar_t WindowClass[] = L"ValturaDualListDlg";

// The reader's results, posted by its thread.
constexpr UINT ThumbnailMessage = WM_APP + 1;
constexpr UINT ReadEndedMessage = WM_APP + 2;
// The first activation, once the window has been shown.
constexpr UINT ActivateMessage = WM_APP + 3;
// The lists' rows changed: their views take the new count and selection.
constexpr UINT RefreshMessage = WM_APP + 4;

enum TControlId : UINT {
  // IDCANCEL: Escape comes as the cancel button's command.
  CancelId = IDCANCEL,
  OKId = 100,
  HelpId,
  ConfigId,
  RandomId,
  IncludeId,
  IncAllId,
  ExcludeId,
  ExcAllId,
  TopId,
  UpId,
  DownId,
  BottomId,
  SrcListId,
  DstListId,
};
constexpr UINT SrcMenuBase = 2000;
constexpr UINT DstMenuBase = 2100;

// Pixels of the layout a drag scrolls the list at, near its top or bottom edge.
constexpr int ScrollMargin = 16;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterWindowClass(WNDPROC proc) {
  static const bool registered = [proc] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.style = CS_DBLCLKS;
    type.lpfnWndProc = proc;
    type.hInstance = Instance();
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = WindowClass;
    // The program's icon, for the title bar, the task bar and Alt+Tab.
    type.hIcon = LoadProgramIcon(GetSystemMetrics(SM_CXICON), true);
    type.hIconSm = LoadProgramIcon(GetSystemMetrics(SM_CXSMICON), true);
    return RegisterClassExW(&type) != 0;
  }();
  if (!registered)
    throw std::runtime_error("the selection window's class cannot be registered");
}

// The monochrome mask of a 32-bit top-down DIB section `side` pixels square: set where the
// picture is more transparent than opaque.
HBITMAP TransparencyMask(HBITMAP picture, int side) {
  DIBSECTION section{};
  if (GetObjectW(picture, sizeof(section), &section) != sizeof(section) || section.dsBm.bmBits == nullptr ||
      section.dsBm.bmBitsPixel != 32)
    return nullptr;
  const auto* pixels = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
  const auto width = static_cast<std::size_t>(side);
  // Rows of a monochrome bitmap are whole 16-bit words.
  const std::size_t stride = (width + 15) / 16 * 2;
  std::vector<std::uint8_t> bits(stride * width, 0);
  for (std::size_t y = 0; y < width; ++y)
    for (std::size_t x = 0; x < width; ++x)
      if ((pixels[y * width + x] >> 24) < 128)
        bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  return CreateBitmap(side, side, 1, 1, bits.data());
}

void CopyText(const std::string& text, LVITEMW& item) {
  if (item.cchTextMax <= 0 || item.pszText == nullptr)
    return;
  const std::wstring wide = Wide(text);
  const std::size_t length = std::min(wide.size(), static_cast<std::size_t>(item.cchTextMax - 1));
  std::memcpy(item.pszText, wide.data(), length * sizeof(wchar_t));
  item.pszText[length] = L'\0';
}

} // namespace

// One list's rows as the presenter holds them, kept in step with its list view: a change of the
// rows sets the view's row count and redraws it, and the core's selection and focus are copied to
// it; the user's own selection is reported back row by row. A search adds thousands of rows one
// by one, so the view catches up once, from a message posted at the first change, or at once
// where the window needs it (scrolling to a row, the keyboard focus).
class TDualListDlgView::TListBinding final : public IEntryListObserver {
public:
  TListBinding(TEntryList& rows, HWND list, HWND window) : Rows(rows), List(list), Window(window) {
    Rows.Subscribe(this);
  }
  ~TListBinding() override { Rows.Unsubscribe(this); }

  TEntryList& Rows;
  const HWND List;
  const HWND Window;
  // While the view copies what the core holds, the list view's own reports are not sent back.
  bool Copying = false;
  // The view has not caught up with a change yet.
  bool Pending = false;

  void CatchUp() {
    if (Pending)
      Refresh();
  }

  // The row count and the selection of the core, drawn anew. The list is drawn once, at the end:
  // each row's change of state would otherwise be drawn on its own.
  void Refresh() {
    Pending = false;
    Copying = true;
    SendMessageW(List, WM_SETREDRAW, FALSE, 0);
    SendMessageW(List, LVM_SETITEMCOUNT, Rows.Count(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    CopySelection();
    SendMessageW(List, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(List, nullptr, FALSE);
    Copying = false;
  }

  // Only the rows whose state differs are set: a whole-list reset is a step per row, thousands of
  // them after a search.
  void CopySelection() {
    const bool wasCopying = Copying;
    Copying = true;
    const std::size_t count = Rows.Count();
    const auto setState = [this](int row, UINT mask, UINT value) {
      LVITEMW state{};
      state.stateMask = mask;
      state.state = value;
      SendMessageW(List, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    };
    // The view's selected rows the core no longer selects; the others stay selected as they are.
    std::vector<std::size_t> viewSelected;
    if (SendMessageW(List, LVM_GETSELECTEDCOUNT, 0, 0) > 0)
      for (int row = ListView_GetNextItem(List, -1, LVNI_SELECTED); row >= 0;
           row = ListView_GetNextItem(List, row, LVNI_SELECTED)) {
        const auto at = static_cast<std::size_t>(row);
        if (at < count && Rows.Selected(at))
          viewSelected.push_back(at);
        else
          setState(row, LVIS_SELECTED, 0);
      }
    for (std::size_t row = 0, kept = 0; row < count; ++row) {
      if (!Rows.Selected(row))
        continue;
      while (kept < viewSelected.size() && viewSelected[kept] < row)
        ++kept;
      if (kept == viewSelected.size() || viewSelected[kept] != row)
        setState(static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    }
    const std::size_t focused = Rows.FocusedRow();
    const bool coreFocus = focused != NoRow && focused < count;
    const int viewFocus = ListView_GetNextItem(List, -1, LVNI_FOCUSED);
    if (viewFocus >= 0 && (!coreFocus || static_cast<std::size_t>(viewFocus) != focused))
      setState(viewFocus, LVIS_FOCUSED, 0);
    if (coreFocus) {
      if (viewFocus < 0 || static_cast<std::size_t>(viewFocus) != focused)
        setState(static_cast<int>(focused), LVIS_FOCUSED, LVIS_FOCUSED);
      SendMessageW(List, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(focused));
    }
    Copying = wasCopying;
  }

  // The user changed rows first..last of the list view to `state` in `changed`.
  void Reported(std::size_t first, std::size_t last, UINT changed, UINT state) {
    if (Copying || Pending)
      return;
    last = std::min(last, Rows.Count() == 0 ? 0 : Rows.Count() - 1);
    if (Rows.Count() == 0)
      return;
    if (changed & LVIS_SELECTED)
      for (std::size_t row = first; row <= last; ++row)
        Rows.ViewSelected(row, (state & LVIS_SELECTED) != 0);
    if ((changed & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
      Rows.ViewFocused(first);
    else if ((changed & LVIS_FOCUSED) && Rows.FocusedRow() >= first && Rows.FocusedRow() <= last)
      Rows.ViewFocused(NoRow);
  }

private:
  void Changed() {
    if (Pending)
      return;
    Pending = true;
    PostMessageW(Window, RefreshMessage, 0, 0);
  }
  void RowsAboutToBeInserted(std::size_t, std::size_t) override {}
  void RowsInserted(std::size_t, std::size_t) override { Changed(); }
  void RowsAboutToBeRemoved(std::size_t, std::size_t) override {}
  void RowsRemoved(std::size_t, std::size_t) override { Changed(); }
  void RowsAboutToBeMoved(std::size_t, std::size_t, std::size_t) override {}
  void RowsMoved(std::size_t, std::size_t, std::size_t) override { Changed(); }
  void OrderAboutToChange() override {}
  void OrderChanged(std::span<const std::size_t>) override { Changed(); }
  void RowsAboutToBeRearranged() override {}
  void RowsRearranged(std::span<const std::size_t>) override { Changed(); }
  void RowsChanged(std::size_t first, std::size_t last) override {
    if (!Pending)
      SendMessageW(List, LVM_REDRAWITEMS, first, static_cast<LPARAM>(last));
  }
  void SelectionChanged() override { Changed(); }
};

TDualListDlgView::TDualListDlgView(TDualListDlg& presenter, HWND owner) : Presenter(presenter) {
  RegisterWindowClass(&TDualListDlgView::WindowProc);
  // A main window of its own: minimise and maximise like any other.
  Window = CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CW_USEDEFAULT, CW_USEDEFAULT, 800, 480, owner, nullptr, Instance(), this);
  if (Window == nullptr)
    throw std::runtime_error("the selection window cannot be created");
  Dpi = WindowDpi(Window);
  CreateControls();
  SrcBinding = std::make_unique<TListBinding>(presenter.List(TListSide::Source), SrcList, Window);
  DstBinding = std::make_unique<TListBinding>(presenter.List(TListSide::Sequence), DstList, Window);
  ApplyDpi();

  Presenter.SetView(*this);
  Presenter.SetImageReadView(*this);
  ShowModeChecks(Presenter.ModeChecks());
  PlaceControls(Presenter.Layout());
  Presenter.FormCreate();
  SrcBinding->Refresh();
  DstBinding->Refresh();
}

TDualListDlgView::~TDualListDlgView() {
  // The reader's thread is waited for while its results can still be dropped.
  Presenter.DetachImageReadView();
  SrcBinding.reset();
  DstBinding.reset();
  if (Window != nullptr)
    DestroyWindow(Window);
  for (HMENU menu : {SrcPopupMenu, DstPopupMenu})
    if (menu != nullptr)
      DestroyMenu(menu);
  for (HICON icon : Glyphs)
    if (icon != nullptr)
      DestroyIcon(icon);
  if (Thumbnails != nullptr)
    ImageList_Destroy(Thumbnails);
  if (Font != nullptr)
    DeleteObject(Font);
}

UINT TDualListDlgView::MenuItemId(TListSide side, std::size_t index) {
  return (side == TListSide::Source ? SrcMenuBase : DstMenuBase) + static_cast<UINT>(index);
}

void TDualListDlgView::CreateControls() {
  const auto control = [this](const wchar_t* type, DWORD style, UINT id, DWORD exStyle = 0) {
    HWND handle = CreateWindowExW(exStyle, type, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 10, 10, Window,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), Instance(), nullptr);
    if (handle == nullptr)
      throw std::runtime_error("a control of the selection window cannot be created");
    return handle;
  };
  // The creation order is the order of Tab; each list's label comes right before it, so that
  // screen readers name the list by it.
  SrcLabel = control(WC_STATICW, SS_LEFT | SS_NOPREFIX, 0);
  SrcList = MakeList(TListSide::Source);
  // The move buttons are clicked with the mouse only: the list keeps the keyboard focus.
  IncludeBtn = control(WC_BUTTONW, BS_PUSHBUTTON, IncludeId);
  IncAllBtn = control(WC_BUTTONW, BS_PUSHBUTTON, IncAllId);
  ExcludeBtn = control(WC_BUTTONW, BS_PUSHBUTTON, ExcludeId);
  ExcAllBtn = control(WC_BUTTONW, BS_PUSHBUTTON, ExcAllId);
  DstLabel = control(WC_STATICW, SS_LEFT | SS_NOPREFIX, 0);
  DstList = MakeList(TListSide::Sequence);
  // The reorder buttons show an arrow; their text is their name for screen readers only.
  TopBtn = control(WC_BUTTONW, BS_PUSHBUTTON | BS_ICON, TopId);
  UpBtn = control(WC_BUTTONW, BS_PUSHBUTTON | BS_ICON, UpId);
  DownBtn = control(WC_BUTTONW, BS_PUSHBUTTON | BS_ICON, DownId);
  BottomBtn = control(WC_BUTTONW, BS_PUSHBUTTON | BS_ICON, BottomId);
  ConfigButton = control(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, ConfigId);
  RandomSequenceCheckBox = control(WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, RandomId);
  // No default button: Enter belongs to the lists, where it opens the pictures.
  OKBtn = control(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, OKId);
  CancelBtn = control(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, CancelId);
  HelpBtn = control(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, HelpId);
  SrcPopupMenu = BuildMenu(TListSide::Source);
  DstPopupMenu = BuildMenu(TListSide::Sequence);

  ToolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Window, nullptr, Instance(),
                            nullptr);
  if (ToolTip != nullptr)
    SendMessageW(ToolTip, TTM_SETMAXTIPWIDTH, 0, 400);
}

HWND TDualListDlgView::MakeList(TListSide side) {
  HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                                  LVS_SHAREIMAGELISTS,
                              0, 0, 10, 10, Window,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(side == TListSide::Source ? SrcListId
                                                                                                      : DstListId)),
                              Instance(), nullptr);
  if (list == nullptr)
    throw std::runtime_error("a list of the selection window cannot be created");
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  for (int column = 0; column < ColumnsShown; ++column) {
    LVCOLUMNW header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_TEXT;
    header.fmt = IsNumberColumn(column) ? LVCFMT_RIGHT : LVCFMT_LEFT;
    header.cx = ColumnWidths[column];
    header.iSubItem = column;
    header.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
  }
  SetWindowSubclass(list, &TDualListDlgView::ListProc, side == TListSide::Source ? 1 : 2,
                    reinterpret_cast<DWORD_PTR>(this));
  return list;
}

HMENU TDualListDlgView::BuildMenu(TListSide side) {
  HMENU menu = CreatePopupMenu();
  const auto specs = PopupMenuOf(side);
  UINT position = 0;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
    item.fType = MFT_STRING | (specs[i].Group != TRadioGroup::None ? MFT_RADIOCHECK : 0);
    item.wID = MenuItemId(side, i);
    item.dwTypeData = const_cast<wchar_t*>(L"");
    InsertMenuItemW(menu, position++, TRUE, &item);
    if (specs[i].SeparatorAfter) {
      MENUITEMINFOW separator{};
      separator.cbSize = sizeof(separator);
      separator.fMask = MIIM_FTYPE;
      separator.fType = MFT_SEPARATOR;
      InsertMenuItemW(menu, position++, TRUE, &separator);
    }
  }
  return menu;
}

void TDualListDlgView::ApplyTexts(const TDualListDialogLanguage& texts) {
  SetWindowText(Window, texts.DualListDlg.Caption);
  const std::pair<HWND, const TVCLStringResource*> controls[] = {
      {OKBtn, &texts.OKBtn},         {CancelBtn, &texts.CancelBtn},   {HelpBtn, &texts.HelpBtn},
      {ConfigButton, &texts.ConfigButton}, {SrcLabel, &texts.SrcLabel}, {DstLabel, &texts.DstLabel},
      {IncludeBtn, &texts.IncludeBtn}, {IncAllBtn, &texts.IncAllBtn}, {ExcludeBtn, &texts.ExcludeBtn},
      {ExcAllBtn, &texts.ExcAllBtn},   {TopBtn, &texts.TopBtn},       {UpBtn, &texts.UpBtn},
      {DownBtn, &texts.DownBtn},       {BottomBtn, &texts.BottomBtn},
      {RandomSequenceCheckBox, &texts.RandomSequenceCheckBox},        {SrcList, &texts.SrcList},
      {DstList, &texts.DstList}};
  for (const auto& [control, text] : controls) {
    // A control without a caption is named by its hint, so that a screen reader can say what it
    // does; a list is named by its label, without the closing colon.
    std::string name(text->Caption.empty() ? text->Hint : text->Caption);
    if (control == SrcList || control == DstList) {
      name = Presenter.ListName(SideOf(control));
      (control == SrcList ? SrcListHint : DstListHint) = text->Hint;
    }
    SetWindowText(control, name);
    if (ToolTip != nullptr)
      SetToolTip(ToolTip, Window, control, Wide(text->Hint));
  }
  for (HWND list : {SrcList, DstList})
    for (int column = 0; column < ColumnsShown; ++column) {
      std::wstring caption = Wide(texts.Columns[static_cast<std::size_t>(column)]);
      LVCOLUMNW header{};
      header.mask = LVCF_TEXT;
      header.pszText = caption.data();
      SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
    }
  for (TListSide side : {TListSide::Source, TListSide::Sequence}) {
    HMENU menu = side == TListSide::Source ? SrcPopupMenu : DstPopupMenu;
    const auto specs = PopupMenuOf(side);
    for (std::size_t i = 0; i < specs.size(); ++i) {
      std::wstring caption = Wide(specs[i].Text(texts).Caption);
      if (specs[i].CtrlKey != 0)
        caption += std::wstring(L"\tCtrl+") + static_cast<wchar_t>(specs[i].CtrlKey);
      MENUITEMINFOW item{};
      item.cbSize = sizeof(item);
      item.fMask = MIIM_STRING;
      item.dwTypeData = caption.data();
      SetMenuItemInfoW(menu, MenuItemId(side, i), FALSE, &item);
    }
  }
}

TSize TDualListDlgView::ClientSize() const {
  RECT client{};
  GetClientRect(Window, &client);
  return {Unscaled(client.right, Dpi), Unscaled(client.bottom, Dpi)};
}

void TDualListDlgView::SetClientSize(TSize size) {
  RECT frame{0, 0, Scaled(size.Width, Dpi), Scaled(size.Height, Dpi)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_EXSTYLE)), Dpi);
  SetWindowPos(Window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDualListDlgView::SetMinimumClientSize(TSize size) { MinimumClient = size; }

void TDualListDlgView::PlaceControls(const TDualListLayout& l) {
  // The layout places the buttons inside their panels; the panels are no windows here.
  const auto in = [](const TRect& parent, TRect child) {
    child.Left += parent.Left;
    child.Top += parent.Top;
    return child;
  };
  const TRect buttonPanel = in(l.BottomPanel, l.ButtonPanel);
  const std::pair<HWND, TRect> places[] = {
      {SrcLabel, l.SrcLabel},
      {DstLabel, l.DstLabel},
      {SrcList, l.SrcList},
      {DstList, l.DstList},
      {IncludeBtn, in(l.LeftRightButtonPanel, l.IncludeBtn)},
      {IncAllBtn, in(l.LeftRightButtonPanel, l.IncAllBtn)},
      {ExcludeBtn, in(l.LeftRightButtonPanel, l.ExcludeBtn)},
      {ExcAllBtn, in(l.LeftRightButtonPanel, l.ExcAllBtn)},
      {TopBtn, in(l.UpDownButtonPanel, l.TopBtn)},
      {UpBtn, in(l.UpDownButtonPanel, l.UpBtn)},
      {DownBtn, in(l.UpDownButtonPanel, l.DownBtn)},
      {BottomBtn, in(l.UpDownButtonPanel, l.BottomBtn)},
      {ConfigButton, in(l.BottomPanel, l.ConfigButton)},
      {RandomSequenceCheckBox, in(l.BottomPanel, l.RandomSequenceCheckBox)},
      {OKBtn, in(buttonPanel, l.OKBtn)},
      {CancelBtn, in(buttonPanel, l.CancelBtn)},
      {HelpBtn, in(buttonPanel, l.HelpBtn)},
  };
  HDWP moves = BeginDeferWindowPos(static_cast<int>(std::size(places)));
  for (const auto& [control, rect] : places) {
    const RECT pixels = ScaledRect(rect, Dpi);
    const int x = pixels.left, y = pixels.top, cx = pixels.right - pixels.left, cy = pixels.bottom - pixels.top;
    if (moves != nullptr)
      moves = DeferWindowPos(moves, control, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    else
      SetWindowPos(control, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (moves != nullptr)
    EndDeferWindowPos(moves);
}

void TDualListDlgView::ShowRandomSequence(bool checked) {
  SendMessageW(RandomSequenceCheckBox, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TDualListDlgView::ShowMoveButtons(const TMoveButtons& buttons) {
  EnableWindow(IncludeBtn, buttons.IncludeBtn);
  EnableWindow(IncAllBtn, buttons.IncAllBtn);
  EnableWindow(ExcludeBtn, buttons.ExcludeBtn);
  EnableWindow(ExcAllBtn, buttons.ExcAllBtn);
}

void TDualListDlgView::ShowThumbnailSize(TSize size) {
  ThumbnailSide = size;
  RebuildImageList();
}

void TDualListDlgView::ShowSortColumn(TListSide side, int column) {
  HWND header = ListView_GetHeader(ListOf(side));
  for (int i = 0; i < ColumnsShown; ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, i, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == column)
      item.fmt |= HDF_SORTUP;
    Header_SetItem(header, i, &item);
  }
}

void TDualListDlgView::ProcessPendingMessages() {
  // Draws the window and takes the reader's results; the user's clicks and keys wait until the
  // lists are filled.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TDualListDlgView::CloseWindow() {
  Presenter.FormClose();
  if (DragOrigin)
    EndDrag(false);
  if (Window != nullptr)
    DestroyWindow(Window);
}

void TDualListDlgView::FocusList(TListSide side) {
  BindingOf(side).CatchUp();
  SetFocus(ListOf(side));
}

void TDualListDlgView::ScrollToRow(TListSide side, std::size_t row) {
  BindingOf(side).CatchUp();
  if (row < BindingOf(side).Rows.Count())
    SendMessageW(ListOf(side), LVM_ENSUREVISIBLE, row, FALSE);
}

void TDualListDlgView::OpenPicture(const std::string& path) {
  // The desktop shows its own message when the file is gone or nothing opens it.
  ShellExecuteW(Window, nullptr, Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TDualListDlgView::ShowModeChecks(const TModeChecks& checks) {
  const auto specs = PopupMenuOf(TListSide::Sequence);
  for (std::size_t i = 0; i < specs.size(); ++i)
    if (specs[i].Group != TRadioGroup::None)
      CheckMenuItem(DstPopupMenu, MenuItemId(TListSide::Sequence, i),
                    MF_BYCOMMAND | (MenuItemChecked(checks, specs[i].Command) ? MF_CHECKED : MF_UNCHECKED));
}

void TDualListDlgView::ShowSaveError(std::string_view title, const std::string& message) {
  MessageBoxW(Window, Wide(message).c_str(), Wide(title).c_str(), MB_OK | MB_ICONWARNING);
}

void TDualListDlgView::ShowSourceListHint(const std::string& hint) {
  if (hint == EmptyHint)
    return;
  EmptyHint = hint;
  InvalidateRect(SrcList, nullptr, TRUE);
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, SrcList, OBJID_CLIENT, CHILDID_SELF);
}

void TDualListDlgView::ThumbnailRead(TReadThumbnail thumbnail) {
  auto* posted = new TReadThumbnail(std::move(thumbnail));
  if (!PostMessageW(Window, ThumbnailMessage, 0, reinterpret_cast<LPARAM>(posted)))
    delete posted;
}

void TDualListDlgView::ImageReadEnded() { PostMessageW(Window, ReadEndedMessage, 0, 0); }

double TDualListDlgView::PixelRatio() const { return static_cast<double>(Dpi) / DesignDpi; }

void TDualListDlgView::ShowImageReadBusy(bool busy) {
  Busy = busy;
  // The cursor changes at once where the mouse is, not only at its next move.
  POINT at{};
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  if (under != nullptr && (under == Window || IsChild(Window, under)))
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TDualListDlgView::ScrollListsToTop() {
  SrcBinding->CatchUp();
  DstBinding->CatchUp();
  for (HWND list : {SrcList, DstList})
    if (ListView_GetItemCount(list) > 0)
      SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
}

void TDualListDlgView::ShowImageList(const TImageList&) { RebuildImageList(); }

void TDualListDlgView::RebuildImageList() {
  const TImageList& images = Presenter.ImageList();
  // The cells at the density the thumbnails are made for; until they are made for the window's,
  // the thumbnail size at the window's density.
  int width = images.DeviceWidth(), height = images.DeviceHeight();
  if (images.Width() != ThumbnailSide.Width || images.Height() != ThumbnailSide.Height ||
      images.PixelRatio() != PixelRatio()) {
    width = Scaled(ThumbnailSide.Width, Dpi);
    height = Scaled(ThumbnailSide.Height, Dpi);
  }
  HIMAGELIST old = Thumbnails;
  Thumbnails = ImageList_Create(width, height, ILC_COLOR32, 64, 256);
  ThumbnailsMirrored = 0;
  for (HWND list : {SrcList, DstList}) {
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(Thumbnails));
    InvalidateRect(list, nullptr, TRUE);
  }
  if (old != nullptr)
    ImageList_Destroy(old);
}

int TDualListDlgView::ThumbnailImage(int thumbnailIndex) {
  const TImageList& images = Presenter.ImageList();
  if (thumbnailIndex < 0 || static_cast<std::size_t>(thumbnailIndex) >= images.Count() || Thumbnails == nullptr)
    return I_IMAGENONE;
  int width = 0, height = 0;
  ImageList_GetIconSize(Thumbnails, &width, &height);
  if (width != images.DeviceWidth() || height != images.DeviceHeight())
    return I_IMAGENONE;
  // The image list takes the thumbnails in their order as the lists first ask for them.
  while (ThumbnailsMirrored <= static_cast<std::size_t>(thumbnailIndex)) {
    const TThumbnailPixels& pixels = images[ThumbnailsMirrored];
    void* bits = nullptr;
    HBITMAP cell = PixelBitmap(width, height, &bits);
    if (cell == nullptr)
      return I_IMAGENONE;
    // 0xFFRRGGBB is the order of a 32-bit DIB's bytes, opaque.
    if (pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
      std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    else
      std::fill_n(static_cast<std::uint32_t*>(bits), static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                  0xFFFFFFFFu);
    const int added = ImageList_Add(Thumbnails, cell, nullptr);
    DeleteObject(cell);
    if (added < 0)
      return I_IMAGENONE;
    ++ThumbnailsMirrored;
  }
  return thumbnailIndex;
}

void TDualListDlgView::ApplyDpi() {
  HFONT old = Font;
  Font = MessageFont(Dpi);
  EnumChildWindows(
      Window,
      [](HWND child, LPARAM font) {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(Font));
  if (old != nullptr)
    DeleteObject(old);
  for (HWND list : {SrcList, DstList})
    for (int column = 0; column < ColumnsShown; ++column)
      SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), Scaled(ColumnWidths[column], Dpi));
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  const std::pair<HWND, TGlyph> glyphs[] = {
      {TopBtn, TGlyph::Top}, {UpBtn, TGlyph::Up}, {DownBtn, TGlyph::Down}, {BottomBtn, TGlyph::Bottom}};
  for (std::size_t i = 0; i < std::size(glyphs); ++i) {
    HICON icon = GlyphIcon(glyphs[i].second, Scaled(16, Dpi), ink);
    SendMessageW(glyphs[i].first, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    if (Glyphs[i] != nullptr)
      DestroyIcon(Glyphs[i]);
    Glyphs[i] = icon;
  }
  RebuildImageList();
}

void TDualListDlgView::CentreOnMonitor() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), &monitor))
    return;
  RECT frame{};
  GetWindowRect(Window, &frame);
  const RECT& area = monitor.rcWork;
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Centred, but never with its title bar off a screen too small for it.
  const int x = std::max(area.left, area.left + (area.right - area.left - width) / 2);
  const int y = std::max(area.top, area.top + (area.bottom - area.top - height) / 2);
  SetWindowPos(Window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDualListDlgView::Show() {
  if (!Shown) {
    Shown = true;
    Presenter.FormShow();
    CentreOnMonitor();
  }
  ShowWindow(Window, SW_SHOWNORMAL);
  UpdateWindow(Window);
  // The first activation, even where the window is not activated; the presenter loads only
  // once, whichever comes first.
  PostMessageW(Window, ActivateMessage, 0, 0);
}

bool TDualListDlgView::PreTranslate(MSG& msg) {
  if (Window == nullptr || (msg.hwnd != Window && !IsChild(Window, msg.hwnd)))
    return false;
  return IsDialogMessageW(Window, &msg) != FALSE;
}

LRESULT CALLBACK TDualListDlgView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TDualListDlgView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->Window = window;
  }
  auto* self = reinterpret_cast<TDualListDlgView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->Window = nullptr;
    // Results the reader posted and nobody will take.
    MSG left;
    while (PeekMessageW(&left, window, ThumbnailMessage, ThumbnailMessage, PM_REMOVE))
      delete reinterpret_cast<TReadThumbnail*>(left.lParam);
    // Wakes a message loop that waits for the window to go.
    PostMessageW(nullptr, WM_NULL, 0, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT TDualListDlgView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND:
    Command(LOWORD(wParam), HIWORD(wParam));
    return 0;
  case WM_NOTIFY:
    return Notify(*reinterpret_cast<const NMHDR*>(lParam));
  case WM_CONTEXTMENU: {
    const auto list = reinterpret_cast<HWND>(wParam);
    if (list != SrcList && list != DstList)
      break;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // From the keyboard: at the focused row, or at the list's corner.
    if (at.x == -1 && at.y == -1) {
      RECT row{};
      const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
      if (focused < 0 || !ListView_GetItemRect(list, focused, &row, LVIR_LABEL))
        row = {0, 0, 0, 0};
      at = {row.left + Scaled(8, Dpi), row.bottom};
      ClientToScreen(list, &at);
    }
    OpenMenu(SideOf(list), at);
    return 0;
  }
  case WM_SIZE:
    if (wParam != SIZE_MINIMIZED)
      Presenter.FormResize(ClientSize());
    return 0;
  case WM_GETMINMAXINFO: {
    RECT frame{0, 0, Scaled(MinimumClient.Width, Dpi), Scaled(MinimumClient.Height, Dpi)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_EXSTYLE)), Dpi);
    auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
    limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
    return 0;
  }
  case WM_DPICHANGED: {
    Dpi = HIWORD(wParam);
    ApplyDpi();
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(Window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceControls(Presenter.Layout());
    Presenter.PixelRatioChanged();
    return 0;
  }
  case WM_ACTIVATE:
    if (LOWORD(wParam) != WA_INACTIVE && Shown)
      PostMessageW(Window, ActivateMessage, 0, 0);
    // The keyboard goes back to the list that had it, not to the window itself.
    if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(Window))
      SetFocus(FocusedList != nullptr ? FocusedList : SrcList);
    return 0;
  case ActivateMessage:
    Presenter.FormActivate();
    return 0;
  case ThumbnailMessage: {
    std::unique_ptr<TReadThumbnail> thumbnail(reinterpret_cast<TReadThumbnail*>(lParam));
    Presenter.ImageReadThumbnail(std::move(*thumbnail));
    return 0;
  }
  case ReadEndedMessage:
    Presenter.ImageReadTerminate();
    return 0;
  case RefreshMessage:
    SrcBinding->CatchUp();
    DstBinding->CatchUp();
    return 0;
  case WM_SETCURSOR:
    if (Busy && LOWORD(lParam) == HTCLIENT) {
      SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
      return TRUE;
    }
    break;
  case WM_MOUSEMOVE:
    if (DragOrigin) {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(Window, &at);
      DragTo(at);
      return 0;
    }
    break;
  case WM_LBUTTONUP:
    if (DragOrigin) {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(Window, &at);
      DragTo(at);
      EndDrag(true);
      return 0;
    }
    break;
  case WM_CAPTURECHANGED:
    if (DragOrigin && reinterpret_cast<HWND>(lParam) != Window)
      EndDrag(false);
    return 0;
  case WM_CLOSE:
    // The close box and Alt+F4, as Cancel.
    Presenter.CancelBtnClick();
    return 0;
  case WM_SETTINGCHANGE:
  case WM_SYSCOLORCHANGE:
    ApplyDpi();
    break;
  default:
    break;
  }
  return DefWindowProcW(Window, message, wParam, lParam);
}

void TDualListDlgView::Command(UINT id, UINT code) {
  if (id >= SrcMenuBase && id < SrcMenuBase + PopupMenuOf(TListSide::Source).size()) {
    Presenter.MenuItemClick(PopupMenuOf(TListSide::Source)[id - SrcMenuBase].Command);
    return;
  }
  if (id >= DstMenuBase && id < DstMenuBase + PopupMenuOf(TListSide::Sequence).size()) {
    Presenter.MenuItemClick(PopupMenuOf(TListSide::Sequence)[id - DstMenuBase].Command);
    return;
  }
  if (code != BN_CLICKED)
    return;
  const std::pair<UINT, void (TDualListDlg::*)()> moves[] = {
      {IncludeId, &TDualListDlg::IncludeBtnClick}, {IncAllId, &TDualListDlg::IncAllBtnClick},
      {ExcludeId, &TDualListDlg::ExcludeBtnClick}, {ExcAllId, &TDualListDlg::ExcAllBtnClick},
      {TopId, &TDualListDlg::TopBtnClick},         {UpId, &TDualListDlg::UpBtnClick},
      {DownId, &TDualListDlg::DownBtnClick},       {BottomId, &TDualListDlg::BottomBtnClick}};
  for (const auto& [button, handler] : moves)
    if (id == button) {
      (Presenter.*handler)();
      if (Window != nullptr && FocusedList != nullptr && GetFocus() != SrcList && GetFocus() != DstList)
        SetFocus(FocusedList);
      return;
    }
  switch (id) {
  case OKId:
    Presenter.OKBtnClick();
    break;
  case CancelId:
    Presenter.CancelBtnClick();
    break;
  case RandomId:
    Presenter.RandomSequenceCheckBoxToggled(SendMessageW(RandomSequenceCheckBox, BM_GETCHECK, 0, 0) == BST_CHECKED);
    break;
  case HelpId:
    if (OnHelpClick)
      OnHelpClick();
    break;
  case ConfigId:
    if (OnConfigClick)
      OnConfigClick();
    break;
  default:
    break;
  }
}

LRESULT TDualListDlgView::Notify(const NMHDR& header) {
  if ((header.hwndFrom != SrcList && header.hwndFrom != DstList) || !SrcBinding || !DstBinding)
    return 0;
  const TListSide side = SideOf(header.hwndFrom);
  TListBinding& binding = BindingOf(side);
  switch (header.code) {
  case LVN_GETDISPINFOW: {
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
    if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= binding.Rows.Count())
      return 0;
    const TImageEntry& entry = binding.Rows[static_cast<std::size_t>(item.iItem)];
    if (item.mask & LVIF_TEXT)
      CopyText(item.iSubItem == 0 ? entry.Name
                                  : entry.Columns[static_cast<std::size_t>(std::clamp(item.iSubItem - 1, 0, 5))],
               item);
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0)
      item.iImage = ThumbnailImage(entry.ThumbnailIndex);
    return 0;
  }
  case LVN_ITEMCHANGED: {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    if (!(change.uChanged & LVIF_STATE))
      return 0;
    const UINT changed = (change.uNewState ^ change.uOldState) & (LVIS_SELECTED | LVIS_FOCUSED);
    if (change.iItem < 0)
      binding.Reported(0, binding.Rows.Count(), changed, change.uNewState);
    else
      binding.Reported(static_cast<std::size_t>(change.iItem), static_cast<std::size_t>(change.iItem), changed,
                       change.uNewState);
    return 0;
  }
  case LVN_ODSTATECHANGED: {
    const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
    if (change.iFrom >= 0 && change.iTo >= change.iFrom)
      binding.Reported(static_cast<std::size_t>(change.iFrom), static_cast<std::size_t>(change.iTo),
                       (change.uNewState ^ change.uOldState) & LVIS_SELECTED, change.uNewState);
    return 0;
  }
  case LVN_COLUMNCLICK: {
    const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
    if (side == TListSide::Source)
      Presenter.SrcListColumnClick(column);
    else
      Presenter.DstListColumnClick(column);
    return 0;
  }
  case NM_DBLCLK:
    Presenter.ListViewDblClick(side);
    return 0;
  case NM_SETFOCUS:
    FocusedList = header.hwndFrom;
    return 0;
  case LVN_BEGINDRAG: {
    POINT at = reinterpret_cast<const NMLISTVIEW&>(header).ptAction;
    ClientToScreen(header.hwndFrom, &at);
    BeginDrag(side, at);
    return 0;
  }
  default:
    return 0;
  }
}

void TDualListDlgView::OpenMenu(TListSide side, POINT at) {
  if (side == TListSide::Sequence)
    Presenter.DstPopupMenuPopup();
  TrackPopupMenuEx(side == TListSide::Source ? SrcPopupMenu : DstPopupMenu, TPM_RIGHTBUTTON | TPM_LEFTALIGN, at.x,
                   at.y, Window, nullptr);
}

LRESULT CALLBACK TDualListDlgView::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self) {
  auto* view = reinterpret_cast<TDualListDlgView*>(self);
  if (message == WM_NCDESTROY)
    RemoveWindowSubclass(list, &TDualListDlgView::ListProc, list == view->SrcList ? 1 : 2);
  return view->ListMessage(view->SideOf(list), message, wParam, lParam);
}

LRESULT TDualListDlgView::ListMessage(TListSide side, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = ListOf(side);
  switch (message) {
  case WM_GETDLGCODE:
    // Enter belongs to the list; Escape still closes the window.
    if (lParam != 0 && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
        reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
      return DLGC_WANTMESSAGE | DefSubclassProc(list, message, wParam, lParam);
    break;
  case WM_KEYDOWN: {
    if (wParam == VK_ESCAPE && DragOrigin) {
      EndDrag(false);
      return 0;
    }
    // Enter opens the selected pictures, with any modifier, and then goes on to the list.
    if (wParam == VK_RETURN)
      Presenter.ListViewKeyDown(side, TDualListDlg::EnterKey);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl && wParam >= 'A' && wParam <= 'Z') {
      // A popup menu's shortcuts work from its own list only.
      for (const TMenuItemSpec& item : PopupMenuOf(side))
        if (item.CtrlKey != 0 && static_cast<WPARAM>(item.CtrlKey) == wParam) {
          Presenter.MenuItemClick(item.Command);
          return 0;
        }
      // Ctrl+A selects every row, as in any list of several selectable rows.
      if (wParam == 'A') {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
        return 0;
      }
    }
    break;
  }
  case WM_GETOBJECT:
    // The list keeps the name its label gives it.
    if (static_cast<LONG>(lParam) == OBJID_CLIENT)
      if (const LRESULT described = NamedAccessibleObject(list, wParam, {}, AccessibleDescription(side)))
        return described;
    break;
  case WM_PAINT: {
    const LRESULT painted = DefSubclassProc(list, message, wParam, lParam);
    if (side == TListSide::Source)
      DrawEmptyHint(list);
    return painted;
  }
  default:
    break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

std::wstring TDualListDlgView::AccessibleDescription(TListSide side) const {
  std::string description = side == TListSide::Source ? SrcListHint : DstListHint;
  if (side == TListSide::Source && !EmptyHint.empty())
    description += (description.empty() ? "" : "\n") + EmptyHint;
  return Wide(description);
}

void TDualListDlgView::DrawEmptyHint(HWND list) {
  if (EmptyHint.empty() || ListView_GetItemCount(list) != 0)
    return;
  RECT area{};
  GetClientRect(list, &area);
  RECT header{};
  if (GetWindowRect(ListView_GetHeader(list), &header))
    area.top += header.bottom - header.top;
  HDC context = GetDC(list);
  HGDIOBJ oldFont = SelectObject(context, Font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context, &metrics);
  const int margin = metrics.tmAveCharWidth * 2;
  InflateRect(&area, -margin, -margin);
  SetTextColor(context, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(context, TRANSPARENT);
  const std::wstring hint = Wide(EmptyHint);
  DrawTextW(context, hint.c_str(), static_cast<int>(hint.size()), &area,
            DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(context, oldFont);
  ReleaseDC(list, context);
}

void TDualListDlgView::BeginDrag(TListSide side, POINT screen) {
  const int sidePixels = Scaled(32, Dpi);
  HBITMAP picture = DragPicture(Presenter.ListStartDrag(side), sidePixels);
  // The mask keeps the corners of the fanned pictures clear where the drag image is drawn without
  // its alpha (as under Wine), instead of black.
  HBITMAP mask = TransparencyMask(picture, sidePixels);
  DragImage = ImageList_Create(sidePixels, sidePixels, ILC_COLOR32 | ILC_MASK, 1, 0);
  ImageList_Add(DragImage, picture, mask);
  DeleteObject(picture);
  if (mask != nullptr)
    DeleteObject(mask);
  DragOrigin = side;
  DragTarget = {};
  // A hint that pops up over the list under the pointer would hide the drag image and the rows.
  if (ToolTip != nullptr) {
    SendMessageW(ToolTip, TTM_POP, 0, 0);
    SendMessageW(ToolTip, TTM_ACTIVATE, FALSE, 0);
    // Drawn before the drag locks the screen's updates, or a piece of the hint stays on it.
    UpdateWindow(ListOf(side));
  }
  // The picture hangs below and right of the pointer.
  ImageList_BeginDrag(DragImage, 0, -Scaled(8, Dpi), -Scaled(8, Dpi));
  // Locked to the window, not the screen: the background kept under the image comes from the
  // window's own drawing, never from a hint or another window still on the screen above it.
  const POINT at = WindowPoint(screen);
  ImageList_DragEnter(Window, at.x, at.y);
  SetCapture(Window);
  DragTo(screen);
}

POINT TDualListDlgView::WindowPoint(POINT screen) const {
  RECT frame{};
  GetWindowRect(Window, &frame);
  return {screen.x - frame.left, screen.y - frame.top};
}

TDualListDlgView::TDropTarget TDualListDlgView::DropTargetAt(POINT screen) const {
  TDropTarget target;
  for (HWND list : {SrcList, DstList}) {
    RECT area{};
    GetWindowRect(list, &area);
    if (!PtInRect(&area, screen))
      continue;
    target.Side = SideOf(list);
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(list, &hit.pt);
    const int row = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    target.Row = row >= 0 && (hit.flags & LVHT_ONITEM) ? row : -1;
    target.Accepted = *target.Side == TListSide::Source ? Presenter.SrcListDragOver(DragOrigin)
                                                        : Presenter.DstListDragOver(DragOrigin, target.Row);
  }
  return target;
}

void TDualListDlgView::DragTo(POINT screen) {
  DragTarget = DropTargetAt(screen);
  // Near a list's top or bottom edge the list scrolls, so that a drop can reach rows out of sight.
  if (DragTarget.Side) {
    HWND list = ListOf(*DragTarget.Side);
    POINT at = screen;
    ScreenToClient(list, &at);
    RECT area{};
    GetClientRect(list, &area);
    RECT header{};
    GetWindowRect(ListView_GetHeader(list), &header);
    const int margin = Scaled(ScrollMargin, Dpi);
    const int top = area.top + (header.bottom - header.top);
    int lines = 0;
    if (at.y < top + margin)
      lines = -1;
    else if (at.y > area.bottom - margin)
      lines = 1;
    if (lines != 0) {
      ImageList_DragShowNolock(FALSE);
      RECT row{};
      const int height = ListView_GetItemRect(list, 0, &row, LVIR_BOUNDS) ? row.bottom - row.top : Scaled(16, Dpi);
      SendMessageW(list, LVM_SCROLL, 0, lines * height);
      UpdateWindow(list);
      ImageList_DragShowNolock(TRUE);
    }
  }
  const POINT at = WindowPoint(screen);
  ImageList_DragMove(at.x, at.y);
  SetCursor(LoadCursorW(nullptr, DragTarget.Accepted ? IDC_ARROW : IDC_NO));
}

void TDualListDlgView::EndDrag(bool drop) {
  if (!DragOrigin)
    return;
  const std::optional<TListSide> origin = DragOrigin;
  const TDropTarget target = DragTarget;
  DragOrigin.reset();
  ImageList_DragLeave(Window);
  ImageList_EndDrag();
  if (ToolTip != nullptr)
    SendMessageW(ToolTip, TTM_ACTIVATE, TRUE, 0);
  if (GetCapture() == Window)
    ReleaseCapture();
  if (DragImage != nullptr) {
    ImageList_Destroy(DragImage);
    DragImage = nullptr;
  }
  if (!drop || !target.Accepted || !target.Side)
    return;
  if (*target.Side == TListSide::Source)
    Presenter.SrcListDragDrop(origin, target.Row);
  else
    Presenter.DstListDragDrop(origin, target.Row);
}

} // namespace valtura
