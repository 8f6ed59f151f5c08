// The selection window's presenter with a view that records what it is told: the start-up
// sequence of handlers, the initial load from a store and a folder tree, the header clicks and
// closing.

#include "selection/SetupDlg.h"
#include "store/Store.h"
#include "tests/selection/Fakes.h"
#include "tests/selection/TestLists.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

// Records the last value each Show and Place call received and counts closes. SetClientSize calls
// back into FormResize as the platform does, and ProcessPendingMessages notes the list counts, so
// a test can tell whether drawing happened before the lists were loaded.
class TFakeView : public IDualListDlgView {
public:
  // The platform runs the resize handler after every change of the client size.
  TDualListDlg* Window = nullptr;
  const TDualListDialogLanguage* Texts = nullptr;
  // The start size before the presenter sets its own; after FormShow a test expects 758x429.
  TSize Client{800, 600};
  TSize Minimum;
  TDualListLayout Placed;
  bool Random = false;
  // Starts as the opposite of the first-run expectation, so a matching assertion shows the
  // presenter set it.
  TMoveButtons Buttons{false, false, true, true};
  TSize Thumbnails;
  // Index 0 is the source list and 1 the sequence list; -1 means no sort column is shown.
  int SortColumn[2] = {-1, -1};
  // How full the lists were when the window was last let draw itself.
  std::pair<std::size_t, std::size_t> DrawnWith{NoRow, NoRow};
  int Closed = 0;

  void ApplyTexts(const TDualListDialogLanguage& texts) override { Texts = &texts; }
  TSize ClientSize() const override { return Client; }
  void SetClientSize(TSize size) override {
    Client = size;
    if (Window)
      Window->FormResize(size);
  }
  void SetMinimumClientSize(TSize size) override { Minimum = size; }
  void PlaceControls(const TDualListLayout& layout) override { Placed = layout; }
  void ShowRandomSequence(bool checked) override { Random = checked; }
  void ShowMoveButtons(const TMoveButtons& buttons) override { Buttons = buttons; }
  void ShowThumbnailSize(TSize size) override { Thumbnails = size; }
  void ShowSortColumn(TListSide side, int column) override { SortColumn[side == TListSide::Source ? 0 : 1] = column; }
  // Dereferences Window, which Make sets before any handler can run.
  void ProcessPendingMessages() override { DrawnWith = {Window->SrcList().Count(), Window->DstList().Count()}; }
  void CloseWindow() override { ++Closed; }
  void FocusList(TListSide) override {}
  void ScrollToRow(TListSide, std::size_t) override {}
  void OpenPicture(const std::string&) override {}
  void ShowModeChecks(const TModeChecks&) override {}
  void ShowSaveError(std::string_view, const std::string&) override {}
  void ShowSourceListHint(const std::string& hint) override { Hint = hint; }
  // A sentinel that tells "never called" apart from an empty hint.
  std::string Hint = "<never shown>";
};

// Counts the sorts of a list.
class TSortCounter : public IEntryListObserver {
public:
  void RowsAboutToBeInserted(std::size_t, std::size_t) override {}
  void RowsInserted(std::size_t, std::size_t) override {}
  void RowsAboutToBeRemoved(std::size_t, std::size_t) override {}
  void RowsRemoved(std::size_t, std::size_t) override {}
  void RowsAboutToBeMoved(std::size_t, std::size_t, std::size_t) override {}
  void RowsMoved(std::size_t, std::size_t, std::size_t) override {}
  // Only OrderAboutToChange is counted, so inserts, moves and rearrangements do not add to Sorts.
  void OrderAboutToChange() override { ++Sorts; }
  void OrderChanged(std::span<const std::size_t>) override {}
  void RowsChanged(std::size_t, std::size_t) override {}
  void SelectionChanged() override {}
  void RowsAboutToBeRearranged() override {}
  void RowsRearranged(std::span<const std::size_t>) override {}
  int Sorts = 0;
};

