// OK in the selection window writes the user's store as another program reads it: the sequence
// and the settings read back with valtura-reg from a hive of the test's own.

#include "selection/SetupDlg.h"
#include "store/Store.h"
#include "tests/selection/Fakes.h"
#include "tests/selection/RecordingView.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

TEST(SequenceSaveReadBack, ValturaRegReadsTheSavedSequenceAndSettings) {
  test::TUserStoreSandbox store;
  {
    TStoreKey old = test::MustOpen(store.Backend(), layout::SequenceKey);
    for (const char* n : {"1", "2", "3", "4"})
      old.WriteString(n, "/alt/bild.bmp");
    old.WriteBool("4Zoom", true);
    old.WriteString("6", "/alt/hinter-der-luecke.bmp");
  }
  test::TFakeFiles files;
  const std::unique_ptr<IPathRules> paths = NativePathRules();
  test::TFakeLocale locale;
  test::TRecordingView view;
  TDualListDlg window(TSetupEnv{store.Backend(), files, *paths, locale}, TLanguage::German);
  window.SetView(view);
  const std::pair<const char*, const char*> pictures[] = {{"Strand mit Palmen.bmp", "+- "}, {"berg.bmp", "-+-"}};
  for (const auto& [name, mode] : pictures) {
    TImageEntry entry;
    entry.Name = name;
    entry.Columns = {"?x?", "?", "1", "", "/home/nutzer/Bilder/", mode};
    const TEntryId id = window.Catalogue.Entries.Add(std::move(entry));
    window.Catalogue.CatalogueList.Append(id);
    window.DstList.Insert(window.DstList.Count(), id);
  }
  window.RandomSequenceCheckBoxToggled(true);
  window.OKBtnClick();
  ASSERT_EQ(view.Closed, 1);

  const std::string reg = test::ProgramPath("valtura-reg");
  const test::TRunResult sequence =
      test::RunProgram(reg, {"QUERY", "HKCU\\Software\\Orvik\\Valtura\\SlideBmps"}, store.Environment());
  EXPECT_EQ(sequence.ExitCode, 0) << sequence.Errors;
  // Values are listed in the order they were made: the numbers kept their places, the modes are new.
  EXPECT_EQ(sequence.Output, "\n"
                             "HKEY_CURRENT_USER\\Software\\Orvik\\Valtura\\SlideBmps\n"
                             "    1    REG_SZ    /home/nutzer/Bilder/Strand mit Palmen.bmp\n"
                             "    2    REG_SZ    /home/nutzer/Bilder/berg.bmp\n"
                             "    6    REG_SZ    /alt/hinter-der-luecke.bmp\n"
                             "    1Tile    REG_DWORD    0x1\n"
                             "    2Tile    REG_DWORD    0x0\n"
                             "    2Zoom    REG_DWORD    0x0\n"
                             "\n");
  const test::TRunResult settings =
      test::RunProgram(reg, {"QUERY", "HKCU\\Software\\Orvik\\Valtura\\Settings"}, store.Environment());
  EXPECT_EQ(settings.ExitCode, 0) << settings.Errors;
  EXPECT_EQ(settings.Output, "\n"
                             "HKEY_CURRENT_USER\\Software\\Orvik\\Valtura\\Settings\n"
                             "    CurrentBitmap    REG_SZ    Strand mit Palmen.bmp\n"
                             "    RandomSequence    REG_DWORD    0x1\n"
                             "\n");
}

} // namespace
} // namespace valtura
