/*
 * Builds the settings dialog's controls at the places the form gives them, shows the presenter's
 * texts and state in them, and turns each user action into one presenter call. The Showing flag is
 * set while the view writes to its controls, and OnCommand and OnMessage drop every report made
 * during that time, so the view's own writes never come back to the presenter as user changes. The
 * interval box is an edit joined to up-down arrows: MinutesText formats a number of minutes for
 * it, and MinutesOf reads the number back from its text. ChooseBitmapOrFolder runs the common
 * file-open dialog with a hook and a subclass, so that it can return a folder as well as a bitmap
 * file.
 */
#include "views/win32/ConfigDialogView.h"

#include "platform/WideText_windows.h"
#include "text/Captions.h"
#include "views/win32/MessageDialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cwctype>

namespace valtura {

namespace {

// Ids count up from 1001, so they stay clear of IDOK and IDCANCEL, which OnCommand handles in the
// same switch.
enum TControlId : int {
  TileRadioId = 1001,
  CenterRadioId,
  ZoomCheckId,
  ZoomComboId,
  IconSizeXComboId,
  IconSizeYComboId,
  StartUpLinkId,
  ChangeEveryEditId,
  ChangeEveryUpDownId,
  EachScreenCheckId,
  WinDirCheckId,
  AllFormatsCheckId,
  DirListId,
  AddDirId,
  DeleteDirId,
  ClearRegistryId,
  CommitId,
};

// A drop-down list's place includes its open list.
constexpr int DroppedHeight = 200;
// The up-down arrows at the right end of the interval's box.
constexpr int ArrowsWidth = 17;

// Turns left, top, width and height into edges: {10, 20, 30, 40} gives {10, 20, 40, 60}, still in
// unscaled form units.
RECT Rect(const TControlPlace& place) { return {place.Left, place.Top, place.Left + place.Width, place.Top + place.Height}; }

std::wstring WindowText(HWND window) {
  // One extra character holds the terminator, and the resize keeps only the characters
  // GetWindowTextW actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(HWND button, bool checked) { SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
// Gives CB_ERR (-1) when nothing is selected, and ApplyTexts depends on that value.
int Selected(HWND list) { return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)); }
void Select(HWND list, int index) { SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

// The chooser's state, reached from its hook and from its subclassed window.
struct TChooser {
  // Filled only when the Open button meets a folder; it stays empty for a file or a plain cancel.
  std::optional<std::wstring> Folder;
};

// Subclasses the dialog itself and catches its OK command. The name in the box is resolved as
// follows: an empty name means the folder shown, a name with a drive or UNC prefix is used as it
// is, and any other name is joined to the folder shown. For example, folder C:\Pics with "Summer"
// typed gives C:\Pics\Summer.
LRESULT CALLBACK ChooserWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    auto* chooser = reinterpret_cast<TChooser*>(data);
    wchar_t typedName[MAX_PATH * 4] = {};
    wchar_t folder[MAX_PATH * 4] = {};
    SendMessageW(window, CDM_GETSPEC, MAX_PATH * 4, reinterpret_cast<LPARAM>(typedName));
    const bool inFolder = SendMessageW(window, CDM_GETFOLDERPATH, MAX_PATH * 4, reinterpret_cast<LPARAM>(folder)) > 0;
    std::wstring typed = typedName;
    while (!typed.empty() && std::iswspace(typed.back()))
      typed.pop_back();
    std::wstring candidate;
    if (typed.empty())
      candidate = inFolder ? folder : L"";
    else if (typed.size() > 1 && (typed[1] == L':' || (typed[0] == L'\\' && typed[1] == L'\\')))
      candidate = typed;
    else if (inFolder)
      candidate = std::wstring(folder) + L"\\" + typed;
    // An empty candidate, such as a relative name with no file-system folder shown, counts as not
    // found, so the normal Open handling runs.
    const DWORD attributes = candidate.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(candidate.c_str());
    // A folder is taken, not opened: the dialog ends as if cancelled, with the folder kept.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      wchar_t full[MAX_PATH * 4] = {};
      const DWORD length = GetFullPathNameW(candidate.c_str(), MAX_PATH * 4, full, nullptr);
      // If the full path fails (length 0) or does not fit the buffer, the candidate is used as it
      // is. The candidate is never empty here, so back() below is valid.
      std::wstring path = length > 0 && length < MAX_PATH * 4 ? std::wstring(full, length) : candidate;
      if (path.back() != L'\\')
        path += L'\\';
      chooser->Folder = path;
      // Returning 0 swallows this OK so the dialog does not step into the folder. The posted
      // cancel then makes GetOpenFileNameW return false, and the caller reads Folder instead.
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
      return 0;
    }
  }
  if (message == WM_NCDESTROY)
    RemoveWindowSubclass(window, &ChooserWindowProc, 1);
  return DefSubclassProc(window, message, wParam, lParam);
}