// The window over a temporary store and a folder tree in memory whose Windows directory is
// C:\WINDOWS.
class SetupDlgTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  // The window and the Key helper both reach the temporary store through this object, so what a
  // test writes is what the window reads.
  test::TRootedStore Rooted{Env.Backend(), Env.Root()};
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  TFakeView View;
  std::unique_ptr<TDualListDlg> Window;

  // The C:\WINDOWS lengths 300, 20 and 100 order Kacheln, azur, Wolken by length, unlike the name
  // order azur, Kacheln, Wolken, so the tests can tell the two sorts apart.
  void SetUp() override {
    Files.AddFile("C:\\WINDOWS\\", "Wolken.bmp", 300);
    Files.AddFile("C:\\WINDOWS\\", "Kacheln.bmp", 20);
    Files.AddFile("C:\\WINDOWS\\", "azur.bmp", 100);
    Files.AddFile("D:\\Bilder\\", "Strand.bmp", 5);
    Files.AddFile("D:\\Bilder\\", "berg.bmp", 7);
    Files.AddFile("E:\\mehr\\", "see.bmp", 1);
    // Every test starts with a German window; tests that need another call Make again, which
    // replaces the window and points the view at the new one.
    Make(TLanguage::German);
  }
  void Make(TLanguage language) {
    Window = std::make_unique<TDualListDlg>(TSetupEnv{Rooted, Files, Paths, Locale}, language);
    View.Window = Window.get();
    Window->SetView(View);
  }
  // Creation, showing and the first activation, as the program runs them.
  void Open() {
    Window->FormCreate();
    Window->FormShow();
    Window->FormActivate();
  }
  // The key `name` of the test's part of the store, made when missing.
  TStoreKey Key(const std::string& name) {
    // Opens with create set, and throws instead of returning empty so a store failure stops the
    // test.
    std::optional<TStoreKey> key = TStore(Rooted).OpenKey(std::string(layout::ProgramKey) + "\\" + name, true);
    if (!key)
      throw std::runtime_error("cannot open " + name);
    return std::move(*key);
  }
};

// With no settings stored, C:\WINDOWS is the only folder searched. The name order puts azur before
// Kacheln, and with the sequence empty only the two include buttons are enabled.
TEST_F(SetupDlgTest, AFirstRunWithAnEmptyStoreShowsTheWindowsDirectorySortedByName) {
  Open();
  EXPECT_EQ(View.Texts, &GermanDualListDialog);
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"azur.bmp", "Kacheln.bmp", "Wolken.bmp"}));
  EXPECT_EQ(Window->DstList().Count(), 0u);
  EXPECT_EQ(View.Thumbnails, (TSize{32, 32}));
  EXPECT_FALSE(View.Random);
  EXPECT_EQ(Window->SrcSortRule(), SortByName);
  EXPECT_EQ(Window->DstSortRule(), SortNone);
  EXPECT_EQ(View.SortColumn[0], 0);
  EXPECT_EQ(View.Buttons, (TMoveButtons{true, true, false, false}));
  EXPECT_EQ(Window->Catalogue().SearchDirList, (std::vector<std::string>{"C:\\WINDOWS"}));
  EXPECT_TRUE(Window->ImageReadDone());
  // The window was let draw itself before the lists filled.
  EXPECT_EQ(View.DrawnWith, (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST_F(SetupDlgTest, TheSettingsGiveThumbnailSizeDirectoriesAndRandomOrder) {
  {
    auto settings = Key("Settings");
    settings.WriteInteger("IconSizeX", 48);
    settings.WriteInteger("IconSizeY", 64);
    settings.WriteBool("WinDir", false);
    // CRLF, a lone CR and a lone LF all separate entries, and the trailing separator adds no empty
    // one. F:\leer is kept even though it holds no files, and WinDir false keeps C:\WINDOWS out.
    settings.WriteString("Directories", "D:\\Bilder\r\nE:\\mehr\rF:\\leer\n");
    settings.WriteBool("RandomSequence", true);
  }
  Open();
  EXPECT_EQ(View.Thumbnails, (TSize{48, 64}));
  EXPECT_TRUE(View.Random);
  EXPECT_EQ(Window->Catalogue().SearchDirList, (std::vector<std::string>{"D:\\Bilder", "E:\\mehr", "F:\\leer"}));
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"berg.bmp", "see.bmp", "Strand.bmp"}));
}

