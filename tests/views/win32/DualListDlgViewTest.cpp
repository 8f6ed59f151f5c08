// The selection window in Win32 under Wine, driven as a user drives it: clicks and keys through
// SendInput, the popup menus' items, header clicks and a drag; read back through the list views'
// own messages (LVM_GETITEMTEXTW), the controls' names for screen readers (IAccessible) and the
// store the window saves into.

#include "selection/SetupDlg.h"
#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/bitmap/BmpFixtures.h"
#include "tests/selection/Fakes.h"
#include "tests/support/FakeFiles.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"
#include "text/Captions.h"
#include "views/win32/DualListDlgView.h"
#include "views/win32/WindowScale.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace valtura {
namespace {

using namespace std::chrono_literals;

// Every .bmp a 64x48 picture of one colour, made from its name's length.
class TSolidPictures : public IPictureFiles {
public:
  // Each picture takes this long to open, as from a slow disk.
  std::chrono::milliseconds Delay{0};
  std::atomic<int> Opened{0};
  std::unique_ptr<IByteSource> Open(const std::string& path) override {
    ++Opened;
    std::this_thread::sleep_for(Delay);
    test::TBmpLayout layout;
    layout.Width = 64;
    layout.Height = 48;
    const std::uint32_t colour = 0x101010u * static_cast<std::uint32_t>(path.size() % 15);
    layout.Pixels = test::PackRows(64, 48, 24, false, [colour](std::int32_t, std::int32_t) { return colour; });
    return std::make_unique<TOwned>(test::BuildBmp(layout));
  }

private:
  class TOwned final : public IByteSource {
  public:
    explicit TOwned(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {}
    std::uint64_t Length() const override { return Bytes.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
      return TMemorySource(Bytes).ReadAt(offset, out);
    }

  private:
    std::vector<std::uint8_t> Bytes;
  };
};

std::string Text(HWND list, int row, int column) {
  wchar_t buffer[512] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 512;
  const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return Narrow(buffer, static_cast<std::size_t>(length));
}

std::vector<std::string> Column(HWND list, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < ListView_GetItemCount(list); ++row)
    texts.push_back(Text(list, row, column));
  return texts;
}

std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list, row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

POINT Centre(HWND control) {
  RECT area{};
  GetWindowRect(control, &area);
  return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

// The middle of a row's name, in screen pixels.
POINT RowPoint(HWND list, int row) {
  RECT area{};
  ListView_GetItemRect(list, row, &area, LVIR_LABEL);
  POINT at{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ClientToScreen(list, &at);
  return at;
}

POINT HeaderPoint(HWND list, int column) {
  HWND header = ListView_GetHeader(list);
  RECT area{};
  Header_GetItemRect(header, column, &area);
  POINT at{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ClientToScreen(header, &at);
  return at;
}

// IAccessible's interface id: the one of MinGW's import libraries is not the one Wine answers to.
constexpr IID AccessibleId = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// What a screen reader reads of a control: its name or its description.
std::string Accessible(HWND control, HRESULT (STDMETHODCALLTYPE IAccessible::*read)(VARIANT, BSTR*)) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), AccessibleId,
                                        reinterpret_cast<void**>(&object))))
    return "<no accessible object>";
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  std::string result;
  if (SUCCEEDED((object->*read)(self, &text)) && text != nullptr)
    result = Narrow(text, SysStringLen(text));
  SysFreeString(text);
  object->Release();
  return result;
}
std::string AccessibleName(HWND control) { return Accessible(control, &IAccessible::get_accName); }
std::string AccessibleDescription(HWND control) { return Accessible(control, &IAccessible::get_accDescription); }

