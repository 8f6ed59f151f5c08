// Loading the stored sequence and searching the picture directories: the rules of both platforms
// on a folder tree in memory under Windows' path rules, and on real folders with the native ones.

#include "selection/Catalogue.h"
#include "store/Store.h"
#include "tests/selection/Fakes.h"
#include "tests/selection/TestLists.h"
#include "tests/support/FileTree.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace valtura {
namespace {

using test::TPlainList;

// Every entry of both lists is catalogued once, at the position of its thumbnail index.
void ExpectCatalogueMatches(const TCatalogue& catalogue, const std::vector<const TPlainList*>& lists) {
  std::size_t total = 0;
  for (const TPlainList* list : lists) {
    total += list->Count();
    for (std::size_t i = 0; i < list->Count(); ++i) {
      const TImageEntry& entry = (*list)[i];
      ASSERT_GE(entry.ThumbnailIndex, 0);
      ASSERT_LT(static_cast<std::size_t>(entry.ThumbnailIndex), catalogue.CatalogueList.Count());
      EXPECT_EQ(&catalogue.CatalogueList[static_cast<std::size_t>(entry.ThumbnailIndex)], &entry) << entry.Name;
    }
  }
  EXPECT_EQ(catalogue.CatalogueList.Count(), total);
}

std::vector<std::string> FullPaths(const TPlainList& list) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < list.Count(); ++i)
    paths.push_back(list[i].FullPath());
  return paths;
}

// The catalogue over the fake tree, with a real store.
class CatalogueRulesTest : public test::TCatalogueFixture {
protected:
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  TCatalogue Catalogue = MakeCatalogue(Files, Paths, Locale);
};

TEST_F(CatalogueRulesTest, ADirectoryListedTwiceInAnyCaseWithOrWithoutItsBackslashCataloguesEachPictureOnce) {
  Files.AddFile("C:\\WINDOWS\\", "Wolken.bmp");
  Files.AddFile("C:\\WINDOWS\\", "Kacheln.BMP");
  Catalogue.SearchDirList = {"C:\\WINDOWS", "c:\\windows\\", "C:\\Windows\\", "C:\\WINDOWS"};
  Catalogue.ScanDirectories(Source);
  EXPECT_EQ(FullPaths(Source), (std::vector<std::string>{"C:\\WINDOWS\\Wolken.bmp", "C:\\WINDOWS\\Kacheln.BMP"}));
  // Searching again, as after the settings dialog, doubles nothing.
  Catalogue.ScanDirectories(Source);
  EXPECT_EQ(Source.Count(), 2u);
  ExpectCatalogueMatches(Catalogue, {&Source});
}

TEST_F(CatalogueRulesTest, AStoredPictureInASearchedDirectoryStaysInTheSequenceOnly) {
  Files.AddFile("C:\\WINDOWS\\", "Wolken.bmp");
  Files.AddFile("C:\\WINDOWS\\", "Kacheln.bmp");
  StoreSequence({"c:\\windows\\WOLKEN.BMP"});
  EXPECT_EQ(Catalogue.LoadSequence(Sequence), 1);
  Catalogue.SearchDirList = {"C:\\WINDOWS"};
  Catalogue.ScanDirectories(Source);
  EXPECT_EQ(FullPaths(Sequence), (std::vector<std::string>{"c:\\windows\\WOLKEN.BMP"}));
  EXPECT_EQ(FullPaths(Source), (std::vector<std::string>{"C:\\WINDOWS\\Kacheln.bmp"}));
  ExpectCatalogueMatches(Catalogue, {&Sequence, &Source});
}

TEST_F(CatalogueRulesTest, APictureOnANetworkDriveShowsTheShareAndIsFoundAgainUnderTheDriveLetter) {
  Files.Shares["N:"] = "\\\\server\\bilder";
  Files.AddFile("N:\\urlaub\\", "strand.bmp");
  StoreSequence({"N:\\urlaub\\strand.bmp"});
  Catalogue.LoadSequence(Sequence);
  ASSERT_EQ(Sequence.Count(), 1u);
  EXPECT_EQ(Sequence[0].Columns[ColDirectory], "\\\\server\\bilder\\urlaub\\");
  Catalogue.SearchDirList = {"N:\\urlaub"};
  Catalogue.ScanDirectories(Source);
  EXPECT_EQ(FullPaths(Source), (std::vector<std::string>{"N:\\urlaub\\strand.bmp"}));
}

