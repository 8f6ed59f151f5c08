// The Win32 settings dialog, about box and message boxes on a store of the test's own, driven as a
// user drives them: clicks and keys through SendInput from a second thread while the window runs
// its modal loop on this one, the controls read back through their messages, the store read back
// after. The accessible names come from IAccessible, the scaling from WM_DPICHANGED.

#include "platform/ChangeTask.h"
#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "platform/WideText_windows.h"
#include "programs/ChangeSchedule.h"
#include "store/Layout.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"
#include "views/win32/AboutBoxView.h"
#include "views/win32/ConfigDialogView.h"
#include "views/win32/MessageDialog.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <oleacc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <thread>

namespace valtura {
namespace {

using namespace std::chrono_literals;

// ---- The user at the screen, on the test's second thread.

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  // Polls every 20 ms until `condition` holds or `limit` has passed; the condition is tried at
  // least once, and the result is false on timeout.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::wstring Text(HWND window) {
  // Zero-filled, so a window that returns no text yields an empty string; longer text is cut to
  // the buffer.
  wchar_t text[4096] = {};
  SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
  return text;
}

// An icon's side in pixels and the colour of its pixel at the fractions `across` and `down` of
// its side.
struct TIconLook {
  // Zero when the icon could not be read.
  int Side = 0;
  COLORREF Colour = 0;
};
// Returns a zero TIconLook for a null icon or a failed GetIconInfo. Otherwise the colour bitmap
// goes into a memory DC and one pixel is read there. With a 48-pixel icon and `across` = 97/128, x
// is 48·97/128 = 36.375, cut to 36.
TIconLook LookAt(HICON icon, double across, double down) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info))
    return {};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, info.hbmColor);
  const TIconLook look{bitmap.bmWidth, GetPixel(memory, static_cast<int>(bitmap.bmWidth * across),
                                                static_cast<int>(bitmap.bmHeight * down))};
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // GetIconInfo hands back new bitmaps that the caller must delete, both colour and mask.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return look;
}

// The orange of the program icon's badge, below its arrow, at every size.
bool ShowsTheBadge(HICON icon) {
  // Given as fractions of 128, so the same spot is read at any icon size; at 48 pixels it is (36,
  // 43).
  const COLORREF colour = LookAt(icon, 97.0 / 128, 116.0 / 128).Colour;
  return GetRValue(colour) > 190 && GetGValue(colour) > 70 && GetGValue(colour) < 150 && GetBValue(colour) < 70;
}

// Only BST_CHECKED counts; an indeterminate box reads as not checked.
bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::wstring SelectedText(HWND list) {
  // CB_ERR (-1) when nothing is selected, which gives an empty string.
  const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (index < 0)
    return L"";
  wchar_t text[1024] = {};
  SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::wstring> Entries(HWND list) {
  std::vector<std::wstring> entries;
  const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[1024] = {};
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

// The 50 ms pause after each batch lets the window's thread handle the input before the next step
// reads the controls.
void Send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  std::this_thread::sleep_for(50ms);
}

// No coordinates are set; used with MOUSEEVENTF_MOVE, this sends a move of zero after
// SetCursorPos.
INPUT Mouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// The middle of the control in screen coordinates; the zero move lets the window see the pointer
// there, for example to set the hand cursor.
void PointAt(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  Send({Mouse(MOUSEEVENTF_MOVE)});
}

// Each repetition is a down and an up in a single SendInput call, so `times` = 2 arrives as a
// double click.
void Click(HWND control, int times = 1) {
  PointAt(control);
  std::vector<INPUT> clicks;
  for (int i = 0; i < times; ++i) {
    clicks.push_back(Mouse(MOUSEEVENTF_LEFTDOWN));
    clicks.push_back(Mouse(MOUSEEVENTF_LEFTUP));
  }
  Send(clicks);
}

// A key, with Alt or Shift held while it is pressed.
void Press(WORD key, WORD modifier = 0) {
  std::vector<INPUT> keys;
  if (modifier)
    keys.push_back(Key(modifier, false));
  keys.push_back(Key(key, false));
  keys.push_back(Key(key, true));
  if (modifier)
    keys.push_back(Key(modifier, true));
  Send(keys);
}

void Type(std::wstring_view text) {
  std::vector<INPUT> keys;
  for (const wchar_t c : text)
    for (const bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the character itself is sent in wScan, so typed text does not
      // depend on the keyboard layout.
      input.ki.wScan = c;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      keys.push_back(input);
    }
  Send(keys);
}

// The visible window that `owner` owns, titled `title` (any title when empty); null when none
// shows within the wait.
HWND OwnedWindow(HWND owner, std::wstring_view title, std::chrono::milliseconds limit = 10s) {
  // Only windows of this process are searched. An owner of null matches unowned top-level windows,
  // as AStoreThatDoesNotOpenIsReportedInAnErrorBox uses. The callback returns FALSE to stop at the
  // first match, and Found stays null if WaitFor times out.
  struct TSearch {
    HWND Owner;
    std::wstring Title;
    HWND Found = nullptr;
  } search{owner, std::wstring(title)};
  WaitFor(
      [&search] {
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
              auto* s = reinterpret_cast<TSearch*>(data);
              DWORD process = 0;
              GetWindowThreadProcessId(window, &process);
              if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                  GetWindow(window, GW_OWNER) == s->Owner && (s->Title.empty() || Text(window) == s->Title)) {
                s->Found = window;
                return FALSE;
              }
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.Found != nullptr;
      },
      limit);
  return search.Found;
}