// The TChooser pointer goes from lCustData into the hook window's user data at WM_INITDIALOG. At
// CDN_INITDONE it becomes the subclass data of the parent dialog. Returning 0 leaves every message
// to the default handling.
UINT_PTR CALLBACK ChooserHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* parameters = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    SetWindowLongPtrW(child, GWLP_USERDATA, static_cast<LONG_PTR>(parameters->lCustData));
  } else if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
    // The hook's window is a child of the dialog; the Open button talks to the dialog itself.
    SetWindowSubclass(GetParent(child), &ChooserWindowProc, 1,
                      static_cast<DWORD_PTR>(GetWindowLongPtrW(child, GWLP_USERDATA)));
  }
  return 0;
}

} // namespace

// chooser lives on this stack frame for the whole modal call, which the pointer handed to the hook
// relies on. OFN_NOVALIDATE lets a folder name reach the OK handler, and OFN_NOCHANGEDIR keeps the
// process's current directory unchanged.
std::optional<std::string> ChooseBitmapOrFolder(HWND owner) {
  TChooser chooser;
  std::wstring file(MAX_PATH * 4, L'\0');
  OPENFILENAMEW parameters{};
  parameters.lStructSize = sizeof(parameters);
  parameters.hwndOwner = owner;
  parameters.lpstrFilter = L"Bitmap (*.BMP)\0*.BMP\0";
  parameters.nFilterIndex = 1;
  parameters.lpstrFile = file.data();
  parameters.nMaxFile = static_cast<DWORD>(file.size());
  parameters.lpstrDefExt = L"bmp";
  parameters.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                     OFN_NOVALIDATE | OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT;
  parameters.lpfnHook = &ChooserHook;
  parameters.lCustData = reinterpret_cast<LPARAM>(&chooser);
  if (GetOpenFileNameW(&parameters)) {
    // Trims the buffer at the first null, leaving only the chosen file's path.
    file.resize(wcslen(file.c_str()));
    return Narrow(file);
  }
  // A cancel that took a folder returns the folder; a real cancel returns nothing.
  if (chooser.Folder)
    return Narrow(*chooser.Folder);
  return std::nullopt;
}

