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


// Every entry of both lists is catalogued once, at the position of its thumbnail index.
void ExpectCatalogueMatches(const TCatalogue& catalogue, const std::vector<const TEntryList*>& lists) {
  // Each entry's id must sit at its ThumbnailIndex in CatalogueList. With distinct ids, the final
  // count check then rules out extra or repeated positions.
  std::size_t total = 0;
  for (const TEntryList* list : lists) {
    total += list->Count();
    for (std::size_t i = 0; i < list->Count(); ++i) {
      const TImageEntry& entry = (*list)[i];
      // ASSERT, not EXPECT, because a negative or too large index would otherwise be used to index
      // CatalogueList below.
      ASSERT_GE(entry.ThumbnailIndex, 0);
      ASSERT_LT(static_cast<std::size_t>(entry.ThumbnailIndex), catalogue.CatalogueList.Count());
      EXPECT_EQ(catalogue.CatalogueList.IdAt(static_cast<std::size_t>(entry.ThumbnailIndex)), list->IdAt(i)) << entry.Name;
    }
  }
  EXPECT_EQ(catalogue.CatalogueList.Count(), total);
}

// Keeps list order, so comparing against an expected vector checks the order of the entries as
// well as their content.
std::vector<std::string> FullPaths(const TEntryList& list) {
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
  // Built from the fixture's Rooted store, the fake files, Windows-like path rules and the fake
  // locale; Sequence and Source are references into it, so the tests read its lists directly.
  TCatalogue Catalogue{Rooted, Files, Paths, Locale};
  TEntryList& Sequence = Catalogue.SequenceList;
  TEntryList& Source = Catalogue.SourceList;
};

TEST_F(CatalogueRulesTest, ADirectoryListedTwiceInAnyCaseWithOrWithoutItsBackslashCataloguesEachPictureOnce) {
  Files.AddFile("C:\\WINDOWS\\", "Wolken.bmp");
  Files.AddFile("C:\\WINDOWS\\", "Kacheln.BMP");
  // One folder spelled four ways, in different case, with and without the trailing backslash, and
  // the first spelling repeated; Source must still hold two entries, in the order the files were
  // added.
  Catalogue.SearchDirList = {"C:\\WINDOWS", "c:\\windows\\", "C:\\Windows\\", "C:\\WINDOWS"};
  Catalogue.ScanDirectories();
  EXPECT_EQ(FullPaths(Source), (std::vector<std::string>{"C:\\WINDOWS\\Wolken.bmp", "C:\\WINDOWS\\Kacheln.BMP"}));
  // Searching again, as after the settings dialog, doubles nothing.
  Catalogue.ScanDirectories();
  // A second ScanDirectories on the same catalogue must leave two entries, not four.
  EXPECT_EQ(Source.Count(), 2u);
  ExpectCatalogueMatches(Catalogue, {&Source});
}

TEST_F(CatalogueRulesTest, EachFolderIsSearchedOnceHoweverItIsSpelledAndRelativeOnesNotAtAll) {
  // Listed goes into SearchDirList; Searched is what the fake file layer records as searched, in
  // order.
  struct TCase {
    std::vector<std::string> Listed;
    std::vector<std::string> Searched;
  };
  // Example: all five spellings in the first case are searched once, as "C:\WINDOWS\", the first
  // spelling closed by a backslash; in the last case the empty, relative, root-relative and
  // drive-relative "C:pics" forms are not searched, leaving only "D:\b\".
  const TCase cases[] = {
      {{"C:\\WINDOWS", "c:\\windows\\", "C:\\Windows\\\\", "C:\\.\\WINDOWS", "C:\\WINDOWS\\."}, {"C:\\WINDOWS\\"}},
      {{"\\\\srv\\bilder", "\\\\SRV\\bilder\\"}, {"\\\\srv\\bilder\\"}},
      // ".." may lead through a link elsewhere than its text says: it is a folder of its own.
      {{"D:\\a\\..\\b", "D:\\b"}, {"D:\\a\\..\\b\\", "D:\\b\\"}},
      {{"pics", "", ".\\pics", "..\\pics", "\\pics", "C:pics", "D:\\b"}, {"D:\\b\\"}},
  };
  for (const TCase& c : cases) {
    // Each case gets fresh fake files and a fresh catalogue, so SearchedFolders starts empty;
    // Paths and Locale are shared from the fixture.
    test::TFakeFiles files;
    TCatalogue catalogue{Rooted, files, Paths, Locale};
    catalogue.SearchDirList = c.Listed;
    catalogue.ScanDirectories();
    EXPECT_EQ(files.SearchedFolders, c.Searched) << c.Listed.front();
    // The list itself is left as written; its spellings are folded only for the search.
    EXPECT_EQ(catalogue.SearchDirList, c.Listed);
  }
}