// The child windows of `window` of the class `className`, in their order.
std::vector<HWND> Children(HWND window, std::wstring className) {
  // EnumChildWindows also visits grandchildren. Class names are compared without case, and a name
  // longer than 63 characters is cut.
  std::pair<std::wstring, std::vector<HWND>> search{std::move(className), {}};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<std::pair<std::wstring, std::vector<HWND>>*>(data);
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (_wcsicmp(name, s->first.c_str()) == 0)
          s->second.push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.second;
}

// Captions are compared with their `&` marks, as "&Ja"; null if no button matches.
HWND ButtonCaptioned(HWND box, std::wstring_view caption) {
  for (HWND button : Children(box, L"Button"))
    if (Text(button) == caption)
      return button;
  return nullptr;
}

// The texts of a message box's static controls, one after the other.
std::wstring MessageOf(HWND box) {
  // The texts are joined without separators, so callers search with `find` for a part.
  std::wstring all;
  for (HWND label : Children(box, L"Static"))
    all += Text(label);
  return all;
}

// Runs `show` (a modal window) here while `user` acts on a second thread once `window` shows. A
// window the user left open is closed afterwards, so that a failure cannot hang the run.
template <typename TShow> auto WhileUserActs(HWND window, const std::function<void()>& user, TShow show) {
  // `user` is captured by reference; the thread is joined before this function returns. Input is
  // only sent once the window is visible and in the foreground, because SendInput goes to the
  // foreground window.
  std::thread thread([window, &user] {
    // Input goes to the active window: the user starts once the window is there and active.
    if (!WaitFor([window] { return IsWindowVisible(window) && GetForegroundWindow() == window; })) {
      ADD_FAILURE() << "the window did not show";
      return;
    }
    // Lets the window settle after it becomes active, before the first input.
    std::this_thread::sleep_for(100ms);
    user();
    if (!WaitFor([window] { return !IsWindowVisible(window); }, 5s)) {
      ADD_FAILURE() << "the window stayed open";
      // Message boxes are closed before their owner, posting repeatedly until no "Warnung" box
      // shows within 100 ms.
      while (HWND box = OwnedWindow(window, L"Warnung", 100ms))
        PostMessageW(box, WM_CLOSE, 0, 0);
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
  });
  // Runs here on the test's thread, which owns the window, so its modal loop handles the input the
  // user thread sends.
  auto result = show();
  thread.join();
  return result;
}

// ---- The settings dialog on the test's own store.

class TFakeTarget final : public ISettingsTarget {
public:
  // One string per call: "dirs:" followed by the folders joined with `|`, or "size".
  std::vector<std::string> Calls;
  void SetSearchDirectories(const std::vector<std::string>& directories) override {
    std::string call = "dirs:";
    for (std::size_t i = 0; i < directories.size(); ++i)
      call += (i ? "|" : "") + directories[i];
    Calls.push_back(call);
  }
  void UpdateThumbnailSize() override { Calls.emplace_back("size"); }
};

struct TFakeSchedule final : IChangeSchedule {
  // Each interval the schedule was given, 0 included; it is recorded before a refusal is thrown,
  // so refused calls appear too.
  std::vector<int> Told;
  bool Refuses = false;
  void Schedule(int minutes) override {
    Told.push_back(minutes);
    // The exception stands in for the system's refusal, and its message is what the dialog's
    // warning box must show.
    if (Refuses)
      throw std::system_error(static_cast<int>(E_NOTIMPL), std::system_category(),
                              "the Task Scheduler refused to make a time trigger");
  }
};

class Win32DialogsTest : public ::testing::Test {
protected:
  test::TTestStore Registry;
  // Store is rooted at the test store's root, so the dialog reads and writes only keys of the
  // test's own.
  test::TRootedStore Store{Registry.Backend(), Registry.Root()};
  std::unique_ptr<IFileFacts> Files = NativeFileFacts();
  std::unique_ptr<IPathRules> Paths = NativePathRules();
  std::unique_ptr<IUserLocale> Locale = UserLocale();
  TFakeTarget Target;
  TFakeSchedule Schedule;
  std::unique_ptr<TConfigDialog> Dialog;
  std::unique_ptr<TConfigDialogView> View;

  void SetUp() override {
    // A new profile holds both Windows keys.
    test::MustOpen(Store, layout::DesktopKey);
    test::MustOpen(Store, layout::RunKey);
  }
  // The view is dropped before the dialog it is built on is replaced. A null `schedule` falls back
  // to the fixture's recording one.
  void Make(TLanguage language = TLanguage::German, IChangeSchedule* schedule = nullptr) {
    View.reset();
    TConfigEnv env{Store, *Files, *Paths, *Locale, "C:\\Programme\\Valtura\\Valtsel.exe", "Valtrun.exe"};
    env.ChangeSchedule = schedule ? schedule : &Schedule;
    Dialog = std::make_unique<TConfigDialog>(env, Target, language);
    View = std::make_unique<TConfigDialogView>(*Dialog, nullptr);
  }
  int Execute(const std::function<void()>& user, std::vector<std::string>& dirs) {
    // View->Handle() is passed before Execute starts, so the user thread can wait for that window
    // to show.
    return WhileUserActs(View->Handle(), user, [&] { return Dialog->Execute(dirs); });
  }
  TStoreKey Key(const char* path) { return test::MustOpen(Store, path); }
};

TEST_F(Win32DialogsTest, TheSettingsDialogShowsTheStoreCommitsCancelsAndClosesWithOK) {
  Key(layout::DesktopKey).WriteString(layout::TileWallpaperValue, "1");
  Key(layout::DesktopKey).WriteString(layout::WallpaperStyleValue, "2");
  {
    TStoreKey settings = Key(layout::SettingsKey);
    // A stored 48×48 size, the Windows folder off and two folders in the order b, a; the showing
    // lists them as a, b with C:\a selected.
    WriteThumbnailSize(settings, {48, 48});
    WriteWinDir(settings, false);
    WriteDirectories(settings, std::vector<std::string>{"C:\\b", "C:\\a"});
  }
  // The run key already holds a different program's path; the start-up box still shows checked.
  Key(layout::RunKey).WriteString(layout::AutoRunValue, "C:\\old\\Valtrun.exe");
  Make();
  std::vector<std::string> dirs{"C:\\given"};

  const int first = Execute(
      [&] {
        const TConfigDialogView& v = *View;
        EXPECT_EQ(Text(v.Handle()), L"Einstellungen");
        EXPECT_TRUE(Checked(v.TileRadioButton));
        EXPECT_FALSE(Checked(v.CenterRadioButton));
        EXPECT_TRUE(Checked(v.ZoomCheckBox));
        EXPECT_EQ(SelectedText(v.IconSizeXComboBox), L"48");
        EXPECT_FALSE(Checked(v.WinDirCheckBox));
        EXPECT_TRUE(Checked(v.StartUpLinkCheckBox));
        EXPECT_EQ(Entries(v.DirListBox), (std::vector<std::wstring>{L"C:\\a", L"C:\\b"}));
        EXPECT_EQ(SelectedText(v.DirListBox), L"C:\\a");
        // No interval is stored, so it shows in words instead of a number.
        EXPECT_EQ(Text(v.ChangeEverySpinBox), L"nur bei der Anmeldung");
        EXPECT_FALSE(IsWindowEnabled(v.CommitButton));

        Click(v.CenterRadioButton);
        EXPECT_TRUE(WaitFor([&] { return Checked(v.CenterRadioButton) && IsWindowEnabled(v.CommitButton); }));
        // The label's letter reaches the list; a key moves its selection on.
        Press('X', VK_MENU);
        Press(VK_DOWN);
        EXPECT_TRUE(WaitFor([&] { return SelectedText(v.IconSizeXComboBox) == L"56"; }));
        // The interval: the arrow key of the spin box, then a typed number.
        Press('W', VK_MENU);
        Press(VK_UP);
        EXPECT_TRUE(WaitFor([&] { return Text(v.ChangeEverySpinBox) == L"1 Minuten"; }));
        // Home, then Shift+End, selects the whole text, so the typed "15" replaces it.
        Press(VK_HOME);
        Press(VK_END, VK_SHIFT);
        Type(L"15");
        Press('L', VK_MENU); // "&Löschen" deletes the selected folder
        EXPECT_TRUE(WaitFor([&] { return Entries(v.DirListBox) == std::vector<std::wstring>{L"C:\\b"}; }));
        EXPECT_EQ(Text(v.ChangeEverySpinBox), L"15 Minuten"); // shown as every number once the box is left
        // The two switches below the interval and in the folders' group.
        EXPECT_FALSE(Checked(v.EachScreenCheckBox));
        // Nothing is stored for the formats, and the box shows checked.
        EXPECT_TRUE(Checked(v.AllFormatsCheckBox));
        Click(v.EachScreenCheckBox);
        Click(v.AllFormatsCheckBox);
        EXPECT_TRUE(WaitFor([&] { return Checked(v.EachScreenCheckBox) && !Checked(v.AllFormatsCheckBox); }));

        Click(v.CommitButton);
        // Commit disables itself once the commit is done, which is what the wait looks for.
        EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(v.CommitButton); }));
        Press(VK_ESCAPE);
      },
      dirs);
  EXPECT_EQ(first, ResultCancel);
  EXPECT_EQ(dirs, std::vector<std::string>{"C:\\given"});
  // The commit holds although the dialog closed with Cancel.
  EXPECT_EQ(Key(layout::DesktopKey).ReadString(layout::TileWallpaperValue), "0");
  const TSettings committed = ReadSettings(Key(layout::SettingsKey));
  EXPECT_EQ(committed.ThumbnailSize.Width, 56);
  EXPECT_EQ(committed.ThumbnailSize.Height, 48);
  EXPECT_EQ(committed.ChangeEvery, 15);
  EXPECT_TRUE(committed.EachScreen);
  EXPECT_FALSE(committed.AllPictureFormats);
  EXPECT_EQ(committed.Directories, std::vector<std::string>{"C:\\b"});
  // The schedule is given the committed interval at each commit; the second showing adds another
  // 15 on OK although the interval did not change.
  EXPECT_EQ(Schedule.Told, std::vector<int>{15});
  // Only the folder list reached the target: the remaining folder, without the Windows folder.
  EXPECT_EQ(Target.Calls, std::vector<std::string>{"dirs:C:\\b"});

  // The next showing starts from the store; the zoom box's letter toggles it, Enter is OK.
  const int second = Execute(
      [&] {
        const TConfigDialogView& v = *View;
        EXPECT_TRUE(Checked(v.CenterRadioButton));
        EXPECT_EQ(Text(v.ChangeEverySpinBox), L"15 Minuten");
        EXPECT_EQ(Entries(v.DirListBox), std::vector<std::wstring>{L"C:\\b"});
        // Alt+B toggles the zoom box directly; Enter then closes with OK, and the centre style
        // without zoom writes "0".
        Press('B', VK_MENU);
        EXPECT_TRUE(WaitFor([&] { return !Checked(v.ZoomCheckBox); }));
        Press(VK_RETURN);
      },
      dirs);
  EXPECT_EQ(second, ResultOK);
  EXPECT_EQ(Key(layout::DesktopKey).ReadString(layout::WallpaperStyleValue), "0");
  EXPECT_EQ(dirs, std::vector<std::string>{"C:\\given"}); // the folders did not change in this showing
  EXPECT_EQ(Schedule.Told, (std::vector<int>{15, 15}));
}