TConfigDialogView::TConfigDialogView(TConfigDialog& dialog, HWND owner)
    : TDialogWindow(owner, {ConfigDialogWidth, ConfigDialogHeight}), Presenter(dialog) {
  using C = TConfigControl;
  // Made in the order Tab visits them; each label before the control it names.
  ViewGroupBox = Add(C::ViewGroupBox, L"BUTTON", BS_GROUPBOX, -1);
  // Only the tile option carries WS_GROUP, so tile and center form one radio group, and the arrow
  // keys move between them.
  TileRadioButton = Add(C::TileRadioButton, L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, TileRadioId);
  CenterRadioButton = Add(C::CenterRadioButton, L"BUTTON", BS_AUTORADIOBUTTON, CenterRadioId);
  ZoomCheckBox = Add(C::ZoomCheckBox, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, ZoomCheckId);
  ZoomComboBox = Add(C::ZoomComboBox, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, ZoomComboId);

  IconSizeGroupBox = Add(C::IconSizeGroupBox, L"BUTTON", BS_GROUPBOX | WS_GROUP, -1);
  IconSizeXLabel = Add(C::IconSizeXLabel, L"STATIC", SS_LEFT, -1);
  IconSizeXComboBox =
      Add(C::IconSizeXComboBox, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, IconSizeXComboId);
  IconSizeYLabel = Add(C::IconSizeYLabel, L"STATIC", SS_LEFT | WS_GROUP, -1);
  IconSizeYComboBox =
      Add(C::IconSizeYComboBox, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, IconSizeYComboId);
  // The items follow the order of IconSizes, so an item's index is its index in IconSizes.
  // ShowState's sizeIndex relies on this.
  for (HWND list : {IconSizeXComboBox, IconSizeYComboBox})
    for (const int size : IconSizes)
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(size).c_str()));

  StartUpLinkCheckBox = Add(C::StartUpLinkCheckBox, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, StartUpLinkId);
  ChangeEveryLabel = Add(C::ChangeEveryLabel, L"STATIC", SS_LEFT | WS_GROUP, -1);
  // The interval's box is an edit with the up-down arrows at its right end.
  const TControlPlace interval = ConfigControlPlaceInWindow(C::ChangeEverySpinBox);
  // Add narrows this edit by ArrowsWidth. The arrows then fill the strip it left: a place with
  // Left 100 and Width 60 gives the edit 100 to 143 and the arrows 143 to 160.
  ChangeEverySpinBox = Add(C::ChangeEverySpinBox, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                           ChangeEveryEditId, WS_EX_CLIENTEDGE);
  // Made with AddControl, not Add, so the arrows have no slot in Controls, and ApplyTexts gives
  // them their hint separately.
  ChangeEveryUpDown =
      AddControl(UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_HOTTRACK, ChangeEveryUpDownId,
                 Rect({interval.Left + interval.Width - ArrowsWidth, interval.Top, ArrowsWidth, interval.Height}));
  // With the edit as buddy, the arrow keys pressed in the edit move the arrows too, and the
  // position stays between the interval's minimum and maximum.
  SendMessageW(ChangeEveryUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(ChangeEverySpinBox), 0);
  SendMessageW(ChangeEveryUpDown, UDM_SETRANGE32, ChangeEveryMinimum, ChangeEveryMaximum);
  EachScreenCheckBox = Add(C::EachScreenCheckBox, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, EachScreenCheckId);

  DirectoriesGroupBox = Add(C::DirectoriesGroupBox, L"BUTTON", BS_GROUPBOX | WS_GROUP, -1);
  WinDirCheckBox = Add(C::WinDirCheckBox, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, WinDirCheckId);
  DirListBox = Add(C::DirListBox, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, DirListId);
  AddDirButton = Add(C::AddDirButton, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, AddDirId);
  DeleteDirButton = Add(C::DeleteDirButton, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, DeleteDirId);
  AllFormatsCheckBox = Add(C::AllFormatsCheckBox, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, AllFormatsCheckId);

  ClearRegistryButton = Add(C::ClearRegistryButton, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, ClearRegistryId);
  OKButton = Add(C::OKButton, L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
  CancelButton = Add(C::CancelButton, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL);
  // Starts disabled; ShowState enables it when the state allows.
  CommitButton = Add(C::CommitButton, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, CommitId);

  // The presenter is bound and told of creation only after every control exists, so whatever
  // FormCreate shows reaches real windows.
  Presenter.SetView(*this);
  Presenter.FormCreate();
}

// Records each handle at its role's index in Controls, which ApplyTexts walks. Drop-down lists get
// DroppedHeight so their open list has room.
HWND TConfigDialogView::Add(TConfigControl control, const wchar_t* className, DWORD style, int id, DWORD exStyle) {
  TControlPlace place = ConfigControlPlaceInWindow(control);
  if (className == std::wstring_view(WC_COMBOBOXW))
    place.Height = DroppedHeight;
  else if (control == TConfigControl::ChangeEverySpinBox)
    place.Width -= ArrowsWidth;
  const HWND window = AddControl(className, style, id, Rect(place), exStyle);
  Controls[static_cast<std::size_t>(control)] = window;
  return window;
}