class DualListDlgWin32Test : public testing::Test {
protected:
  test::TTestStore Env;
  test::TRootedStore Rooted{Env.Backend(), Env.Root()};
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  TSolidPictures Pictures;
  std::unique_ptr<TDualListDlg> Presenter;
  std::unique_ptr<TDualListDlgView> View;

  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitialize(nullptr);
  }

  // Three pictures in C:\WINDOWS and a stored sequence of one more, zoomed.
  void SetUp() override {
    Files.AddFile("C:\\WINDOWS\\", "Wolken.bmp", 300);
    Files.AddFile("C:\\WINDOWS\\", "kacheln.bmp", 20);
    Files.AddFile("C:\\WINDOWS\\", "Azur.bmp", 100);
    Files.AddFile("C:\\WINDOWS\\", "Stern.bmp", 5);
    TStoreKey key = test::MustOpen(Rooted, layout::SequenceKey);
    key.WriteString("1", "C:\\WINDOWS\\Stern.bmp");
    key.WriteBool("1Zoom", true);
  }

  void TearDown() override {
    View.reset();
    Presenter.reset();
  }

  // The window as the program opens it, loaded and with every thumbnail made.
  void Open(TLanguage language = TLanguage::English) {
    Presenter = std::make_unique<TDualListDlg>(TSetupEnv{Rooted, Files, Paths, Locale}, language);
    Presenter->SetPictureFiles(Pictures);
    View = std::make_unique<TDualListDlgView>(*Presenter);
    View->Show();
    SetForegroundWindow(View->Window);
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(View->SrcList) == 3 && Presenter->ImageReadDone(); }));
  }

  // Runs the thread's messages as the program's loop does, until `done` holds; false when it did
  // not within the time.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (View && View->PreTranslate(msg))
          continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (done())
        return true;
      if (std::chrono::steady_clock::now() > end)
        return false;
      Sleep(5);
    }
  }
  // Lets the input sent so far arrive.
  void Settle() { PumpUntil([] { return false; }, 150ms); }

  static void Send(INPUT input) { SendInput(1, &input, sizeof(INPUT)); }
  static void MouseTo(POINT at) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    input.mi.dy = MulDiv(at.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
  }
  static void Button(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    Send(input);
  }
  void Click(POINT at) {
    MouseTo(at);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
    Settle();
  }
  void Click(HWND control) { Click(Centre(control)); }
  void Key(WORD key, bool ctrl = false) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    if (ctrl) {
      input.ki.wVk = VK_CONTROL;
      Send(input);
    }
    input.ki.wVk = key;
    Send(input);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    Send(input);
    if (ctrl) {
      input.ki.wVk = VK_CONTROL;
      Send(input);
    }
    Settle();
  }
  void Drag(POINT from, POINT to) {
    MouseTo(from);
    Button(MOUSEEVENTF_LEFTDOWN);
    Settle();
    // Far enough, in steps, for the list to see a drag begin.
    for (int step = 1; step <= 8; ++step) {
      MouseTo({from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8});
      Settle();
    }
    Button(MOUSEEVENTF_LEFTUP);
    Settle();
  }
  // The item `index` of the side's popup menu: its command reaches the window as the menu sends it.
  void PickMenuItem(TListSide side, std::size_t index) {
    SendMessageW(View->Window, WM_COMMAND, TDualListDlgView::MenuItemId(side, index), 0);
    Settle();
  }
  std::vector<std::string> StoredSequence() {
    return ReadSequencePaths(test::MustOpen(Rooted, layout::SequenceKey));
  }
};