TEST_F(CatalogueRulesTest, TheSearchSkipsSystemFilesAndNamesWhoseExtensionIsNotBmp) {
  // The pattern also matches a long name by its 8.3 short name: "photo.bmpx" as PHOTO~1.BMP.
  Files.AddFile("D:\\bilder\\", "photo.bmpx");
  Files.AddFile("D:\\bilder\\", "kachel.Bmp");
  Files.AddFile("D:\\bilder\\", "archiv.bmp.bak");
  Files.AddFile("D:\\bilder\\", "bmp");
  Files.AddFile("D:\\bilder\\", TFoundFile{"system.bmp", 1, TCalendarDate{2024, 1, 1}, true});
  Files.AddFile("D:\\bilder\\", TFoundFile{"hidden.bmp", 2, TCalendarDate{2024, 1, 1}, false});
  Catalogue.SearchDirList = {"D:\\bilder\\"};
  Catalogue.ScanDirectories(Source);
  EXPECT_EQ(Source.Names(), (std::vector<std::string>{"kachel.Bmp", "hidden.bmp"}));
}

TEST_F(CatalogueRulesTest, FoundEntriesCarryTheSearchFactsAndFollowTheStoredOnesInTheCatalogue) {
  Files.AddFile("C:\\p\\", "a.bmp");
  Files.AddFile("C:\\p\\", "b.bmp");
  Files.AddFile("C:\\", TFoundFile{"root.bmp", 5000000000ULL, TCalendarDate{1999, 12, 31}, false});
  Files.AddFile("C:\\", TFoundFile{"undated.bmp", 7, std::nullopt, false});
  StoreSequence({"C:\\p\\a.bmp", "C:\\p\\b.bmp"});
  EXPECT_EQ(Catalogue.LoadSequence(Sequence), 2);
  Catalogue.SearchDirList = {"", "C:\\missing", "C:\\", "C:\\p"};
  Catalogue.ScanDirectories(Source);
  ASSERT_EQ(Source.Count(), 2u);
  const TImageEntry& root = Source[0];
  EXPECT_EQ(root.Name, "root.bmp");
  EXPECT_EQ(root.Columns, (std::array<std::string, ColumnCount>{"?x?", "?", "5000000000", "1999-12-31", "C:\\", "   "}));
  EXPECT_EQ(root.ThumbnailIndex, 2);
  EXPECT_EQ(Source[1].Columns[ColDate], "");
  EXPECT_EQ(Source[1].ThumbnailIndex, 3);
  ExpectCatalogueMatches(Catalogue, {&Sequence, &Source});
}

TEST_F(CatalogueRulesTest, StoredEntriesTakeNameDirectoryLengthDateAndModeFromTheStoreAndTheFile) {
  Files.AddFile("C:\\Bilder\\", TFoundFile{"Wolken.bmp", 1234, TCalendarDate{2011, 7, 8}, false});
  Files.AddFile("C:\\Bilder\\", TFoundFile{"gesperrt.bmp", 99, TCalendarDate{2011, 7, 8}, false});
  Files.Unreadable.insert("c:\\bilder\\gesperrt.bmp");
  StoreSequence({"C:\\Bilder\\Wolken.bmp", "C:\\Bilder\\gesperrt.bmp", "C:Wolken.bmp"});
  Files.AddFile("C:", "Wolken.bmp");
  EXPECT_EQ(Catalogue.LoadSequence(Sequence), 3);
  EXPECT_EQ(Sequence[0].Name, "Wolken.bmp");
  EXPECT_EQ(Sequence[0].Columns,
            (std::array<std::string, ColumnCount>{"?x?", "?", "1234", "2011-07-08", "C:\\Bilder\\", "   "}));
  EXPECT_EQ(Sequence[1].Columns[ColLength], "E");
  // The name follows a drive's colon too, and the directory text always closes with "\".
  EXPECT_EQ(Sequence[2].Name, "Wolken.bmp");
  EXPECT_EQ(Sequence[2].Columns[ColDirectory], "C:\\");
}