TEST_F(CatalogueRulesTest, AStoredPictureInASearchedDirectoryStaysInTheSequenceOnly) {
  Files.AddFile("C:\\WINDOWS\\", "Wolken.bmp");
  Files.AddFile("C:\\WINDOWS\\", "Kacheln.bmp");
  // The stored path differs from the found one only in case. Under the Windows-like rules they
  // match, so Wolken.bmp stays in Sequence with its stored spelling and Source gets only
  // Kacheln.bmp.
  StoreSequence({"c:\\windows\\WOLKEN.BMP"});
  EXPECT_EQ(Catalogue.LoadSequence(), 1);
  Catalogue.SearchDirList = {"C:\\WINDOWS"};
  Catalogue.ScanDirectories();
  EXPECT_EQ(FullPaths(Sequence), (std::vector<std::string>{"c:\\windows\\WOLKEN.BMP"}));
  EXPECT_EQ(FullPaths(Source), (std::vector<std::string>{"C:\\WINDOWS\\Kacheln.bmp"}));
  ExpectCatalogueMatches(Catalogue, {&Sequence, &Source});
}

TEST_F(CatalogueRulesTest, APictureOnANetworkDriveShowsTheShareAndIsFoundAgainUnderTheDriveLetter) {
  // Drive "N:" is mapped to a share. The stored entry's directory column shows the share's name,
  // while the search of the drive-letter folder lists the file under "N:\" in Source.
  Files.Shares["N:"] = "\\\\server\\bilder";
  Files.AddFile("N:\\urlaub\\", "strand.bmp");
  StoreSequence({"N:\\urlaub\\strand.bmp"});
  Catalogue.LoadSequence();
  ASSERT_EQ(Sequence.Count(), 1u);
  EXPECT_EQ(Sequence[0].Columns[ColDirectory], "\\\\server\\bilder\\urlaub\\");
  Catalogue.SearchDirList = {"N:\\urlaub"};
  Catalogue.ScanDirectories();
  EXPECT_EQ(FullPaths(Source), (std::vector<std::string>{"N:\\urlaub\\strand.bmp"}));
}

TEST_F(CatalogueRulesTest, TheSearchSkipsSystemFilesAndNamesWhoseExtensionIsNotBmp) {
  // The pattern also matches a long name by its 8.3 short name: "photo.bmpx" as PHOTO~1.BMP.
  Files.AddFile("D:\\bilder\\", "photo.bmpx");
  // Only an extension of exactly .bmp, in any case, is kept. "photo.bmpx", "archiv.bmp.bak" and
  // "bmp" are skipped, and so is system.bmp, whose fourth field is true; hidden.bmp, with false,
  // is kept.
  Files.AddFile("D:\\bilder\\", "kachel.Bmp");
  Files.AddFile("D:\\bilder\\", "archiv.bmp.bak");
  Files.AddFile("D:\\bilder\\", "bmp");
  Files.AddFile("D:\\bilder\\", TFoundFile{"system.bmp", 1, TCalendarDate{2024, 1, 1}, true});
  Files.AddFile("D:\\bilder\\", TFoundFile{"hidden.bmp", 2, TCalendarDate{2024, 1, 1}, false});
  Catalogue.SearchDirList = {"D:\\bilder\\"};
  Catalogue.ScanDirectories();
  EXPECT_EQ(test::Names(Source), (std::vector<std::string>{"kachel.Bmp", "hidden.bmp"}));
}