void TConfigDialogView::ApplyTexts(const TConfigDialogLanguage& texts) {
  // Only the pointer is kept, so texts must outlive its later use by MinutesText and MinutesOf.
  Texts = &texts;
  SetWindowTextW(Handle(), Wide(texts.ConfigDialog.Caption).c_str());
  for (std::size_t i = 0; i < ConfigControlCount; ++i) {
    const TControlTexts shown = ConfigControlTexts(texts, static_cast<TConfigControl>(i));
    // A control with an empty caption keeps whatever text it already has.
    if (!shown.Caption.empty())
      SetWindowTextW(Controls[i], Wide(shown.Caption).c_str());
    SetHint(Controls[i], Wide(shown.Hint), Wide(shown.Name));
  }
  // The arrows are named and explained as the box they belong to.
  const TControlTexts interval = ConfigControlTexts(texts, TConfigControl::ChangeEverySpinBox);
  SetHint(ChangeEveryUpDown, Wide(interval.Hint), Wide(interval.Name));

  // Refills the zoom list with Showing set, so any report this causes is not sent on. The old
  // index is restored, and no selection (-1) becomes the first item.
  const bool wasShowing = std::exchange(Showing, true);
  const int zoom = Selected(ZoomComboBox);
  SendMessageW(ZoomComboBox, CB_RESETCONTENT, 0, 0);
  for (const std::string_view item : texts.ZoomStyleItems)
    SendMessageW(ZoomComboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  Select(ZoomComboBox, zoom < 0 ? 0 : zoom);
  Showing = wasShowing;

  // Outside ShowState, the interval box is rewritten so that its unit or off text is in the new
  // language.
  if (!Showing) {
    Showing = true;
    SetWindowTextW(ChangeEverySpinBox, MinutesText(ShownMinutes).c_str());
    Showing = false;
  }
}

// Without texts it shows the bare number. Otherwise 0 shows the off text, and 15 with a caption of
// " min" shows "15 min".
std::wstring TConfigDialogView::MinutesText(int minutes) const {
  if (!Texts)
    return std::to_wstring(minutes);
  return minutes == 0 ? Wide(Texts->ChangeEveryOff) : std::to_wstring(minutes) + Wide(Texts->ChangeEverySpinBox.Caption);
}

// Skips leading blanks and reads the leading digits, ignoring what follows, so "15 min" reads as
// 15. Text with no digits gives nothing. Each step caps the value at ChangeEveryMaximum + 1, so a
// long run of digits cannot overflow and still reads as too large.
std::optional<int> TConfigDialogView::MinutesOf(const std::wstring& text) const {
  if (Texts && text == Wide(Texts->ChangeEveryOff))
    return 0;
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(text[i]))
    ++i;
  long long minutes = 0;
  const std::size_t first = i;
  // Digits beyond the largest interval only keep it at the largest.
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    minutes = std::min<long long>(minutes * 10 + (text[i] - L'0'), ChangeEveryMaximum + 1LL);
  if (i == first)
    return std::nullopt;
  return static_cast<int>(minutes);
}

void TConfigDialogView::Enable(HWND control, bool enabled) {
  // Before the focused control is disabled, the focus moves to OK through WM_NEXTDLGCTL with
  // lParam TRUE, so wParam is taken as the target handle. Without this, keyboard focus would sit
  // on a disabled control.
  if (!enabled && GetFocus() == control)
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(OKButton), TRUE);
  EnableWindow(control, enabled);
}