TEST(CatalogueLimits, LoadingStopsAfterValue9999) {
  test::TEndlessSequenceStore store;
  test::TAllFilesExist files;
  test::TWindowsLikePaths paths;
  test::TFakeLocale locale;
  TCatalogue catalogue(store, files, paths, locale);
  TPlainList sequence;
  EXPECT_EQ(catalogue.LoadSequence(sequence), 9999);
  EXPECT_EQ(store.Reads, 9999);
  EXPECT_EQ(sequence[9998].Name, "9999.bmp");
  EXPECT_EQ(sequence[9998].ThumbnailIndex, 9998);
}

TEST(CatalogueList, ReplacedAndRemovedEntriesKeepPositionsAndThumbnailIndexesInStep) {
  TImageEntry a, b, c, moved, stranger;
  TCatalogueList list;
  for (TImageEntry* entry : {&a, &b, &c})
    list.Append(*entry);
  EXPECT_TRUE(list.Replace(b, moved));
  EXPECT_EQ(&list[1], &moved);
  EXPECT_EQ(moved.ThumbnailIndex, 1);
  EXPECT_FALSE(list.Replace(stranger, stranger));
  EXPECT_FALSE(list.Remove(b));
  EXPECT_TRUE(list.Remove(a));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(&list[0], &moved);
  EXPECT_EQ(moved.ThumbnailIndex, 0);
  EXPECT_EQ(c.ThumbnailIndex, 1);
}

// The catalogue on real folders, with the platform's own facts.
class CatalogueOnDiskTest : public test::TDiskCatalogueFixture {
protected:
  // The folder's text as the sequence shows it: full, universal, closed by the separator.
  std::string Shown() const { return Files->UniversalName(Files->FullPath(Dir.Path())) + Sep; }
  void Store(const std::function<void(TStoreKey&)>& write) {
    std::optional<TStoreKey> key = TStore(Env.Backend()).OpenKey(SequenceKeyPath, true);
    ASSERT_TRUE(key);
    write(*key);
  }
};

TEST_F(CatalogueOnDiskTest, ReadingStopsAtTheFirstAbsentEmptyOrNonStringValueAndSkipsMissingFiles) {
  test::MakeFile(In("a.bmp"));
  test::MakeFile(In("b.bmp"));
  test::MakeFolder(In("x"));
  struct TCase {
    const char* What;
    std::function<void(TStoreKey&)> Write;
    std::vector<std::string> Names;
  };
  const std::string a = In("a.bmp"), b = In("b.bmp"), gone = In("gone.bmp");
  const TCase cases[] = {
      {"1, 2 and 4", [&](TStoreKey& s) { s.WriteString("1", a); s.WriteString("2", b); s.WriteString("4", a); },
       {"a.bmp", "b.bmp"}},
      {"2 missing", [&](TStoreKey& s) { s.WriteString("1", a); s.WriteString("2", gone); s.WriteString("3", b); },
       {"a.bmp", "b.bmp"}},
      {"2 empty", [&](TStoreKey& s) { s.WriteString("1", a); s.WriteString("2", ""); s.WriteString("3", b); }, {"a.bmp"}},
      {"2 an integer", [&](TStoreKey& s) { s.WriteString("1", a); s.WriteInteger("2", 7); s.WriteString("3", b); },
       {"a.bmp"}},
      {"1 a directory", [&](TStoreKey& s) { s.WriteString("1", Dir.Path()); s.WriteString("2", b); }, {"b.bmp"}},
      {"the same file twice", [&](TStoreKey& s) { s.WriteString("1", a); s.WriteString("2", a); }, {"a.bmp", "a.bmp"}},
      {"a detour through ..", [&](TStoreKey& s) { s.WriteString("1", In("x") + Sep + ".." + Sep + "a.bmp"); }, {"a.bmp"}},
  };
  for (const TCase& c : cases) {
    std::error_code ec;
    Env.Backend().DeleteKey(Catalogue.SequenceKeyPath, ec);
    Store(c.Write);
    TCatalogue catalogue = MakeCatalogue(*Files, *Paths, *Locale);
    TPlainList sequence;
    EXPECT_EQ(catalogue.LoadSequence(sequence), static_cast<int>(c.Names.size())) << c.What;
    EXPECT_EQ(sequence.Names(), c.Names) << c.What;
    for (std::size_t i = 0; i < sequence.Count(); ++i) {
      EXPECT_EQ(sequence[i].ThumbnailIndex, static_cast<int>(i)) << c.What;
      EXPECT_EQ(sequence[i].Columns[ColDirectory], Shown()) << c.What;
    }
  }
}