TEST_F(CatalogueRulesTest, FoundEntriesCarryTheSearchFactsAndFollowTheStoredOnesInTheCatalogue) {
  Files.AddFile("C:\\p\\", "a.bmp");
  Files.AddFile("C:\\p\\", "b.bmp");
  // The length of 5000000000 does not fit in 32 bits; the length column must still read
  // "5000000000".
  Files.AddFile("C:\\", TFoundFile{"root.bmp", 5000000000ULL, TCalendarDate{1999, 12, 31}, false});
  Files.AddFile("C:\\", TFoundFile{"undated.bmp", 7, std::nullopt, false});
  StoreSequence({"C:\\p\\a.bmp", "C:\\p\\b.bmp"});
  EXPECT_EQ(Catalogue.LoadSequence(), 2);
  // The empty and missing folders find nothing. "C:\" is searched before "C:\p", whose two files
  // are already stored, so Source holds only root.bmp and undated.bmp, at thumbnail indexes 2 and
  // 3 after the stored 0 and 1.
  Catalogue.SearchDirList = {"", "C:\\missing", "C:\\", "C:\\p"};
  Catalogue.ScanDirectories();
  ASSERT_EQ(Source.Count(), 2u);
  const TImageEntry& root = Source[0];
  EXPECT_EQ(root.Name, "root.bmp");
  EXPECT_EQ(root.Columns, (std::array<std::string, ColumnCount>{"?x?", "?", "5000000000", "1999-12-31", "C:\\", "   "}));
  EXPECT_EQ(root.ThumbnailIndex, 2);
  // A file without a date gets an empty date column.
  EXPECT_EQ(Source[1].Columns[ColDate], "");
  EXPECT_EQ(Source[1].ThumbnailIndex, 3);
  ExpectCatalogueMatches(Catalogue, {&Sequence, &Source});
}

TEST_F(CatalogueRulesTest, StoredEntriesTakeNameDirectoryLengthDateAndModeFromTheStoreAndTheFile) {
  Files.AddFile("C:\\Bilder\\", TFoundFile{"Wolken.bmp", 1234, TCalendarDate{2011, 7, 8}, false});
  Files.AddFile("C:\\Bilder\\", TFoundFile{"gesperrt.bmp", 99, TCalendarDate{2011, 7, 8}, false});
  // The unreadable file is still loaded (three entries in all), but its length column becomes "E".
  Files.Unreadable.insert("c:\\bilder\\gesperrt.bmp");
  StoreSequence({"C:\\Bilder\\Wolken.bmp", "C:\\Bilder\\gesperrt.bmp", "C:Wolken.bmp"});
  // "C:Wolken.bmp" has no backslash after the drive; with the file placed under "C:", it loads
  // with the name after the colon and the directory "C:\".
  Files.AddFile("C:", "Wolken.bmp");
  EXPECT_EQ(Catalogue.LoadSequence(), 3);
  EXPECT_EQ(Sequence[0].Name, "Wolken.bmp");
  EXPECT_EQ(Sequence[0].Columns,
            (std::array<std::string, ColumnCount>{"?x?", "?", "1234", "2011-07-08", "C:\\Bilder\\", "   "}));
  EXPECT_EQ(Sequence[1].Columns[ColLength], "E");
  // The name follows a drive's colon too, and the directory text always closes with "\".
  EXPECT_EQ(Sequence[2].Name, "Wolken.bmp");
  EXPECT_EQ(Sequence[2].Columns[ColDirectory], "C:\\");
}

TEST(CatalogueLimits, LoadingStopsAfterValue9999) {
  // The endless store and a file layer where every file exists make the limit the only thing that
  // stops loading: 9999 entries, the last at position and thumbnail index 9998.
  test::TEndlessSequenceStore store;
  test::TAllFilesExist files;
  test::TWindowsLikePaths paths;
  test::TFakeLocale locale;
  TCatalogue catalogue(store, files, paths, locale);
  const TEntryList& sequence = catalogue.SequenceList;
  EXPECT_EQ(catalogue.LoadSequence(), 9999);
  // One listing of the key, not a read per value.
  EXPECT_EQ(store.Listings, 1);
  EXPECT_EQ(store.Reads, 0);
  EXPECT_EQ(sequence[9998].Name, "9999.bmp");
  EXPECT_EQ(sequence[9998].ThumbnailIndex, 9998);
}