TEST_F(Win32DialogsTest, TheFileDialogAddsTheFolderOfABitmapOrAFolderItself) {
  const test::TTempDir temp;
  const std::string folder = temp.Path() + "\\pictures";
  CreateDirectoryW(Wide(folder).c_str(), nullptr);
  std::ofstream(std::filesystem::path(Wide(folder + "\\a.bmp"))) << "BM";
  struct TCase {
    std::string Typed;
    std::string Added;
  };
  // Three ways of typing the same choice: a bitmap inside the folder, the folder, and the folder
  // with a trailing backslash. Each must add the folder itself.
  for (const TCase& c : {TCase{folder + "\\a.bmp", folder}, TCase{folder, folder}, TCase{folder + "\\", folder}}) {
    SCOPED_TRACE(c.Typed);
    Make();
    std::vector<std::string> dirs;
    Execute(
        [&] {
          Click(View->AddDirButton);
          // An empty title matches any window the dialog owns, because the file dialog's title
          // follows the system's language.
          const HWND chooser = OwnedWindow(View->Handle(), L""); // titled in the system's language
          ASSERT_TRUE(chooser) << "no file dialog";
          // The file name field is combo box cmb13 in the newer file dialog and edit control edt1
          // in the older one.
          HWND name = GetDlgItem(chooser, cmb13);
          if (!name)
            name = GetDlgItem(chooser, edt1);
          // The name is set with WM_SETTEXT rather than typed, so it does not depend on which
          // control has the focus.
          SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(c.Typed).c_str()));
          Click(GetDlgItem(chooser, IDOK));
          EXPECT_TRUE(WaitFor([&] { return SelectedText(View->DirListBox) == Wide(c.Added); }));
          // Escape cancels, so nothing is committed; only the list shown in the dialog is checked.
          Press(VK_ESCAPE);
        },
        dirs);
  }
}