TEST_F(SetupDlgTest, EachSettingIsReadByItselfAndAFailedReadKeepsItsDefault) {
  struct TCase {
    const char* What;
    std::function<void(TStoreKey&)> Write;
    TSize Thumbnails;
    std::vector<std::string> Dirs;
    bool Random;
  };
  // In the second case the string "48" for IconSizeX keeps the default 32 while the integer 20 for
  // IconSizeY is used, so each size falls back by itself. 16 and 128 are taken; 0, 15, 1024 and
  // 100000 are not.
  const TCase cases[] = {
      {"WinDir false, no directories: the source list stays empty", [](TStoreKey& s) { s.WriteBool("WinDir", false); },
       {32, 32}, {}, false},
      {"values of another kind", [](TStoreKey& s) {
         s.WriteString("IconSizeX", "48");
         s.WriteString("WinDir", "0");
         s.WriteInteger("Directories", 3);
         s.WriteString("RandomSequence", "1");
         s.WriteInteger("IconSizeY", 20);
       }, {32, 20}, {"C:\\WINDOWS"}, false},
      {"sizes no window can show", [](TStoreKey& s) {
         s.WriteInteger("IconSizeX", 0);
         s.WriteInteger("IconSizeY", 100000);
       }, {32, 32}, {"C:\\WINDOWS"}, false},
      {"sizes the settings dialog does not offer", [](TStoreKey& s) {
         s.WriteInteger("IconSizeX", 1024);
         s.WriteInteger("IconSizeY", 15);
       }, {32, 32}, {"C:\\WINDOWS"}, false},
      {"the smallest and the largest size it offers", [](TStoreKey& s) {
         s.WriteInteger("IconSizeX", 16);
         s.WriteInteger("IconSizeY", 128);
       }, {16, 128}, {"C:\\WINDOWS"}, false},
      {"the Windows directory listed again in another case", [](TStoreKey& s) {
         s.WriteString("Directories", "c:\\windows\\\r\n");
         s.WriteBool("RandomSequence", false);
       }, {32, 32}, {"C:\\WINDOWS", "c:\\windows\\"}, false},
  };
  for (const TCase& c : cases) {
    std::error_code ec;
    // The error is ignored because the key may not exist yet on the first pass.
    Rooted.DeleteKey(layout::SettingsKey, ec);
    {
      auto settings = Key("Settings");
      // A fresh window per case means no case sees settings read by the one before.
      c.Write(settings);
    }
    Make(TLanguage::German);
    Open();
    EXPECT_EQ(View.Thumbnails, c.Thumbnails) << c.What;
    EXPECT_EQ(Window->Catalogue().SearchDirList, c.Dirs) << c.What;
    EXPECT_EQ(View.Random, c.Random) << c.What;
    EXPECT_EQ(Window->SrcList().Count(), c.Dirs.empty() ? 0u : 3u) << c.What;
  }
}

TEST_F(SetupDlgTest, AFolderListedAThousandTimesIsSearchedOnceAndTheListStaysAsStored) {
  std::string directories;
  // Alternates two spellings of D:\Bilder that differ only in case and trailing backslash.
  for (int i = 0; i < 1000; ++i)
    directories += i % 2 ? "d:\\bilder\\\r\n" : "D:\\Bilder\r\n";
  Key("Settings").WriteString("Directories", directories);
  // Zeroed right before Open, so only the searches of the initial load are counted.
  Files.Searches = 0;
  Open();
  // The Windows directory and D:\Bilder, each once.
  EXPECT_EQ(Files.Searches, 2);
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"azur.bmp", "berg.bmp", "Kacheln.bmp", "Strand.bmp",
                                                                    "Wolken.bmp"}));
  // 1000 stored entries plus C:\WINDOWS: the list keeps every duplicate even though each folder is
  // searched once.
  EXPECT_EQ(Window->Catalogue().SearchDirList.size(), 1001u);
  EXPECT_EQ(Key("Settings").ReadString("Directories"), directories);
}