TEST(CatalogueList, RemovedEntriesTakeTheirPositionsAndThumbnailIndexesWithThem) {
  // TCatalogueList keeps ids into TEntryTable and writes each entry's position into its
  // ThumbnailIndex: appending a, b and c gives 0, 1 and 2. After a is removed, b and c move down
  // to 0 and 1.
  TEntryTable entries;
  TCatalogueList list(entries);
  const TEntryId a = entries.Add({}), b = entries.Add({}), c = entries.Add({});
  for (const TEntryId id : {a, b, c})
    list.Append(id);
  EXPECT_EQ(entries[c].ThumbnailIndex, 2);
  EXPECT_TRUE(list.Remove(a));
  // Removing an id a second time, or one that was never appended, returns false and leaves the
  // list as it was.
  EXPECT_FALSE(list.Remove(a));
  EXPECT_FALSE(list.Remove(TEntryId{77}));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.IdAt(0), b);
  EXPECT_EQ(entries[b].ThumbnailIndex, 0);
  EXPECT_EQ(entries[c].ThumbnailIndex, 1);
}

// The catalogue on real folders, with the platform's own facts.
class CatalogueOnDiskTest : public test::TDiskCatalogueFixture {
protected:
  // The folder's text as the sequence shows it: full, universal, closed by the separator.
  std::string Shown() const { return Files->UniversalName(Files->FullPath(Dir.Path())) + Sep; }
  // The key is opened through a TStore over Rooted and handed to write. ASSERT_TRUE inside this
  // void helper ends only the helper, so the calling test goes on after a failed open.
  void Store(const std::function<void(TStoreKey&)>& write) {
    std::optional<TStoreKey> key = TStore(Rooted).OpenKey(SequenceKeyPath, true);
    ASSERT_TRUE(key);
    write(*key);
  }
};

// Cases: loading stops at the first gap (4 after 2), an empty value or an integer. A missing file
// or a directory is skipped without stopping. The same file twice loads twice, and a path through
// "x" and ".." lands in the test folder.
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
    // Deleting first, with the error ignored when the key is absent, keeps values from the
    // previous case out of this one.
    Rooted.DeleteKey(SequenceKeyPath, ec);
    Store(c.Write);
    TCatalogue catalogue{Rooted, *Files, *Paths, *Locale};
    const TEntryList& sequence = catalogue.SequenceList;
    // The count returned is the number of entries loaded, not of values read: "2 missing" reads
    // three values and returns 2.
    EXPECT_EQ(catalogue.LoadSequence(), static_cast<int>(c.Names.size())) << c.What;
    EXPECT_EQ(test::Names(sequence), c.Names) << c.What;
    for (std::size_t i = 0; i < sequence.Count(); ++i) {
      EXPECT_EQ(sequence[i].ThumbnailIndex, static_cast<int>(i)) << c.What;
      // Every entry shows Shown(), the full universal folder plus separator, including the entry
      // reached through "..".
      EXPECT_EQ(sequence[i].Columns[ColDirectory], Shown()) << c.What;
    }
  }
}

// Without the sequence key, loading returns 0 and the catalogue stays empty.
TEST_F(CatalogueOnDiskTest, AMissingSequenceKeyLoadsNothing) {
  EXPECT_EQ(Catalogue.LoadSequence(), 0);
  EXPECT_EQ(Catalogue.CatalogueList.Count(), 0u);
}