TEST_F(Win32DialogsTest, ClearingTheStoreAsksInABoxWithOurOwnButtons) {
  struct TCase {
    const char* Answer;
    bool Cleared;
  };
  // Escape and "&Nein" keep the store; Enter, which chooses the default "&Ja", and a click on
  // "&Ja" clear it.
  for (const TCase& c : {TCase{"Escape", false}, TCase{"&Nein", false}, TCase{"Enter", true}, TCase{"&Ja", true}}) {
    SCOPED_TRACE(c.Answer);
    // Written again on every pass, so a clear in one pass cannot decide the next one.
    Key(layout::SettingsKey).WriteInteger(layout::IconSizeXValue, 64);
    Key(layout::RunKey).WriteString(layout::AutoRunValue, "C:\\Valtrun.exe");
    Schedule.Told.clear();
    Make();
    std::vector<std::string> dirs;
    const int result = Execute(
        [&] {
          Click(View->ClearRegistryButton);
          const HWND box = OwnedWindow(View->Handle(), L"Warnung");
          ASSERT_TRUE(box);
          std::vector<std::wstring> captions;
          for (HWND button : Children(box, L"Button"))
            captions.push_back(Text(button));
          EXPECT_EQ(captions, (std::vector<std::wstring>{L"&Ja", L"&Nein", L"Abbrechen"}));
          EXPECT_NE(MessageOf(box).find(L"Wollen Sie die Einstellungen löschen?"), std::wstring::npos);
          const std::string answer = c.Answer;
          if (answer == "Escape")
            Press(VK_ESCAPE);
          else if (answer == "Enter")
            Press(VK_RETURN);
          else
            Click(ButtonCaptioned(box, Wide(answer)));
        },
        dirs);
    // Every answer ends the showing with ResultCleared; only the store tells whether anything was
    // deleted.
    EXPECT_EQ(result, ResultCleared);
    const TStore store(Store);
    EXPECT_EQ(!store.TryOpenKey(layout::ProgramKey, false), c.Cleared);
    EXPECT_EQ(!Key(layout::RunKey).ValueExists(layout::AutoRunValue), c.Cleared);
    // A clear also tells the schedule 0; a kept store tells it nothing.
    EXPECT_EQ(Schedule.Told, c.Cleared ? std::vector<int>{0} : std::vector<int>{});
  }
}