TEST_F(SetupDlgTest, TheStoredSequenceComesFirstAndMissingFilesAreLeftOut) {
  {
    auto sequence = Key("SlideBmps");
    sequence.WriteString("1", "C:\\WINDOWS\\Wolken.bmp");
    sequence.WriteString("2", "C:\\WINDOWS\\weg.bmp");
    sequence.WriteString("3", "D:\\Bilder\\Strand.bmp");
    sequence.WriteBool("3Tile", true);
  }
  Open();
  EXPECT_EQ(test::Names(Window->DstList()), (std::vector<std::string>{"Wolken.bmp", "Strand.bmp"}));
  EXPECT_EQ(Window->DstList()[1].Columns[ColMode], "+- ");
  EXPECT_EQ(Window->DstList()[0].ThumbnailIndex, 0);
  EXPECT_EQ(Window->DstList()[1].ThumbnailIndex, 1);
  // The stored picture is not offered again in the source list.
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"azur.bmp", "Kacheln.bmp"}));
  // All four move buttons are enabled once both lists have rows.
  EXPECT_EQ(View.Buttons, (TMoveButtons{true, true, true, true}));
}

TEST_F(SetupDlgTest, ASequenceOf9999PicturesIsLoadedWholeAndTheValueAfterItIsNotRead) {
  {
    auto sequence = Key("SlideBmps");
    // Values 1 to 9999 repeat one azur path, so the count of 9999 rows shows that the same picture
    // may fill many rows and that value 10000 is not loaded.
    for (int n = 1; n <= 10000; ++n)
      sequence.WriteString(std::to_string(n), n == 10000 ? "D:\\Bilder\\berg.bmp" : "C:\\WINDOWS\\azur.bmp");
  }
  Open();
  ASSERT_EQ(Window->DstList().Count(), 9999u);
  EXPECT_EQ(Window->DstList()[9998].ThumbnailIndex, 9998);
  EXPECT_EQ(Window->DstList()[9998].Name, "azur.bmp");
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"Kacheln.bmp", "Wolken.bmp"}));
}

TEST_F(SetupDlgTest, AnEmptySourceListNamesTheFoldersSearchedUntilAPictureIsListed) {
  // FormActivate is held back so the hint can be checked before any folder was searched.
  Window->FormCreate();
  Window->FormShow();
  EXPECT_EQ(Window->SourceListHint(), "") << "nothing was searched yet";
  Window->FormActivate();
  EXPECT_EQ(View.Hint, "<never shown>");
  // Moving every picture out empties the source list, and the hint then names the searched folder.
  Window->IncAllBtnClick();
  EXPECT_EQ(View.Hint, "Keine Bilder gefunden in:\nC:\\WINDOWS\n\nWeitere Ordner f\xC3\xBCgen Sie mit \"Einstellungen...\" hinzu.");
  Window->List(TListSide::Source).SetSelected(0, false);
  // Once pictures are back in the source list the hint is empty.
  Window->ExcAllBtnClick();
  EXPECT_EQ(View.Hint, "");

  // English, and no folder searched at all.
  Key("Settings").WriteBool("WinDir", false);
  Make(TLanguage::English);
  View.Hint = "<never shown>";
  Open();
  EXPECT_EQ(View.Hint, "No folder was searched.\n\nAdd folders with \"Settings...\".");
  // Setting folders searches them at once: D:\Bilder's two files arrive and the hint clears.
  Window->SetSearchDirectories({"D:\\Bilder\\"});
  EXPECT_EQ(View.Hint, "");
  EXPECT_EQ(Window->SrcList().Count(), 2u);
}

TEST_F(SetupDlgTest, TheInitialLoadHappensOncePerRun) {
  Open();
  // A file added after the first activation must not appear, since a second activation does not
  // reload.
  Files.AddFile("C:\\WINDOWS\\", "neu.bmp");
  Window->FormActivate();
  EXPECT_EQ(Window->SrcList().Count(), 3u);
  EXPECT_EQ(Window->Catalogue().CatalogueList.Count(), 3u);
}

