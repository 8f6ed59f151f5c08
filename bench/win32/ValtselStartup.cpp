// Valtsel.exe's very main sequence under Wine, timed from its start until both lists are filled
// and drawn, against the directory search alone over the same folder, in the same process (Wine's
// own start-up is then in neither figure). bench/win32/valtsel-startup.sh runs it.
//   valtura_bench_valtsel_startup --setup FOLDER COUNT STORED: COUNT small bitmaps in FOLDER, the
//     first STORED of them stored as the sequence, and FOLDER as the only picture folder.
//   valtura_bench_valtsel_startup: one timed start over the folder VALTURA_BENCH_FOLDER names (the
//     program reads its own command line, which must hold no argument of Valtsel's); prints both
//     times in milliseconds.
//   valtura_bench_valtsel_startup --bare-window: the floor under the window's share, in a process
//     of its own: an empty top-level window of the selection window's size, made, shown and
//     painted once: Wine's own cost of a process's first window (its display driver, the window's
//     frame) and none of ours; prints its time in milliseconds.

#include "bench/SaveSequence.h"
#include "platform/UserStore.h"
#include "programs/Valtsel/Valtsel.h"
#include "selection/Catalogue.h"
#include "selection/SetupDlg.h"
#include "store/Settings.h"
#include "views/win32/DualListDlgView.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

class TNoStore : public valtura::IStoreBackend {
public:
  std::unique_ptr<valtura::IStoreKey> OpenKey(std::string_view, bool, std::error_code&) override { return nullptr; }
  bool DeleteKey(std::string_view, std::error_code&) override { return false; }
  std::string Location() const override { return "none"; }
};

int Setup(const std::string& folder, int count, int stored) {
  using namespace valtura;
  std::filesystem::create_directories(folder);
  std::vector<TStoredPicture> pictures;
  for (int n = 1; n <= count; ++n) {
    const std::string path = (std::filesystem::path(folder) / ("picture" + std::to_string(n) + ".bmp")).string();
    std::ofstream(path, std::ios::binary) << "BM";
    if (n <= stored)
      pictures.push_back({path, {n % 2 == 0, n % 3 == 0 ? TZoom::Stretched : TZoom::Off}});
  }
  const auto backend = OpenUserStore();
  SaveSequence(*backend, pictures);
  std::optional<TStoreKey> settings = TStore(*backend).OpenKey(layout::SettingsKey, true);
  WriteWinDir(*settings, false);
  const std::string directories[] = {folder};
  WriteDirectories(*settings, directories);
  return 0;
}

double Milliseconds(TClock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

double ScanAlone(const std::string& folder) {
  using namespace valtura;
  const TClock::time_point start = TClock::now();
  TNoStore store;
  const auto files = NativeFileFacts();
  const auto paths = NativePathRules();
  const auto locale = UserLocale();
  TCatalogue catalogue(store, *files, *paths, *locale);
  catalogue.SourceList.SetPlacementRule(SortByName);
  catalogue.SearchDirList = {folder};
  catalogue.ScanDirectories();
  if (catalogue.SourceList.Count() == 0)
    std::exit(1);
  return Milliseconds(TClock::now() - start);
}

// Ends the program after each list's first painting that shows rows.
struct TProbe {
  TClock::time_point Start;
  double Scan = 0;
  const valtura::TEntryList* Lists[2] = {};
  bool Drawn[2] = {};
};
TProbe Probe;

LRESULT CALLBACK Painted(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
  const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
  if (message == WM_PAINT && Probe.Lists[id]->Count() != 0) {
    Probe.Drawn[id] = true;
    if (Probe.Drawn[0] && Probe.Drawn[1]) {
      GdiFlush();
      std::printf("%.1f %.1f\n", Probe.Scan, Milliseconds(TClock::now() - Probe.Start));
      std::fflush(stdout);
      std::_Exit(0);
    }
  }
  return result;
}

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    GdiFlush();
    std::printf("%.1f\n", Milliseconds(TClock::now() - Probe.Start));
    std::fflush(stdout);
    std::_Exit(0);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int BareWindow() {
  Probe.Start = TClock::now();
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.lpfnWndProc = &BareWindowProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = L"ValturaBareWindow";
  RegisterClassExW(&type);
  HWND window = CreateWindowExW(0, type.lpszClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 480,
                                nullptr, nullptr, type.hInstance, nullptr);
  if (window == nullptr)
    return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&msg);
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--setup")
    return Setup(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc == 2 && std::string(argv[1]) == "--bare-window")
    return BareWindow();
  const char* folder = std::getenv("VALTURA_BENCH_FOLDER");
  if (argc != 1 || folder == nullptr) {
    std::fprintf(stderr, "usage: VALTURA_BENCH_FOLDER=FOLDER %s | %s --bare-window | %s --setup FOLDER COUNT STORED\n",
                 argv[0], argv[0], argv[0]);
    return 2;
  }
  Probe.Scan = ScanAlone(folder);
  Probe.Start = TClock::now();
  int none = 1;
  return valtura::RunValtsel(none, argv, [](valtura::TDualListDlg& presenter, valtura::TDualListDlgView& view) {
    Probe.Lists[0] = &presenter.SrcList();
    Probe.Lists[1] = &presenter.DstList();
    SetWindowSubclass(view.SrcList, &Painted, 0, 0);
    SetWindowSubclass(view.DstList, &Painted, 1, 0);
  });
}
