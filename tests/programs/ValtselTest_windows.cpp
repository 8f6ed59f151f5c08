// Valtsel.exe from end to end under Wine: it starts on a registry without its keys and on a stored
// sequence, shows both lists, and the close box ends it without storing anything.

#include "platform/WideText_windows.h"
#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace valtura {
namespace {

using namespace std::chrono_literals;

// Polls done every 50 ms until it returns true. It returns false only when done fails on a check
// made after the limit has passed, so done is always called at least once, even with a zero limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The program's selection window and its two lists, in creation order.
struct TWindow {
  // All three handles stay null when nothing is found. Callers test DstList because it is found
  // only when the window has at least two list views.
  HWND Window = nullptr, SrcList = nullptr, DstList = nullptr;
  static TWindow Find() {
    TWindow found;
    // The window is looked up by its class name alone, so the first top-level window of that class
    // is taken.
    found.Window = FindWindowW(L"ValturaDualListDlg", nullptr);
    if (found.Window != nullptr) {
      found.SrcList = FindWindowExW(found.Window, nullptr, WC_LISTVIEWW, nullptr);
      // Passing SrcList as the child to search after makes this return the next list view among
      // the children, which is the second one in creation order.
      found.DstList = FindWindowExW(found.Window, found.SrcList, WC_LISTVIEWW, nullptr);
    }
    return found;
  }
  int Rows(HWND list) const { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
};

TEST(ValtselExe, StartsWithoutItsKeysAndOnAStoredSequenceAndTheCloseBoxStoresNothing) {
  test::TUserStoreSandbox sandbox;
  test::TTempDir pictures;
  std::vector<TStoredPicture> stored;
  // The files only have to exist for the sequence entries. Each one holds just the two bytes "BM".
  for (const char* name : {"Wolken.bmp", "Azur.bmp"}) {
    const std::string path = (std::filesystem::path(pictures.Path()) / name).string();
    std::ofstream(path, std::ios::binary) << "BM";
    stored.push_back({path, {}});
  }
  // The two passes share one sandbox, and the order matters: the first pass must leave the store
  // unchanged, since the second only adds the sequence key.
  for (const bool withSequence : {false, true}) {
    SCOPED_TRACE(withSequence);
    if (withSequence) {
      TStoreKey key = test::MustOpen(sandbox.Backend(), layout::SequenceKey);
      // WriteSequence gives a false value on success, so ASSERT_FALSE stops the test when writing
      // fails.
      ASSERT_FALSE(WriteSequence(key, stored));
    }
    const std::size_t expected = withSequence ? stored.size() : 0;
    // The English title checked below depends on lang=en being passed to the program.
    test::TRunningProgram program(test::ProgramPath("Valtsel"), {"lang=en"});
    TWindow window;
    // The test waits until the second list holds the expected number of rows and the window is
    // visible, so the title is read only after the list has been filled.
    ASSERT_TRUE(WaitFor([&] {
      window = TWindow::Find();
      return window.DstList != nullptr && static_cast<std::size_t>(window.Rows(window.DstList)) == expected &&
             IsWindowVisible(window.Window);
    }));
    EXPECT_EQ(Narrow([&] {
                wchar_t title[128] = {};
                // GetWindowTextW returns the number of characters it copied, and that count bounds
                // the wstring. A title longer than the 128-character buffer would be cut short.
                return std::wstring(title, static_cast<std::size_t>(GetWindowTextW(window.Window, title, 128)));
              }()),
              "Valtura - Image selection");
    // WM_CLOSE is the message the close box sends. PostMessageW returns without waiting, which is
    // why the next step waits for the window to disappear.
    PostMessageW(window.Window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(window.Window); }));
    // Closed without OK: the store is as it was.
    const bool keyThere = TStore(sandbox.Backend()).OpenKey(layout::SequenceKey, false).has_value();
    // The sequence key exists exactly in the pass that wrote it, and the settings key never
    // appears in either pass.
    EXPECT_EQ(keyThere, withSequence);
    EXPECT_FALSE(TStore(sandbox.Backend()).OpenKey(layout::SettingsKey, false).has_value());
  }
}

} // namespace
} // namespace valtura