TEST_F(SetupDlgTest, TheLayoutFollowsResizesOnlyOnceTheWindowWasActivated) {
  Window->FormCreate();
  Window->FormShow();
  // FormShow sets the design client size and the minimum.
  EXPECT_EQ(View.Client, (TSize{758, 429}));
  EXPECT_EQ(View.Minimum, (TSize{606, 255}));
  EXPECT_FALSE(Window->LayoutReady());
  // Before activation a resize leaves the design layout in place.
  View.SetClientSize({900, 500});
  EXPECT_EQ(View.Placed, DesignLayout());
  // Reset so that activation sees the design size.
  View.Client = {758, 429};
  Window->FormActivate();
  EXPECT_TRUE(Window->LayoutReady());
  // The gaps are taken at activation; with them the layout is derived on each resize.
  EXPECT_EQ(Window->GapX(), 10);
  EXPECT_EQ(Window->GapY(), 7);
  EXPECT_EQ(View.Placed, DesignLayout()) << "at its own size the layout stays the design";
  View.SetClientSize({858, 429});
  // Widened by 100 to 858: the bottom panel spans the full width at y 392 = 429 - 37, and the list
  // ends at 28 + 357 = 385, one GapY of 7 above the panel.
  EXPECT_EQ(View.Placed.DstList, (TRect{434, 28, 374, 357}));
  EXPECT_EQ(View.Placed.BottomPanel, (TRect{0, 392, 858, 37}));
}

TEST_F(SetupDlgTest, AWindowThatOpenedAtAnotherSizeIsLaidOutForItAtActivation) {
  Window->FormCreate();
  Window->FormShow();
  // Exactly the minimum size; the button panel ends at 291 + 315 = 606, the right edge.
  View.Client = {606, 255}; // what a window manager gave it
  Window->FormActivate();
  EXPECT_EQ(View.Placed.SrcList, (TRect{10, 28, 248, 183}));
  EXPECT_EQ(View.Placed.ButtonPanel, (TRect{291, 0, 315, 37}));
}

TEST_F(SetupDlgTest, HeaderClicksSortTheSourceListOnceForNameAndEveryTimeForOtherColumns) {
  Open();
  TSortCounter counter;
  // The counter is subscribed by raw pointer and unsubscribed at the end, before it goes out of
  // scope.
  Window->List(TListSide::Source).Subscribe(&counter); // as a list model observes it
  Window->SrcListColumnClick(0);
  // Clicking the rule already in force does not sort again.
  EXPECT_EQ(counter.Sorts, 0) << "already sorted by name";
  Window->SrcListColumnClick(3);
  // The length column sorts on every click; the lengths 20, 100 and 300 give Kacheln, azur,
  // Wolken.
  Window->SrcListColumnClick(3);
  EXPECT_EQ(counter.Sorts, 2);
  EXPECT_EQ(Window->SrcSortRule(), SortByLength);
  EXPECT_EQ(View.SortColumn[0], 3);
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"Kacheln.bmp", "azur.bmp", "Wolken.bmp"}));
  Window->SrcListColumnClick(0);
  // Two name clicks give one sort: the first changes the rule, the second finds it already in
  // force.
  Window->SrcListColumnClick(0);
  EXPECT_EQ(counter.Sorts, 3);
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"azur.bmp", "Kacheln.bmp", "Wolken.bmp"}));
  Window->SrcListColumnClick(7);
  // Out-of-range columns change neither the rule nor the order.
  Window->SrcListColumnClick(-1);
  EXPECT_EQ(counter.Sorts, 3);
  EXPECT_EQ(Window->SrcSortRule(), SortByName);
  Window->List(TListSide::Source).Unsubscribe(&counter);
}

TEST_F(SetupDlgTest, TheSourceListPlacesArrivalsByItsLastSortAndTheSequenceIsSortedOnlyWhenClicked) {
  {
    auto sequence = Key("SlideBmps");
    sequence.WriteString("1", "C:\\WINDOWS\\Wolken.bmp");
    sequence.WriteString("2", "D:\\Bilder\\berg.bmp");
    sequence.WriteString("3", "C:\\WINDOWS\\Kacheln.bmp");
  }
  Open();
  Window->SrcListColumnClick(3); // by file length
  // A picture moved back from the sequence arrives at its place by file length.
  Window->List(TListSide::Sequence).SetSelected(1, true);
  // Row 1 is berg.bmp, 7 bytes, so under the length sort it lands before azur.bmp at 100.
  Window->ExcludeBtnClick();
  EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"berg.bmp", "azur.bmp"}));

  // Both remaining pictures share C:\WINDOWS, so the directory sort keeps their stored order.
  Window->DstListColumnClick(5); // by directory, then by name within a directory as stored
  EXPECT_EQ(Window->DstSortRule(), SortByDirectory);
  EXPECT_EQ(test::Names(Window->DstList()), (std::vector<std::string>{"Wolken.bmp", "Kacheln.bmp"}));
  Window->DstListColumnClick(0);
  EXPECT_EQ(test::Names(Window->DstList()), (std::vector<std::string>{"Kacheln.bmp", "Wolken.bmp"}));
  // Afterwards the sequence keeps the order it is given: a picture dropped at its top stays there.
  TEntryList& source = Window->List(TListSide::Source);
  // Only azur.bmp is selected, since the drop moves the selected source rows.
  for (std::size_t row = 0; row < source.Count(); ++row)
    source.SetSelected(row, test::Names(source)[row] == "azur.bmp");
  // Dropped at row 0 and left there, which shows that the earlier name sort is not reapplied.
  Window->DstListDragDrop(TListSide::Source, 0);
  EXPECT_EQ(test::Names(Window->DstList()), (std::vector<std::string>{"azur.bmp", "Kacheln.bmp", "Wolken.bmp"}));
  EXPECT_EQ(View.SortColumn[1], -1) << "the sequence list keeps no sort order to show";
}