TEST_F(Win32DialogsTest, AScheduleTheSystemRefusesIsShownAsAnErrorAndTheDialogStays) {
  // Wine's Task Scheduler has no time triggers: there the program's schedule fails as the fake
  // does. A task the user has already is left alone.
  TFakeSchedule refusing;
  refusing.Refuses = true;
  // The real schedule is tried as well, but only when ReadChangeTask finds no task.
  const std::unique_ptr<IChangeSchedule> real = ProgramChangeSchedule();
  std::vector<IChangeSchedule*> schedules{&refusing};
  if (!ReadChangeTask())
    schedules.push_back(real.get());
  for (IChangeSchedule* schedule : schedules) {
    Make(TLanguage::German, schedule);
    std::vector<std::string> dirs;
    bool refused = false;
    Execute(
        [&] {
          // Alt+W focuses the interval and "30" is typed; Commit then tries to schedule it.
          Press('W', VK_MENU);
          Type(L"30");
          Click(View->CommitButton);
          // A refusal shows as a "Warnung" box owned by the dialog. After Enter closes it, the
          // dialog must still be open.
          if (const HWND box = OwnedWindow(View->Handle(), L"Warnung", 5s)) {
            refused = true;
            EXPECT_NE(MessageOf(box).find(L"the Task Scheduler refused"), std::wstring::npos) << Narrow(MessageOf(box));
            Press(VK_RETURN);
            EXPECT_TRUE(WaitFor([box] { return !IsWindow(box) || !IsWindowVisible(box); }));
          }
          EXPECT_TRUE(IsWindowVisible(View->Handle()));
          Press(VK_ESCAPE);
        },
        dirs);
    if (schedule == &refusing) {
      EXPECT_TRUE(refused);
    } else if (!refused) {
      const std::optional<TChangeTask> task = ReadChangeTask();
      ASSERT_TRUE(task);
      // With the real schedule accepted, the task repeats every 30 minutes, written as the
      // duration "PT30M". Schedule(0) afterwards is the call a clear also sends.
      EXPECT_EQ(task->Interval, "PT30M");
      real->Schedule(0);
    }
    // The stored interval does not depend on the schedule.
    EXPECT_EQ(ReadSettings(Key(layout::SettingsKey)).ChangeEvery, 30);
  }
}

