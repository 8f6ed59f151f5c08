// OK in the selection window: the sequence list written as the values 1 to N with their modes,
// the leftovers of a longer sequence removed up to the first gap, the current picture corrected,
// the random order stored; and a store that refuses a write, which keeps the window open.

#include "selection/SequenceSave.h"
#include "selection/SetupDlg.h"
#include "store/StoreText.h"
#include "tests/selection/DualListSetup.h"
#include "tests/selection/Fakes.h"
#include "tests/selection/RecordingView.h"
#include "tests/support/FakeStore.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <map>

namespace valtura {
namespace {

using TValues = std::map<std::string, std::string>;

// Every value of the key: strings as their text, integers as "#n"; empty when the key is absent.
TValues ValuesOf(IStoreBackend& store, const std::string& path) {
  // Reads every value of the key at `path`. A key that does not open or list gives an empty map,
  // so an absent key compares equal to an empty expectation.
  std::error_code ec;
  const std::unique_ptr<IStoreKey> key = store.OpenKey(path, false, ec);
  TValues values;
  std::vector<TRawValue> raw;
  if (!key || !key->ListValues(raw, ec))
    return values;
  for (const TRawValue& value : raw)
    values[value.Name] = value.Kind == Kind::Dword ? "#" + std::to_string(*DecodeStoreInteger(value.Data))
                                                   : DecodeStoreText(value.Data);
  return values;
}

struct TPicture {
  const char* Name;
  // The entry's three-character mode string, for example "-+F".
  const char* Mode;
};

// The window over a store, with its sequence list filled directly.
class SequenceSaveTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  test::TRecordingView View;
  std::unique_ptr<TDualListDlg> Window;
  test::TRootedStore Rooted{Env.Backend(), Env.Root()};
  const std::string SequenceKey = layout::SequenceKey;
  const std::string SettingsKey = layout::SettingsKey;