TEST_F(DualListDlgWin32Test, StartsOnTheStoredSequenceWithTheTextsOfItsLanguage) {
  for (const TLanguage language : {TLanguage::German, TLanguage::English}) {
    SCOPED_TRACE(static_cast<int>(language));
    Open(language);
    const TDualListDialogLanguage& texts = DualListDialogTexts(language);
    EXPECT_EQ(WindowText(View->Window), texts.DualListDlg.Caption);
    EXPECT_EQ(WindowText(View->ConfigButton), texts.ConfigButton.Caption);
    EXPECT_EQ(Column(View->SrcList, 0), (std::vector<std::string>{"Azur.bmp", "kacheln.bmp", "Wolken.bmp"}));
    EXPECT_EQ(Column(View->DstList, 0), std::vector<std::string>{"Stern.bmp"});
    // Seven columns with their captions; the reader has filled in size and depth.
    for (int column = 0; column < 7; ++column) {
      wchar_t caption[64] = {};
      LVCOLUMNW header{};
      header.mask = LVCF_TEXT;
      header.pszText = caption;
      header.cchTextMax = 64;
      ASSERT_TRUE(ListView_GetColumn(View->DstList, column, &header));
      EXPECT_EQ(Narrow(caption, wcslen(caption)), texts.Columns[static_cast<std::size_t>(column)]);
    }
    EXPECT_EQ(Text(View->DstList, 0, 1), "64x48");
    EXPECT_EQ(Text(View->DstList, 0, 3), "5");
    EXPECT_EQ(Text(View->DstList, 0, 5), "C:\\WINDOWS\\");
    EXPECT_EQ(Text(View->DstList, 0, 6), "  +");
    // Every row shows its thumbnail, at the thumbnail size.
    for (HWND list : {View->SrcList, View->DstList}) {
      LVITEMW item{};
      item.mask = LVIF_IMAGE;
      ASSERT_TRUE(ListView_GetItem(list, &item));
      EXPECT_GE(item.iImage, 0);
      int width = 0, height = 0;
      ImageList_GetIconSize(ListView_GetImageList(list, LVSIL_SMALL), &width, &height);
      EXPECT_EQ(width, MulDiv(32, static_cast<int>(GetDpiForWindow(View->Window)), 96));
    }
    // Report style, several rows selectable, whole rows selected, and no default button.
    const auto style = GetWindowLongPtrW(View->SrcList, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_FALSE(style & LVS_SINGLESEL);
    EXPECT_TRUE(ListView_GetExtendedListViewStyle(View->SrcList) & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(IsWindowEnabled(View->IncludeBtn));
    EXPECT_TRUE(IsWindowEnabled(View->ExcAllBtn));
    EXPECT_NE(SendMessageW(View->TopBtn, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    TearDown();
  }
}

TEST_F(DualListDlgWin32Test, ButtonsKeysAndADragMovePicturesBetweenTheLists) {
  Open();
  // A click on a row and on the button beside the list.
  Click(RowPoint(View->SrcList, 0));
  EXPECT_EQ(SelectedRows(View->SrcList), std::vector<int>{0});
  Click(View->IncludeBtn);
  EXPECT_EQ(Column(View->DstList, 0), (std::vector<std::string>{"Stern.bmp", "Azur.bmp"}));
  EXPECT_EQ(Column(View->SrcList, 0), (std::vector<std::string>{"kacheln.bmp", "Wolken.bmp"}));
  // The list kept the keyboard: Ctrl+R works from it, Ctrl+L only from the sequence list.
  Click(RowPoint(View->SrcList, 1));
  Key('L', true);
  EXPECT_EQ(ListView_GetItemCount(View->SrcList), 2);
  Key('R', true);
  EXPECT_EQ(Column(View->SrcList, 0), std::vector<std::string>{"kacheln.bmp"});
  Click(RowPoint(View->DstList, 0));
  Key('L', true);
  EXPECT_EQ(Column(View->DstList, 0), (std::vector<std::string>{"Azur.bmp", "Wolken.bmp"}));
  EXPECT_EQ(ListView_GetItemCount(View->SrcList), 2);
  // A drag of a picture from the source list onto the sequence list's empty area.
  RECT sequence{};
  GetWindowRect(View->DstList, &sequence);
  Drag(RowPoint(View->SrcList, 0), {(sequence.left + sequence.right) / 2, sequence.bottom - 30});
  EXPECT_EQ(ListView_GetItemCount(View->DstList), 3);
  EXPECT_EQ(ListView_GetItemCount(View->SrcList), 1);
  // All of them and back, from the menu.
  Click(View->IncAllBtn);
  EXPECT_EQ(ListView_GetItemCount(View->SrcList), 0);
  EXPECT_FALSE(IsWindowEnabled(View->IncludeBtn));
  EXPECT_TRUE(View->SourceListHint().starts_with("No pictures found in:"));
  PickMenuItem(TListSide::Sequence, 12);
  EXPECT_EQ(ListView_GetItemCount(View->DstList), 0);
  EXPECT_EQ(Column(View->SrcList, 0),
            (std::vector<std::string>{"Azur.bmp", "kacheln.bmp", "Stern.bmp", "Wolken.bmp"}));
  EXPECT_EQ(View->SourceListHint(), "");
}

TEST_F(DualListDlgWin32Test, TheReorderButtonsAndADragInsideTheSequenceMoveItsRows) {
  Open();
  Click(View->IncAllBtn);
  ASSERT_EQ(Column(View->DstList, 0),
            (std::vector<std::string>{"Stern.bmp", "Azur.bmp", "kacheln.bmp", "Wolken.bmp"}));
  Click(RowPoint(View->DstList, 2));
  Click(View->TopBtn);
  EXPECT_EQ(Column(View->DstList, 0),
            (std::vector<std::string>{"kacheln.bmp", "Stern.bmp", "Azur.bmp", "Wolken.bmp"}));
  // The moved row stays selected, so the next button moves it on.
  EXPECT_EQ(SelectedRows(View->DstList), std::vector<int>{0});
  Click(View->DownBtn);
  Click(View->BottomBtn);
  EXPECT_EQ(Column(View->DstList, 0),
            (std::vector<std::string>{"Stern.bmp", "Azur.bmp", "Wolken.bmp", "kacheln.bmp"}));
  Click(View->UpBtn);
  EXPECT_EQ(Column(View->DstList, 0),
            (std::vector<std::string>{"Stern.bmp", "Azur.bmp", "kacheln.bmp", "Wolken.bmp"}));
  // Dropped on a row, the dragged row takes its place.
  Drag(RowPoint(View->DstList, 3), RowPoint(View->DstList, 0));
  EXPECT_EQ(Column(View->DstList, 0).front(), "Wolken.bmp");
  EXPECT_EQ(ListView_GetItemCount(View->DstList), 4);
}

TEST_F(DualListDlgWin32Test, TheSequenceMenuSetsTheModesAndShowsThemAsRadioChecks) {
  Open();
  Click(RowPoint(View->DstList, 0));
  // The menu opens on a right click and closes with Escape; both are sent before the menu's own
  // message loop takes over.
  MouseTo(RowPoint(View->DstList, 0));
  Button(MOUSEEVENTF_RIGHTDOWN);
  Button(MOUSEEVENTF_RIGHTUP);
  INPUT escape{};
  escape.type = INPUT_KEYBOARD;
  escape.ki.wVk = VK_ESCAPE;
  Send(escape);
  escape.ki.dwFlags = KEYEVENTF_KEYUP;
  Send(escape);
  Settle();
  ASSERT_FALSE(View->Closed());
  const auto specs = PopupMenuOf(TListSide::Sequence);
  const auto indexOf = [&](TMenuCommand command) {
    for (std::size_t i = 0; i < specs.size(); ++i)
      if (specs[i].Command == command)
        return i;
    return specs.size();
  };
  const auto checked = [&](TMenuCommand command) {
    return (GetMenuState(View->DstPopupMenu, TDualListDlgView::MenuItemId(TListSide::Sequence, indexOf(command)),
                         MF_BYCOMMAND) &
            MF_CHECKED) != 0;
  };
  EXPECT_TRUE(checked(TMenuCommand::ZoomOnDst));
  EXPECT_TRUE(checked(TMenuCommand::LastTileDst));
  PickMenuItem(TListSide::Sequence, indexOf(TMenuCommand::TileDst));
  PickMenuItem(TListSide::Sequence, indexOf(TMenuCommand::FitDst));
  EXPECT_EQ(Text(View->DstList, 0, 6), "+-F");
  Presenter->DstPopupMenuPopup();
  EXPECT_TRUE(checked(TMenuCommand::TileDst));
  EXPECT_FALSE(checked(TMenuCommand::LastTileDst));
  EXPECT_TRUE(checked(TMenuCommand::FitDst));
  EXPECT_FALSE(checked(TMenuCommand::ZoomOnDst));
  // The items of a group are radio items, and the groups are set apart.
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(View->DstPopupMenu, TDualListDlgView::MenuItemId(TListSide::Sequence, 0), FALSE, &item);
  EXPECT_TRUE(item.fType & MFT_RADIOCHECK);
  GetMenuItemInfoW(View->DstPopupMenu, 3, TRUE, &item);
  EXPECT_TRUE(item.fType & MFT_SEPARATOR);
}

TEST_F(DualListDlgWin32Test, HeaderClicksSortTheListsAndMoveTheIndicator) {
  Open();
  const auto sortedUp = [](HWND list, int column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(ListView_GetHeader(list), column, &item);
    return (item.fmt & HDF_SORTUP) != 0;
  };
  EXPECT_TRUE(sortedUp(View->SrcList, 0));
  Click(HeaderPoint(View->SrcList, 3));
  EXPECT_EQ(Column(View->SrcList, 0), (std::vector<std::string>{"kacheln.bmp", "Azur.bmp", "Wolken.bmp"}));
  EXPECT_TRUE(sortedUp(View->SrcList, 3));
  EXPECT_FALSE(sortedUp(View->SrcList, 0));
  // The sequence list sorts once; a picture that arrives goes to its end.
  Click(View->IncAllBtn);
  Click(HeaderPoint(View->DstList, 0));
  EXPECT_EQ(Column(View->DstList, 0),
            (std::vector<std::string>{"Azur.bmp", "kacheln.bmp", "Stern.bmp", "Wolken.bmp"}));
}

TEST_F(DualListDlgWin32Test, OKSavesAndCancelEscapeAndTheCloseBoxDoNot) {
  const auto run = [&](const std::function<void()>& close) {
    Open();
    Click(RowPoint(View->SrcList, 0));
    Click(View->IncludeBtn);
    Click(View->RandomSequenceCheckBox);
    close();
    EXPECT_TRUE(PumpUntil([&] { return View->Closed(); }));
    const std::vector<std::string> stored = StoredSequence();
    TearDown();
    return stored;
  };
  EXPECT_EQ(run([&] { Key(VK_ESCAPE); }), std::vector<std::string>{"C:\\WINDOWS\\Stern.bmp"});
  EXPECT_EQ(run([&] { Click(View->CancelBtn); }), std::vector<std::string>{"C:\\WINDOWS\\Stern.bmp"});
  EXPECT_EQ(run([&] { SendMessageW(View->Window, WM_CLOSE, 0, 0); }), std::vector<std::string>{"C:\\WINDOWS\\Stern.bmp"});
  EXPECT_EQ(run([&] { Click(View->OKBtn); }),
            (std::vector<std::string>{"C:\\WINDOWS\\Stern.bmp", "C:\\WINDOWS\\Azur.bmp"}));
  EXPECT_TRUE(test::MustOpen(Rooted, layout::SettingsKey).ReadBool(layout::RandomSequenceValue));
}

TEST_F(DualListDlgWin32Test, ClosingWhileThumbnailsAreMadeStopsTheReader) {
  for (int i = 0; i < 40; ++i)
    Files.AddFile("C:\\WINDOWS\\", "Bild" + std::to_string(i) + ".bmp", 10);
  Pictures.Delay = 50ms;
  Presenter = std::make_unique<TDualListDlg>(TSetupEnv{Rooted, Files, Paths, Locale}, TLanguage::English);
  Presenter->SetPictureFiles(Pictures);
  View = std::make_unique<TDualListDlgView>(*Presenter);
  View->Show();
  ASSERT_TRUE(PumpUntil([&] { return Presenter->ImageList().Count() >= 2; }));
  ASSERT_FALSE(Presenter->ImageReadDone());
  SendMessageW(View->Window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(View->Closed());
  View.reset();
  // The reader has ended, after the pictures it was reading, not after all of them.
  EXPECT_EQ(Presenter->ImageReader(), nullptr);
  const int opened = Pictures.Opened;
  EXPECT_LT(opened, 40);
  Sleep(200);
  EXPECT_EQ(Pictures.Opened, opened);
}

// A control's place in its window's client area.
RECT ClientRectOf(HWND control) {
  RECT area{};
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

int FontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return std::abs(font.lfHeight);
}

int IconSide(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info))
    return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

TEST_F(DualListDlgWin32Test, MovedToADenserMonitorTheWindowIsLaidOutAndDrawnAnewAtItsScale) {
  Open();
  const HWND controls[] = {View->SrcLabel, View->DstLabel,  View->SrcList,      View->DstList,
                           View->IncludeBtn, View->ExcAllBtn, View->TopBtn,     View->BottomBtn,
                           View->ConfigButton, View->RandomSequenceCheckBox, View->OKBtn, View->HelpBtn};
  std::vector<RECT> before;
  for (HWND control : controls)
    before.push_back(ClientRectOf(control));
  RECT client{}, frame{};
  GetClientRect(View->Window, &client);
  GetWindowRect(View->Window, &frame);
  const int fontBefore = FontHeight(View->OKBtn);
  const int columnBefore = ListView_GetColumnWidth(View->SrcList, 0);
  const int dpi = static_cast<int>(GetDpiForWindow(View->Window));
  const int opened = Pictures.Opened;

  // Wine moves no window between monitors: the message is what the system sends, from 100 % to
  // 125 %, with the frame the system suggests: here one that keeps the frame as drawn around a
  // client area a quarter bigger, so that the layout stays as it was. A quarter, not a half: the
  // grown window must still fit the smallest screen Wine may take, 1024x768 when its desktop was
  // started without a display, or the system clamps it to that.
  const int newDpi = dpi * 5 / 4;
  const auto scaled = [&](int pixels) { return pixels * newDpi / dpi; };
  RECT suggested = frame;
  suggested.right += scaled(client.right) - client.right;
  suggested.bottom += scaled(client.bottom) - client.bottom;
  SendMessageW(View->Window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
  Settle();

  RECT after{};
  GetClientRect(View->Window, &after);
  EXPECT_EQ(after.right, scaled(client.right));
  EXPECT_EQ(after.bottom, scaled(client.bottom));
  // The lists and their labels where the layout puts them at the new scale; every control a quarter
  // bigger, to the nearest pixel.
  const TDualListLayout& layout = Presenter->Layout();
  const std::pair<HWND, TRect> placed[] = {{View->SrcLabel, layout.SrcLabel},
                                           {View->DstLabel, layout.DstLabel},
                                           {View->SrcList, layout.SrcList},
                                           {View->DstList, layout.DstList}};
  for (const auto& [control, rect] : placed) {
    const RECT place = ClientRectOf(control), expected = ScaledRect(rect, static_cast<UINT>(newDpi));
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right, expected.right);
    EXPECT_EQ(place.bottom, expected.bottom);
  }
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    SCOPED_TRACE(i);
    const RECT place = ClientRectOf(controls[i]);
    EXPECT_NEAR(place.right - place.left, scaled(before[i].right - before[i].left), 1);
    EXPECT_NEAR(place.bottom - place.top, scaled(before[i].bottom - before[i].top), 1);
  }
  EXPECT_NEAR(FontHeight(View->OKBtn), scaled(fontBefore), 1);
  EXPECT_NEAR(FontHeight(View->SrcList), scaled(fontBefore), 1);
  EXPECT_NEAR(ListView_GetColumnWidth(View->SrcList, 0), scaled(columnBefore), 1);
  EXPECT_EQ(IconSide(reinterpret_cast<HICON>(SendMessageW(View->TopBtn, BM_GETIMAGE, IMAGE_ICON, 0))),
            MulDiv(16, newDpi, 96));
  // The thumbnails are read again at the new pixel size, and every row shows its own.
  const int cell = MulDiv(32, newDpi, 96);
  ASSERT_TRUE(PumpUntil([&] { return Presenter->ImageReadDone() && Presenter->ImageList().DeviceWidth() == cell; }));
  EXPECT_GT(Pictures.Opened, opened);
  for (HWND list : {View->SrcList, View->DstList}) {
    int width = 0, height = 0;
    ImageList_GetIconSize(ListView_GetImageList(list, LVSIL_SMALL), &width, &height);
    EXPECT_EQ(width, cell);
    EXPECT_EQ(height, cell);
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
      LVITEMW item{};
      item.mask = LVIF_IMAGE;
      item.iItem = row;
      ASSERT_TRUE(ListView_GetItem(list, &item));
      EXPECT_GE(item.iImage, 0) << row;
    }
  }
}

TEST_F(DualListDlgWin32Test, ScreenReadersHearTheNamesTheQtWindowGives) {
  Open(TLanguage::German);
  const TDualListDialogLanguage& texts = GermanDualListDialog;
  // Glyph buttons by their hints, the other buttons by their captions, the lists by their labels.
  EXPECT_EQ(AccessibleName(View->TopBtn), texts.TopBtn.Hint);
  EXPECT_EQ(AccessibleName(View->DownBtn), texts.DownBtn.Hint);
  EXPECT_EQ(AccessibleName(View->IncludeBtn), texts.IncludeBtn.Caption);
  EXPECT_EQ(AccessibleName(View->ConfigButton), WithoutShortcutMarks(texts.ConfigButton.Caption));
  EXPECT_EQ(AccessibleName(View->RandomSequenceCheckBox), WithoutShortcutMarks(texts.RandomSequenceCheckBox.Caption));
  EXPECT_EQ(AccessibleName(View->SrcList), "Nicht verwendete Bilder");
  EXPECT_EQ(AccessibleName(View->DstList), "Bilder für Bildschirmhintergrund");
  // The lists are described by their hints; the empty source list also by the hint drawn in it,
  // and no longer once it has rows again.
  EXPECT_EQ(AccessibleDescription(View->SrcList), texts.SrcList.Hint);
  EXPECT_EQ(AccessibleDescription(View->DstList), texts.DstList.Hint);
  Click(View->IncAllBtn);
  ASSERT_FALSE(View->SourceListHint().empty());
  EXPECT_EQ(AccessibleDescription(View->SrcList), std::string(texts.SrcList.Hint) + "\n" + View->SourceListHint());
  Click(View->ExcAllBtn);
  EXPECT_EQ(AccessibleDescription(View->SrcList), texts.SrcList.Hint);
  EXPECT_EQ(AccessibleName(View->SrcList), "Nicht verwendete Bilder");
}

} // namespace
} // namespace valtura