TEST_F(SetupDlgTest, CancelClosesTheWindowAndStoresNothing) {
  {
    auto sequence = Key("SlideBmps");
    sequence.WriteString("1", "C:\\WINDOWS\\Wolken.bmp");
  }
  Open();
  // The sort click and the random toggle are changes that Cancel must not store.
  Window->DstListColumnClick(0);
  Window->RandomSequenceCheckBoxToggled(true);
  Window->CancelBtnClick();
  Window->FormClose();
  EXPECT_EQ(View.Closed, 1);
  // The settings key was never created, and the sequence keeps its single value.
  EXPECT_FALSE(TStore(Rooted).OpenKey(layout::SettingsKey, false));
  const std::optional<TStoreKey> sequence = TStore(Rooted).OpenKey(layout::SequenceKey, false);
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->GetKeyInfo().NumValues, 1u);
}

// The dialog works on a copy: its commits reach the window through SetSearchDirectories, and only
// OK hands its own list back.
TEST_F(SetupDlgTest, TheSettingsDialogsListIsTakenOverOnlyOnOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel or cleared");
    Make(TLanguage::German);
    Open();
    // Stands in for the dialog: it receives a copy of the list, commits a different list through
    // SetSearchDirectories partway through, and returns whether OK was pressed.
    Window->ConfigButtonClick([&](std::vector<std::string>& directories) {
      EXPECT_EQ(directories, (std::vector<std::string>{"C:\\WINDOWS"}));
      directories.push_back("D:\\Bilder");
      Window->SetSearchDirectories({"C:\\WINDOWS", "E:\\mehr"}); // a commit inside the dialog
      // Cleared so the check below shows the buttons are set after the dialog returns.
      View.Buttons = {};
      return ok;
    });
    EXPECT_EQ(Window->Catalogue().SearchDirList,
              ok ? (std::vector<std::string>{"C:\\WINDOWS", "D:\\Bilder"}) : (std::vector<std::string>{"C:\\WINDOWS", "E:\\mehr"}));
    // In both passes the source list holds what the in-dialog commit found, including see.bmp from
    // E:\mehr. On OK the dialog's own list only replaces SearchDirList, and D:\Bilder's pictures
    // are not added.
    EXPECT_EQ(test::Names(Window->SrcList()), (std::vector<std::string>{"azur.bmp", "Kacheln.bmp", "see.bmp", "Wolken.bmp"}));
    EXPECT_EQ(View.Buttons, (TMoveButtons{true, true, false, false})) << "the buttons are set afterwards";
  }
}

TEST_F(SetupDlgTest, EveryLanguageButGermanGetsTheEnglishTexts) {
  const std::pair<TLanguage, const TDualListDialogLanguage*> cases[] = {
      {TLanguage::German, &GermanDualListDialog},
      {TLanguage::English, &EnglishDualListDialog},
      {TLanguage::French, &EnglishDualListDialog},
      {TLanguage::NoLanguage, &EnglishDualListDialog},
  };
  for (const auto& [language, texts] : cases) {
    Make(language);
    // FormCreate alone applies the texts, so no folder is searched here.
    Window->FormCreate();
    EXPECT_EQ(View.Texts, texts) << static_cast<int>(language);
  }
}

} // namespace
} // namespace valtura