TEST_F(Win32DialogsTest, TheAboutBoxShowsTheReadmeAndADoubleClickOnTheAddressOpensAMail) {
  TAboutBox about(TLanguage::German);
  TAboutBoxView view(about, nullptr);
  std::vector<std::string> opened;
  // The opener records each URL instead of opening it.
  view.SetUrlOpener([&opened](HWND, const std::string& url) { opened.push_back(url); });
  WhileUserActs(
      view.Handle(),
      [&] {
        EXPECT_EQ(Text(view.Handle()), Wide(GermanAboutBox.AboutBox.Caption));
        EXPECT_EQ(Text(view.ReadmeMemo), Wide(GermanAboutBox.Readme));
        // The program's own icon, not the system's, at the window's scale; in the title bar too.
        const auto picture = reinterpret_cast<HICON>(SendMessageW(view.ProgramIcon, STM_GETICON, 0, 0));
        // The icon's side follows the window's DPI: 48 pixels at 96 DPI, MulDiv(48, 144, 96) = 72
        // at 144.
        EXPECT_EQ(LookAt(picture, 0, 0).Side, MulDiv(48, static_cast<int>(view.Dpi()), 96));
        EXPECT_TRUE(ShowsTheBadge(picture));
        // The class's large and small icons, used in the title bar, must also show the badge.
        EXPECT_TRUE(ShowsTheBadge(reinterpret_cast<HICON>(GetClassLongPtrW(view.Handle(), GCLP_HICON))));
        EXPECT_TRUE(ShowsTheBadge(reinterpret_cast<HICON>(GetClassLongPtrW(view.Handle(), GCLP_HICONSM))));
        const LONG_PTR style = GetWindowLongPtrW(view.ReadmeMemo, GWL_STYLE);
        EXPECT_TRUE((style & ES_READONLY) && (style & WS_VSCROLL) && (style & ES_MULTILINE));
        // Read-only: typing changes nothing; the text still scrolls.
        Click(view.ReadmeMemo);
        Type(L"x");
        Press(VK_NEXT);
        EXPECT_EQ(Text(view.ReadmeMemo), Wide(GermanAboutBox.Readme));
        EXPECT_TRUE(WaitFor([&] { return SendMessageW(view.ReadmeMemo, EM_GETFIRSTVISIBLELINE, 0, 0) > 0; }));

        EXPECT_EQ(Text(view.EMailLabel), Wide(ContactAddress()));
        LOGFONTW link{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(view.EMailLabel, WM_GETFONT, 0, 0)), sizeof(link), &link);
        // The address is drawn as a link: italic and underlined.
        EXPECT_TRUE(link.lfItalic && link.lfUnderline);
        PointAt(view.EMailLabel);
        CURSORINFO cursor{};
        cursor.cbSize = sizeof(cursor);
        EXPECT_TRUE(WaitFor([&] {
          GetCursorInfo(&cursor);
          return cursor.hCursor == LoadCursorW(nullptr, IDC_HAND);
        }));
        Click(view.EMailLabel);
        // Waits past the double-click time, so this click cannot pair with the next two into a
        // double click.
        std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 100));
        EXPECT_TRUE(opened.empty()) << "a single click opens nothing";
        // Two clicks in one batch arrive as a double click, which opens the mail link.
        Click(view.EMailLabel, 2);
        EXPECT_TRUE(WaitFor([&] { return !opened.empty(); }));
        Press(VK_RETURN);
      },
      [&] {
        about.Execute();
        // WhileUserActs needs a result to return; the about box's Execute gives none here.
        return 0;
      });
  EXPECT_EQ(opened, std::vector<std::string>{MailLink()});
}

