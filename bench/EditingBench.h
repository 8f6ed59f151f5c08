#pragma once
// The selection window's presenter over many pictures, for the editing benchmarks: the entries are
// made once, and each measured command starts from lists filled anew.

#include "bench/NoStore.h"
#include "selection/SetupDlg.h"
#include "tests/selection/DualListSetup.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace valtura::bench {

class TEditingFixture {
public:
  explicit TEditingFixture(std::size_t count) {
    std::mt19937 random(11);
    std::vector<TImageEntry> entries(count);
    for (TImageEntry& entry : entries) {
      const auto n = random();
      entry.Name = (n % 3 ? "Bild " : "foto_") + std::to_string(n % 1000003) + ".bmp";
      entry.Columns = {"640x480", "24bit", std::to_string(1000 + n % 90000), "01.02.2020", "/home/user/Bilder/", "   "};
    }
    Ids = test::TDualListSetup::AddUnlisted(Window, std::move(entries));
    // Sorted by name, as the first activation leaves the source list.
    Window.SrcListColumnClick(0);
  }

  // The first `inSource` entries in the name-sorted source list, the others in the sequence.
  void Fill(std::size_t inSource) {
    test::TDualListSetup::Refill(Window, std::span(Ids).first(inSource), std::span(Ids).subspan(inSource));
    Window.SetButtons();
  }
  // Selects every `step`-th row of the list, `count` of them at most, in one notification.
  static void SelectEvery(TEntryList& list, std::size_t step, std::size_t count = static_cast<std::size_t>(-1)) {
    for (std::size_t row = 0, n = 0; row < list.Count() && n < count; row += step, ++n)
      list.ViewSelected(row, true);
    // The view copies the command's selection once.
    if (list.Count() > 0 && list.Selected(0)) {
      list.SetSelected(0, false);
      list.SetSelected(0, true);
    }
  }

  TNoStore Store;
  std::unique_ptr<IFileFacts> Files = NativeFileFacts();
  std::unique_ptr<IPathRules> Paths = NativePathRules();
  std::unique_ptr<IUserLocale> Locale = UserLocale();
  TDualListDlg Window{TSetupEnv{Store, *Files, *Paths, *Locale}, TLanguage::German};
  std::vector<TEntryId> Ids;
};

} // namespace valtura::bench