TEST_F(CatalogueOnDiskTest, TheModeStringComesFromTheTileAndZoomValues) {
  test::MakeFile(In("a.bmp"));
  struct TCase {
    std::function<void(TStoreKey&)> Write;
    const char* Mode;
  };
  // The mode has three characters. Tile true gives "+-", false "-+" and absent two blanks. Zoom
  // false gives "-", true or 2 "+", 6 "F", 10 "C" and absent a blank. An integer Tile of -5 reads
  // as true.
  const TCase cases[] = {
      {[](TStoreKey&) {}, "   "},
      {[](TStoreKey& s) { s.WriteBool("1Tile", true); }, "+- "},
      {[](TStoreKey& s) { s.WriteBool("1Tile", false); }, "-+ "},
      {[](TStoreKey& s) { s.WriteBool("1Zoom", false); }, "  -"},
      {[](TStoreKey& s) { s.WriteBool("1Zoom", true); }, "  +"},
      {[](TStoreKey& s) { s.WriteBool("1Tile", true); s.WriteBool("1Zoom", true); }, "+-+"},
      {[](TStoreKey& s) { s.WriteInteger("1Tile", -5); s.WriteBool("1Zoom", false); }, "+--"},
      {[](TStoreKey& s) { s.WriteInteger("1Zoom", 6); }, "  F"},
      {[](TStoreKey& s) { s.WriteBool("1Tile", false); s.WriteInteger("1Zoom", 10); }, "-+C"},
      {[](TStoreKey& s) { s.WriteInteger("1Zoom", 2); }, "  +"},
      // A value of another kind reads as absent: "1" as a string is no boolean.
      {[](TStoreKey& s) { s.WriteString("1Tile", "1"); s.WriteString("1Zoom", "1"); }, "   "},
  };
  for (const TCase& c : cases) {
    std::error_code ec;
    Rooted.DeleteKey(SequenceKeyPath, ec);
    // Every case stores value "1" pointing at a.bmp, then writes its own Tile and Zoom values
    // beside it.
    Store([&](TStoreKey& s) {
      s.WriteString("1", In("a.bmp"));
      c.Write(s);
    });
    TCatalogue catalogue{Rooted, *Files, *Paths, *Locale};
    const TEntryList& sequence = catalogue.SequenceList;
    ASSERT_EQ(catalogue.LoadSequence(), 1);
    EXPECT_EQ(sequence[0].Columns[ColMode], c.Mode);
  }
}

TEST_F(CatalogueOnDiskTest, LoadedAndFoundEntriesShowTheFilesFacts) {
  test::MakeFile(In("stored.bmp"), 321, {2011, 7, 8});
  test::MakeFile(In("found.bmp"), 4567, {1999, 12, 31});
  Store([&](TStoreKey& s) { s.WriteString("1", In("stored.bmp")); });
  ASSERT_EQ(Catalogue.LoadSequence(), 1);
  // Both kinds of entry take the real file length and the locale's short date. The stored entry
  // shows the universal folder name, and the found entry shows the searched folder as listed,
  // closed by the separator.
  EXPECT_EQ(Sequence[0].Columns, (std::array<std::string, ColumnCount>{
                                     "?x?", "?", "321", Locale->FormatShortDate({2011, 7, 8}), Shown(), "   "}));
  Catalogue.SearchDirList = {Dir.Path()};
  Catalogue.ScanDirectories();
  ASSERT_EQ(test::Names(Source), (std::vector<std::string>{"found.bmp"}));
  EXPECT_EQ(Source[0].Columns, (std::array<std::string, ColumnCount>{
                                   "?x?", "?", "4567", Locale->FormatShortDate({1999, 12, 31}), Dir.Path() + Sep, "   "}));
  ExpectCatalogueMatches(Catalogue, {&Sequence, &Source});
}

TEST_F(CatalogueOnDiskTest, AFolderListedWithAndWithoutItsSeparatorIsCataloguedOnce) {
  test::MakeFile(In("a.bmp"));
  test::MakeFile(In("b.bmp"));
  test::MakeFolder(In("sub"));
  test::MakeFile(In("sub") + Sep + "c.bmp");
  // The folder is listed three times (once with its separator), along with a subfolder and a
  // missing folder; each file must still be catalogued once.
  Catalogue.SearchDirList = {Dir.Path(), Dir.Path() + Sep, In("sub"), In("missing"), Dir.Path()};
  Catalogue.ScanDirectories();
  std::vector<std::string> paths = FullPaths(Source);
  // Sorted, so the check does not depend on the order in which the platform lists files.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{In("a.bmp"), In("b.bmp"), In("sub") + Sep + "c.bmp"}));
  ExpectCatalogueMatches(Catalogue, {&Source});
}

} // namespace
} // namespace valtura