TEST_F(CatalogueOnDiskTest, AMissingSequenceKeyLoadsNothing) {
  EXPECT_EQ(Catalogue.LoadSequence(Sequence), 0);
  EXPECT_EQ(Catalogue.CatalogueList.Count(), 0u);
}

TEST_F(CatalogueOnDiskTest, TheModeStringComesFromTheTileAndZoomValues) {
  test::MakeFile(In("a.bmp"));
  struct TCase {
    std::function<void(TStoreKey&)> Write;
    const char* Mode;
  };
  const TCase cases[] = {
      {[](TStoreKey&) {}, "   "},
      {[](TStoreKey& s) { s.WriteBool("1Tile", true); }, "+- "},
      {[](TStoreKey& s) { s.WriteBool("1Tile", false); }, "-+ "},
      {[](TStoreKey& s) { s.WriteBool("1Zoom", false); }, "  -"},
      {[](TStoreKey& s) { s.WriteBool("1Zoom", true); }, "  +"},
      {[](TStoreKey& s) { s.WriteBool("1Tile", true); s.WriteBool("1Zoom", true); }, "+-+"},
      {[](TStoreKey& s) { s.WriteInteger("1Tile", -5); s.WriteBool("1Zoom", false); }, "+--"},
      // A value of another kind reads as absent: "1" as a string is no boolean.
      {[](TStoreKey& s) { s.WriteString("1Tile", "1"); s.WriteString("1Zoom", "1"); }, "   "},
  };
  for (const TCase& c : cases) {
    std::error_code ec;
    Env.Backend().DeleteKey(Catalogue.SequenceKeyPath, ec);
    Store([&](TStoreKey& s) {
      s.WriteString("1", In("a.bmp"));
      c.Write(s);
    });
    TCatalogue catalogue = MakeCatalogue(*Files, *Paths, *Locale);
    TPlainList sequence;
    ASSERT_EQ(catalogue.LoadSequence(sequence), 1);
    EXPECT_EQ(sequence[0].Columns[ColMode], c.Mode);
  }
}

TEST_F(CatalogueOnDiskTest, LoadedAndFoundEntriesShowTheFilesFacts) {
  test::MakeFile(In("stored.bmp"), 321, {2011, 7, 8});
  test::MakeFile(In("found.bmp"), 4567, {1999, 12, 31});
  Store([&](TStoreKey& s) { s.WriteString("1", In("stored.bmp")); });
  ASSERT_EQ(Catalogue.LoadSequence(Sequence), 1);
  EXPECT_EQ(Sequence[0].Columns, (std::array<std::string, ColumnCount>{
                                     "?x?", "?", "321", Locale->FormatShortDate({2011, 7, 8}), Shown(), "   "}));
  Catalogue.SearchDirList = {Dir.Path()};
  Catalogue.ScanDirectories(Source);
  ASSERT_EQ(Source.Names(), (std::vector<std::string>{"found.bmp"}));
  EXPECT_EQ(Source[0].Columns, (std::array<std::string, ColumnCount>{
                                   "?x?", "?", "4567", Locale->FormatShortDate({1999, 12, 31}), Dir.Path() + Sep, "   "}));
  ExpectCatalogueMatches(Catalogue, {&Sequence, &Source});
}

TEST_F(CatalogueOnDiskTest, AFolderListedWithAndWithoutItsSeparatorIsCataloguedOnce) {
  test::MakeFile(In("a.bmp"));
  test::MakeFile(In("b.bmp"));
  test::MakeFolder(In("sub"));
  test::MakeFile(In("sub") + Sep + "c.bmp");
  Catalogue.SearchDirList = {Dir.Path(), Dir.Path() + Sep, In("sub"), In("missing"), Dir.Path()};
  Catalogue.ScanDirectories(Source);
  std::vector<std::string> paths = FullPaths(Source);
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{In("a.bmp"), In("b.bmp"), In("sub") + Sep + "c.bmp"}));
  ExpectCatalogueMatches(Catalogue, {&Source});
}

} // namespace
} // namespace valtura