void TConfigDialogView::ShowState(const TConfigState& state) {
  const bool wasShowing = std::exchange(Showing, true);
  Check(TileRadioButton, state.TileRadioButton);
  Check(CenterRadioButton, !state.TileRadioButton);
  Check(ZoomCheckBox, state.ZoomCheckBox);
  Select(ZoomComboBox, state.ZoomComboBox);
  // A size not found in IconSizes gives -1, which clears the list's selection.
  const auto sizeIndex = [](int size) {
    for (std::size_t i = 0; i < IconSizes.size(); ++i)
      if (IconSizes[i] == size)
        return static_cast<int>(i);
    return -1;
  };
  Select(IconSizeXComboBox, sizeIndex(state.IconSizeX));
  Select(IconSizeYComboBox, sizeIndex(state.IconSizeY));
  Check(StartUpLinkCheckBox, state.StartUpLinkCheckBox);
  ShownMinutes = state.ChangeEverySpinBox;
  // Keeps the arrows in step with the minutes shown; the WM_VSCROLL this may cause is dropped
  // while Showing is set.
  SendMessageW(ChangeEveryUpDown, UDM_SETPOS32, 0, ShownMinutes);
  // While the user types, the text stays as typed as long as it names the minutes shown.
  if (MinutesOf(WindowText(ChangeEverySpinBox)) != ShownMinutes || GetFocus() != ChangeEverySpinBox)
    SetWindowTextW(ChangeEverySpinBox, MinutesText(ShownMinutes).c_str());
  Check(EachScreenCheckBox, state.EachScreenCheckBox);
  Check(WinDirCheckBox, state.WinDirCheckBox);
  Check(AllFormatsCheckBox, state.AllFormatsCheckBox);

  std::vector<std::wstring> entries;
  for (const std::string& directory : state.DirListBox)
    entries.push_back(Wide(directory));
  std::vector<std::wstring> shown;
  const int count = static_cast<int>(SendMessageW(DirListBox, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring item(static_cast<std::size_t>(SendMessageW(DirListBox, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    item.resize(static_cast<std::size_t>(SendMessageW(DirListBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    shown.push_back(item);
  }
  // The list is rebuilt only when its items differ from the state's, compared item by item in
  // order.
  if (shown != entries) {
    SendMessageW(DirListBox, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& entry : entries)
      SendMessageW(DirListBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  // Selects after any rebuild, since a reset clears the selection.
  Select(DirListBox, state.DirListIndex);
  Enable(DeleteDirButton, state.DeleteDirButtonEnabled);
  Enable(CommitButton, state.CommitButtonEnabled);
  Showing = wasShowing;
}

int TConfigDialogView::ShowModal() { return RunModal(); }

void TConfigDialogView::CloseModal(int result) { EndModal(result); }

// Every showing starts from the store.
void TConfigDialogView::OnShowing() { Presenter.FormActivate(); }

// The qualified name reaches the free function that this member's name hides.
std::optional<std::string> TConfigDialogView::ChooseBitmapOrFolder() { return valtura::ChooseBitmapOrFolder(Handle()); }

TAnswer TConfigDialogView::AskWarning(std::string_view text) { return AskWarningBox(Handle(), text); }

void TConfigDialogView::ShowWarning(std::string_view text) { ShowWarningBox(Handle(), text); }

// Arrow moves are read back from the up-down control itself. Returning true keeps the base class
// from handling this message further.
bool TConfigDialogView::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  // The arrows of the interval's box, by mouse or by the keys of its edit.
  if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == ChangeEveryUpDown) {
    if (!Showing)
      Presenter.ChangeEverySpinBoxChange(static_cast<int>(SendMessageW(ChangeEveryUpDown, UDM_GETPOS32, 0, 0)));
    result = 0;
    return true;
  }
  return false;
}

void TConfigDialogView::OnCommand(int id, int code, HWND) {
  // Reports are dropped while the view is writing the presenter's state into its controls.
  if (Showing)
    return;
  switch (id) {
  case IDOK:
    Presenter.OKButtonClick();
    break;
  case IDCANCEL:
    Presenter.CancelButtonClick();
    break;
  case CommitId:
    Presenter.CommitButtonClick();
    break;
  case ClearRegistryId:
    Presenter.ClearRegistryButtonClick();
    break;
  case AddDirId:
    Presenter.AddDirButtonClick();
    break;
  case DeleteDirId:
    Presenter.DeleteDirButtonClick();
    break;
  case TileRadioId:
    // Only the option that becomes checked reports, always with true, so a switch of options
    // reaches the presenter once.
    if (code == BN_CLICKED && Checked(TileRadioButton))
      Presenter.TileRadioButtonToggled(true);
    break;
  case CenterRadioId:
    if (code == BN_CLICKED && Checked(CenterRadioButton))
      Presenter.CenterRadioButtonToggled(true);
    break;
  case ZoomCheckId:
    Presenter.ZoomCheckBoxToggled(Checked(ZoomCheckBox));
    break;
  case StartUpLinkId:
    Presenter.StartUpLinkCheckBoxToggled(Checked(StartUpLinkCheckBox));
    break;
  case EachScreenCheckId:
    Presenter.EachScreenCheckBoxClick(Checked(EachScreenCheckBox));
    break;
  case WinDirCheckId:
    Presenter.WinDirCheckBoxClick(Checked(WinDirCheckBox));
    break;
  case AllFormatsCheckId:
    Presenter.AllFormatsCheckBoxClick(Checked(AllFormatsCheckBox));
    break;
  case ZoomComboId:
    if (code == CBN_SELCHANGE)
      Presenter.ZoomComboBoxChange(Selected(ZoomComboBox));
    break;
  case IconSizeXComboId:
    if (code == CBN_SELCHANGE)
      Presenter.IconSizeXComboBoxChange(Selected(IconSizeXComboBox));
    break;
  case IconSizeYComboId:
    if (code == CBN_SELCHANGE)
      Presenter.IconSizeYComboBoxChange(Selected(IconSizeYComboBox));
    break;
  case DirListId:
    if (code == CBN_SELCHANGE)
      Presenter.DirListBoxChange(Selected(DirListBox));
    break;
  case ChangeEveryEditId:
    // A change is passed on only when the text holds a number other than ShownMinutes. The view's
    // own rewrites therefore do not echo back, and neither does adding " min" after "15".
    if (code == EN_CHANGE) {
      if (const std::optional<int> minutes = MinutesOf(WindowText(ChangeEverySpinBox)); minutes && *minutes != ShownMinutes)
        Presenter.ChangeEverySpinBoxChange(*minutes);
    } else if (code == EN_KILLFOCUS) {
      // What was typed is shown as the box shows every number.
      Showing = true;
      // On leaving the box, its text takes the standard form, for example "15" becomes
      // MinutesText(15). Showing is set around the write so the EN_CHANGE it causes is dropped.
      SetWindowTextW(ChangeEverySpinBox, MinutesText(ShownMinutes).c_str());
      Showing = false;
    }
    break;
  default:
    break;
  }
}

} // namespace valtura