TEST_F(Win32DialogsTest, EveryControlHasTheNameAndDescriptionAScreenReaderReads) {
  // IAccessible is COM, so this thread needs an apartment before AccessibleObjectFromWindow.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  Make();
  TAboutBox about(TLanguage::German);
  TAboutBoxView aboutView(about, nullptr);
  const TConfigDialogLanguage& t = GermanConfigDialog;
  struct TCase {
    HWND Control;
    std::wstring Name;
    std::wstring Description;
  };
  const TConfigDialogView& v = *View;
  // The two size lists are named by their labels, and the zoom list by its hint. The Commit
  // button's name is its caption without the `&`.
  const TCase cases[] = {
      {v.TileRadioButton, L"Hintergrund als Fläche (kacheln)", Wide(t.TileRadioButton.Hint)},
      {v.ZoomCheckBox, L"Hintergrund auf Bildschirm vergrößern (Plus!)", Wide(t.ZoomCheckBox.Hint)},
      {v.ZoomComboBox, Wide(t.ZoomComboBox.Hint), Wide(t.ZoomComboBox.Hint)},
      {v.IconSizeXComboBox, L"X", Wide(t.IconSizeXComboBox.Hint)},
      {v.IconSizeYComboBox, L"Y", Wide(t.IconSizeYComboBox.Hint)},
      {v.ChangeEverySpinBox, L"Hintergrund wechseln alle \u2026 Minuten", Wide(t.ChangeEverySpinBox.Hint)},
      {v.EachScreenCheckBox, L"Jeder Bildschirm ein eigenes Bild", Wide(t.EachScreenCheckBox.Hint)},
      {v.AllFormatsCheckBox, L"Auch PNG-, JPEG-, WebP-, JPEG-XL- und SVG-Bilder", Wide(t.AllFormatsCheckBox.Hint)},
      {v.DirListBox, L"Verzeichnisse mit Bildern", Wide(t.DirListBox.Hint)},
      {v.AddDirButton, L"Hinzufügen...", Wide(t.AddDirButton.Hint)},
      {v.ClearRegistryButton, L"Registry löschen", Wide(t.ClearRegistryButton.Hint)},
      {v.CommitButton, L"Übernehmen", L""},
      {aboutView.ReadmeMemo, Wide(GermanAboutBox.AboutBox.Caption), L""},
      {aboutView.EMailLabel, Wide(ContactAddress()), Wide(GermanAboutBox.EMailLabel.Hint)},
      {aboutView.OKButton, L"OK", L""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Name));
    IAccessible* accessible = nullptr;
    // OBJID_CLIENT with CHILDID_SELF asks the control about itself rather than about a child
    // element.
    const HRESULT found = AccessibleObjectFromWindow(c.Control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&accessible));
    ASSERT_TRUE(SUCCEEDED(found)) << std::hex << found;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr, description = nullptr;
    accessible->get_accName(self, &name);
    accessible->get_accDescription(self, &description);
    EXPECT_EQ(std::wstring(name ? name : L""), c.Name);
    // An empty expected description means the control's description is not checked.
    if (!c.Description.empty()) {
      EXPECT_EQ(std::wstring(description ? description : L""), c.Description);
    }
    // Both strings come from the calls above and are freed here, as is the interface.
    SysFreeString(name);
    SysFreeString(description);
    accessible->Release();
  }
  // The dialog goes while COM is still initialised on this thread.
  View.reset();
  CoUninitialize();
}