  void Make(IStoreBackend& store, const std::vector<TPicture>& sequence, bool random = false) {
    Window = std::make_unique<TDualListDlg>(TSetupEnv{store, Files, Paths, Locale}, TLanguage::English);
    Window->SetView(View);
    for (const TPicture& picture : sequence) {
      TImageEntry entry;
      entry.Name = picture.Name;
      entry.Columns = {"?x?", "?", "1", "", "C:\\Bilder\\", picture.Mode};
      test::TDualListSetup::Add(*Window, TListSide::Sequence, std::move(entry));
    }
    // The checkbox state is what OK stores as RandomSequence: #1 for true and #0 for false, as the
    // tests expect.
    Window->RandomSequenceCheckBoxToggled(random);
  }
  void Store(const TValues& values, const std::string& path) {
    // A text starting with "#" is written as an integer and anything else as a string, mirroring
    // ValuesOf.
    TStoreKey key = test::MustOpen(Rooted, path);
    for (const auto& [name, text] : values)
      if (text.starts_with('#'))
        key.WriteInteger(name, std::stoi(text.substr(1)));
      else
        key.WriteString(name, text);
  }
};

TEST_F(SequenceSaveTest, TheSequenceIsWrittenWithItsModesAndTheLeftoversGoUpToTheFirstGap) {
  struct TCase {
    const char* What;
    TValues Before;
    std::vector<TPicture> Sequence;
    TValues After;
  };
  // In the second case, three saved pictures overwrite 1 to 3, and the leftovers 4 and 5 are
  // deleted along with 4Tile and 5Zoom. In the third case 6 is missing, so deletion stops there
  // and 7 survives. In the fourth case, "-+ " stores 2Tile as #0 and no zoom, "+-+" stores #1 for
  // both 3Tile and 3Zoom, "  -" stores only 4Zoom as #0, and the blank a.bmp removes the stored
  // 1Tile and 1Zoom.
  const TCase cases[] = {
      {"an empty sequence deletes 1, 2 with their modes and stops at the gap",
       {{"1", "C:\\a.bmp"}, {"1Tile", "#1"}, {"2", "C:\\b.bmp"}, {"2Zoom", "#0"}, {"4", "C:\\d.bmp"}},
       {},
       {{"4", "C:\\d.bmp"}}},
      {"five stored, three saved: 4 and 5 go with their modes",
       {{"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", "x"}, {"4Tile", "#1"}, {"5", "x"}, {"5Zoom", "#1"}},
       {{"a.bmp", "   "}, {"b.bmp", "   "}, {"c.bmp", "   "}},
       {{"1", "C:\\Bilder\\a.bmp"}, {"2", "C:\\Bilder\\b.bmp"}, {"3", "C:\\Bilder\\c.bmp"}}},
      {"1 to 5 and 7 stored, three saved: 7 stays",
       {{"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", "x"}, {"5", "x"}, {"7", "x"}},
       {{"a.bmp", "   "}, {"b.bmp", "   "}, {"c.bmp", "   "}},
       {{"1", "C:\\Bilder\\a.bmp"}, {"2", "C:\\Bilder\\b.bmp"}, {"3", "C:\\Bilder\\c.bmp"}, {"7", "x"}}},
      {"modes: blanks delete, signs write; character 2 is not stored",
       {{"1Tile", "#1"}, {"1Zoom", "#1"}, {"2Zoom", "#1"}},
       {{"a.bmp", "   "}, {"b.bmp", "-+ "}, {"c.bmp", "+-+"}, {"d.bmp", "  -"}, {"e.bmp", "+ -"}},
       {{"1", "C:\\Bilder\\a.bmp"},
        {"2", "C:\\Bilder\\b.bmp"},
        {"2Tile", "#0"},
        {"3", "C:\\Bilder\\c.bmp"},
        {"3Tile", "#1"},
        {"3Zoom", "#1"},
        {"4", "C:\\Bilder\\d.bmp"},
        {"4Zoom", "#0"},
        {"5", "C:\\Bilder\\e.bmp"},
        {"5Tile", "#1"},
        {"5Zoom", "#0"}}},
      {"fit and fill are stored as the desktop's own numbers",
       {{"1Zoom", "#1"}},
       {{"a.bmp", "-+F"}, {"b.bmp", "  C"}},
       {{"1", "C:\\Bilder\\a.bmp"}, {"1Tile", "#0"}, {"1Zoom", "#6"}, {"2", "C:\\Bilder\\b.bmp"}, {"2Zoom", "#10"}}},
      {"the same picture twice is written twice",
       {},
       {{"a.bmp", "   "}, {"a.bmp", "   "}},
       {{"1", "C:\\Bilder\\a.bmp"}, {"2", "C:\\Bilder\\a.bmp"}}},
  };
  for (const TCase& c : cases) {
    std::error_code ec;
    // Both keys are removed first so that each case starts from its own Before values. The error
    // code is ignored, since the keys may not exist.
    Rooted.DeleteKey(SequenceKey, ec);
    Rooted.DeleteKey(SettingsKey, ec);
    Store(c.Before, SequenceKey);
    Make(Rooted, c.Sequence, true);
    // The view is shared across cases, so the close count is reset before each OK.
    View.Closed = 0;
    Window->OKBtnClick();
    EXPECT_EQ(ValuesOf(Rooted, SequenceKey), c.After) << c.What;
    EXPECT_EQ(ValuesOf(Rooted, SettingsKey)["RandomSequence"], "#1") << c.What;
    EXPECT_EQ(View.Closed, 1) << c.What;
    EXPECT_TRUE(View.Errors.empty()) << c.What;
  }
}

TEST_F(SequenceSaveTest, TheCurrentPictureIsCorrectedOnlyWhenNoPictureOfTheSequenceIsIt) {
  struct TCase {
    const char* What;
    std::vector<TPicture> Sequence;
    const char* Before; // nullptr: absent
    const char* After;
  };
  // c:\bilder\b.bmp names B.bmp apart from letter case, so it stays. A stored picture that is not
  // in the sequence, no stored picture, or an integer is replaced by the first entry's name,
  // A.bmp, which the test expects without its folder. An empty sequence leaves the value as it
  // was.
  const TCase cases[] = {
      {"the switch's lower-case path of a picture still there", {{"A.bmp", "   "}, {"B.bmp", "   "}},
       "c:\\bilder\\b.bmp", "c:\\bilder\\b.bmp"},
      {"the current picture moved out of the sequence", {{"A.bmp", "   "}, {"B.bmp", "   "}}, "C:\\Bilder\\Z.bmp",
       "A.bmp"},
      {"no current picture", {{"A.bmp", "   "}}, nullptr, "A.bmp"},
      {"an empty sequence leaves it alone", {}, "C:\\Bilder\\Z.bmp", "C:\\Bilder\\Z.bmp"},
      {"a current picture that is no string counts as none", {{"A.bmp", "   "}}, "#5", "A.bmp"},
  };
  for (const TCase& c : cases) {
    std::error_code ec;
    Rooted.DeleteKey(SettingsKey, ec);
    // Without a Before value, CurrentBitmap stays absent; "#5" goes through Store as an integer.
    if (c.Before)
      Store({{"CurrentBitmap", c.Before}}, SettingsKey);
    Make(Rooted, c.Sequence);
    Window->OKBtnClick();
    TValues settings = ValuesOf(Rooted, SettingsKey);
    EXPECT_EQ(settings["CurrentBitmap"], c.After) << c.What;
    // Make leaves random off here, so #0 is stored.
    EXPECT_EQ(settings["RandomSequence"], "#0") << c.What;
  }
}

TEST_F(SequenceSaveTest, ARefusedWriteIsShownAndTheWindowStaysOpenWithTheEdits) {
  struct TCase {
    const char* What;
    std::set<std::string> FailingWrites;
    std::set<std::string> FailingOpens;
    const char* Named;
  };
  // Each case refuses one value write or one key open. The message must contain the text in Named:
  // the refused value's name in quotes, or the given text for a key.
  const TCase cases[] = {
      {"a picture of the sequence", {"2"}, {}, "\"2\""},
      {"a mode", {"1Zoom"}, {}, "\"1Zoom\""},
      {"the current picture", {"CurrentBitmap"}, {}, "\"CurrentBitmap\""},
      {"the random order", {"RandomSequence"}, {}, "\"RandomSequence\""},
      {"the sequence key", {}, {layout::SequenceKey}, "SlideBmps"},
      {"the settings key", {}, {layout::SettingsKey}, "\\Settings"},
  };
  for (const TCase& c : cases) {
    test::TFakeStore store;
    store.FailingWrites = c.FailingWrites;
    store.FailingOpens = c.FailingOpens;
    // A fresh view clears the errors and the close count left by the previous case.
    View = test::TRecordingView();
    Make(store, {{"a.bmp", "  +"}, {"b.bmp", "   "}, {"c.bmp", "   "}});
    Window->OKBtnClick();
    EXPECT_EQ(View.Closed, 0) << c.What;
    ASSERT_EQ(View.Errors.size(), 1u) << c.What;
    const std::string& error = View.Errors[0];
    EXPECT_TRUE(error.starts_with("Valtura: The image sequence could not be saved.")) << error;
    EXPECT_NE(error.find(c.Named), std::string::npos) << error;
    EXPECT_NE(error.find("fake store"), std::string::npos) << error;
    EXPECT_EQ(Window->DstList().Count(), 3u) << c.What;
    // OpenKeys counts the keys the fake store holds open, and it must be zero after the failure.
    EXPECT_EQ(store.OpenKeys, 0) << "every key was closed, " << c.What;
    // The writes stop at the refused one.
    if (c.What == std::string("a picture of the sequence")) {
      // a.bmp is written as 1, with its zoom "+" as 1Zoom=#1. Then the write of 2 is refused, and
      // nothing after it is attempted.
      EXPECT_EQ(store.Log, (std::vector<std::string>{"1=C:\\Bilder\\a.bmp", "1Zoom=#1"}));
    }
    // Once the store takes the writes again, OK saves and closes.
    store.FailingWrites.clear();
    store.FailingOpens.clear();
    Window->OKBtnClick();
    EXPECT_EQ(View.Closed, 1) << c.What;
    EXPECT_EQ(test::Describe(store.Key(layout::SequenceKey), "3"), "C:\\Bilder\\c.bmp") << c.What;
  }
}

TEST(PictureModeOf, CharacterOneGivesTheTilingAndCharacterThreeTheZoom) {
  // Character 1, '+' or '-', gives the tiling, and character 3, '+', '-', 'F' or 'C', gives the
  // zoom. A blank, a missing character or any other character, such as 'x' or lower-case 'f',
  // leaves that part unset. Character 2 is not read, so "-+-" gives tiling off.
  const std::pair<const char*, TPictureMode> cases[] = {
      {"+-+", {true, TZoom::Stretched}},  {"-+-", {false, TZoom::Off}}, {"   ", {}},
      {"+- ", {true, std::nullopt}},      {"  -", {std::nullopt, TZoom::Off}}, {"-", {false, std::nullopt}},
      {"", {}},                           {"x+?", {}},                          {"-+F", {false, TZoom::Fit}},
      {"  C", {std::nullopt, TZoom::Fill}}, {"  f", {}},
  };
  for (const auto& [mode, expected] : cases)
    EXPECT_EQ(PictureModeOf(mode), expected) << '"' << mode << '"';
}

} // namespace
} // namespace valtura
