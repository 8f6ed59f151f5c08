// The catalogue under Windows' rules on real folders: case, attributes, short names, held files.

#include "platform/WideText_windows.h"
#include "selection/Catalogue.h"
#include "store/Store.h"
#include "tests/selection/TestLists.h"
#include "tests/support/FileTree.h"
#include "tests/support/TestEnv.h"
#include "text/Ascii.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace valtura {
namespace {

using WindowsCatalogueTest = test::TDiskCatalogueFixture;

// Windows names ignore case. The sequence keeps the stored upper-case spelling, and the folder
// listed three ways (as is, upper-cased with a backslash, with a backslash) is scanned once.
// Kacheln.bmp appears once, and WOLKEN.BMP is kept out of the source. The directory column uses
// the folder's spelling with one trailing backslash.
TEST_F(WindowsCatalogueTest, ADirectoryListedInAnotherCaseOrWithItsBackslashCataloguesEachPictureOnce) {
  test::MakeFile(In("Wolken.bmp"));
  test::MakeFile(In("Kacheln.bmp"));
  StoreSequence({AsciiUpper(In("wolken.bmp"))});
  Catalogue.LoadSequence(Sequence);
  Catalogue.SearchDirList = {Dir.Path(), AsciiUpper(Dir.Path()) + "\\", Dir.Path() + "\\"};
  Catalogue.ScanDirectories(Source);
  EXPECT_EQ(Sequence.Names(), (std::vector<std::string>{"WOLKEN.BMP"}));
  EXPECT_EQ(Source.Names(), (std::vector<std::string>{"Kacheln.bmp"}));
  ASSERT_EQ(Source.Count(), 1u);
  EXPECT_EQ(Source[0].Columns[ColDirectory], Dir.Path() + "\\");
}

TEST_F(WindowsCatalogueTest, HiddenBitmapsAreCataloguedAndSystemOnesAreNot) {
  test::MakeFile(In("hidden.bmp"));
  test::MakeFile(In("system.bmp"));
  test::MakeFile(In("readonly.bmp"));
  // Hidden alone, system alone, and read-only plus archive. Only the system bit excludes a file
  // from the catalogue.
  ASSERT_TRUE(SetFileAttributesW(Wide(In("hidden.bmp")).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(Wide(In("system.bmp")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesW(Wide(In("readonly.bmp")).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  Catalogue.SearchDirList = {Dir.Path()};
  Catalogue.ScanDirectories(Source);
  std::vector<std::string> names = Source.Names();
  std::sort(names.begin(), names.end());
  // The attribute is read back after the scan. If the file system did not keep the system bit, the
  // expectation cannot hold, so the case is skipped.
  if (!(GetFileAttributesW(Wide(In("system.bmp")).c_str()) & FILE_ATTRIBUTE_SYSTEM))
    GTEST_SKIP() << "this file system keeps no system attribute";
  EXPECT_EQ(names, (std::vector<std::string>{"hidden.bmp", "readonly.bmp"}));
  // Windows refuses to delete a read-only file, so the attribute is cleared again at the end.
  SetFileAttributesW(Wide(In("readonly.bmp")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A Windows "*.bmp" search can match a file through its short name, so photograph.bmpx may turn up
// in FindBitmaps. The catalogue must leave it out either way, and it must keep kachel.Bmp despite
// its mixed-case extension.
TEST_F(WindowsCatalogueTest, ALongNameEndingInBmpxIsNotCataloguedWhateverTheSearchMatches) {
  test::MakeFile(In("photograph.bmpx"));
  test::MakeFile(In("kachel.Bmp"));
  const auto found = Files->FindBitmaps(Dir.Path() + "\\");
  const bool matchedByShortName = std::any_of(found.begin(), found.end(),
                                              [](const TFoundFile& file) { return file.Name == "photograph.bmpx"; });
  // Only recorded in the report, not asserted, because the short-name match depends on the volume.
  RecordProperty("SearchMatchesShortNames", matchedByShortName ? "yes" : "no");
  Catalogue.SearchDirList = {Dir.Path()};
  Catalogue.ScanDirectories(Source);
  EXPECT_EQ(Source.Names(), (std::vector<std::string>{"kachel.Bmp"}));
}

TEST_F(WindowsCatalogueTest, AStoredPictureHeldExclusivelyShowsEAsItsLength) {
  test::MakeFile(In("held.bmp"), 3);
  StoreSequence({In("held.bmp")});
  // A share mode of 0 opens the file exclusively, so every other open fails with a sharing
  // violation while the handle is held.
  const HANDLE held = CreateFileW(Wide(In("held.bmp")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The held picture still loads as one entry. Only its length column shows "E".
  EXPECT_EQ(Catalogue.LoadSequence(Sequence), 1);
  CloseHandle(held);
  ASSERT_EQ(Sequence.Count(), 1u);
  EXPECT_EQ(Sequence[0].Columns[ColLength], "E");
}

} // namespace
} // namespace valtura