TEST_F(Win32DialogsTest, TheSettingsDialogIsLaidOutAtTheScaleOfItsMonitor) {
  Make();
  const auto clientRect = [](HWND control, HWND parent) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  const auto fontHeight = [](HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return std::abs(font.lfHeight);
  };
  const HWND window = View->Handle();
  // Each WM_DPICHANGED must lay the dialog out anew; the pass at 96 leaves it at its base size.
  for (const UINT dpi : {192u, 144u, 96u}) {
    SCOPED_TRACE(dpi);
    // The suggested rectangle is 100×100, yet the client size is expected from the dialog's own
    // layout, not from this rectangle.
    RECT suggested{0, 0, 100, 100};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    // Integer scaling from 96 DPI: at 144, 496 becomes 744 and 395 becomes 592 (592.5 cut down).
    const auto scaled = [dpi](int pixels) { return static_cast<LONG>(pixels * static_cast<int>(dpi) / 96); };
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, scaled(496));
    EXPECT_EQ(client.bottom, scaled(395));
    const RECT ok = clientRect(View->OKButton, window);
    EXPECT_EQ(ok.left, scaled(174));
    EXPECT_EQ(ok.top, scaled(356));
    EXPECT_EQ(ok.right - ok.left, scaled(90));
    EXPECT_EQ(ok.bottom - ok.top, scaled(30));
    const RECT updown = clientRect(View->ChangeEveryUpDown, window);
    EXPECT_EQ(updown.left, scaled(464));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // The OK button's font must have the height of the system message font at that DPI.
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi);
    EXPECT_EQ(fontHeight(View->OKButton), std::abs(metrics.lfMessageFont.lfHeight));
  }
}

TEST_F(Win32DialogsTest, AStoreThatDoesNotOpenIsReportedInAnErrorBox) {
  // The error box has no owner, so OwnedWindow searches the unowned top-level windows titled
  // "Valtura".
  const HWND noOwner = nullptr;
  std::thread user([&] {
    const HWND box = OwnedWindow(noOwner, L"Valtura");
    // A failing ASSERT here returns only from the lambda; ShowStoreNotOpened then keeps waiting
    // for its box to close.
    ASSERT_TRUE(box);
    const std::wstring message = MessageOf(box);
    EXPECT_NE(message.find(L"Die Einstellungen können nicht geöffnet werden."), std::wstring::npos);
    EXPECT_NE(message.find(L"C:\\nowhere: Zugriff verweigert"), std::wstring::npos);
    EXPECT_TRUE(ButtonCaptioned(box, L"OK"));
    Press(VK_RETURN);
  });
  // Shows the box and blocks on this thread until the user thread's Enter closes it.
  ShowStoreNotOpened(TLanguage::German, "C:\\nowhere: Zugriff verweigert");
  user.join();
}

} // namespace
} // namespace valtura
