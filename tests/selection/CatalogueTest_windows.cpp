// The catalogue under Windows' rules on real folders: case, attributes, short names, held files.

#include "Catalogue.h"
#include "FileTree.h"
#include "Store.h"
#include "TestEnv.h"
#include "TestLists.h"
#include "Utf16.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace valtura {
namespace {

std::wstring Wide(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

class WindowsCatalogueTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  test::TTempDir Dir;
  std::unique_ptr<IFileFacts> Files = NativeFileFacts();
  std::unique_ptr<IPathRules> Paths = NativePathRules();
  std::unique_ptr<IUserLocale> Locale = UserLocale();
  TCatalogue Catalogue{Env.Backend(), *Files, *Paths, *Locale};
  TEntryList& Sequence = Catalogue.SequenceList;
  TEntryList& Source = Catalogue.SourceList;

  void SetUp() override { Catalogue.SequenceKeyPath = Env.Root() + "\\SlideBmps"; }
  std::string In(const std::string& name) const { return Dir.Path() + "\\" + name; }
  void StoreSequence(const std::vector<std::string>& paths) {
    TStore store(Env.Backend());
    ASSERT_TRUE(store.OpenKey(Catalogue.SequenceKeyPath, true));
    for (std::size_t n = 0; n < paths.size(); ++n)
      store.WriteString(std::to_string(n + 1), paths[n]);
  }
  static std::string Upper(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return text;
  }
};

TEST_F(WindowsCatalogueTest, ADirectoryListedInAnotherCaseOrWithItsBackslashCataloguesEachPictureOnce) {
  test::MakeFile(In("Wolken.bmp"));
  test::MakeFile(In("Kacheln.bmp"));
  StoreSequence({Upper(In("wolken.bmp"))});
  Catalogue.LoadSequence();
  Catalogue.SearchDirList = {Dir.Path(), Upper(Dir.Path()) + "\\", Dir.Path() + "\\"};
  Catalogue.ScanDirectories();
  EXPECT_EQ(test::Names(Sequence), (std::vector<std::string>{"WOLKEN.BMP"}));
  EXPECT_EQ(test::Names(Source), (std::vector<std::string>{"Kacheln.bmp"}));
  ASSERT_EQ(Source.Count(), 1u);
  EXPECT_EQ(Source[0].Columns[ColDirectory], Dir.Path() + "\\");
}

TEST_F(WindowsCatalogueTest, HiddenBitmapsAreCataloguedAndSystemOnesAreNot) {
  test::MakeFile(In("hidden.bmp"));
  test::MakeFile(In("system.bmp"));
  test::MakeFile(In("readonly.bmp"));
  ASSERT_TRUE(SetFileAttributesW(Wide(In("hidden.bmp")).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(Wide(In("system.bmp")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesW(Wide(In("readonly.bmp")).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  Catalogue.SearchDirList = {Dir.Path()};
  Catalogue.ScanDirectories();
  std::vector<std::string> names = test::Names(Source);
  std::sort(names.begin(), names.end());
  if (!(GetFileAttributesW(Wide(In("system.bmp")).c_str()) & FILE_ATTRIBUTE_SYSTEM))
    GTEST_SKIP() << "this file system keeps no system attribute";
  EXPECT_EQ(names, (std::vector<std::string>{"hidden.bmp", "readonly.bmp"}));
  SetFileAttributesW(Wide(In("readonly.bmp")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsCatalogueTest, ALongNameEndingInBmpxIsNotCataloguedWhateverTheSearchMatches) {
  test::MakeFile(In("photograph.bmpx"));
  test::MakeFile(In("kachel.Bmp"));
  const auto found = Files->FindBitmaps(Dir.Path() + "\\");
  const bool matchedByShortName = std::any_of(found.begin(), found.end(),
                                              [](const TFoundFile& file) { return file.Name == "photograph.bmpx"; });
  RecordProperty("SearchMatchesShortNames", matchedByShortName ? "yes" : "no");
  Catalogue.SearchDirList = {Dir.Path()};
  Catalogue.ScanDirectories();
  EXPECT_EQ(test::Names(Source), (std::vector<std::string>{"kachel.Bmp"}));
}

TEST_F(WindowsCatalogueTest, AStoredPictureHeldExclusivelyShowsEAsItsLength) {
  test::MakeFile(In("held.bmp"), 3);
  StoreSequence({In("held.bmp")});
  const HANDLE held = CreateFileW(Wide(In("held.bmp")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Catalogue.LoadSequence(), 1);
  CloseHandle(held);
  ASSERT_EQ(Sequence.Count(), 1u);
  EXPECT_EQ(Sequence[0].Columns[ColLength], "E");
}

} // namespace
} // namespace valtura
