// The settings dialog's presenter with a view that records what it is told and a selection window
// that records what the commits tell it: activation from the store, change tracking, the
// directories, the commit with its order and failures, the start-up entry and clearing the store.

#include "settings/ConfigDlg.h"
#include "store/Store.h"
#include "text/CommandLine.h"
#include "tests/selection/Fakes.h"
#include "tests/support/FakeStore.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace valtura {
namespace {

using test::Describe;
using test::PutInteger;
using test::PutString;

// Stands in for the form. It keeps the last state and texts it was given, answers the picker from
// a queue and answers every question with one fixed answer. ShowModal plays a modal showing: it
// activates the presenter as the form would, runs WhileShown, then returns the first close result
// or Cancel.
class TFakeConfigView : public IConfigDialogView {
public:
  // Must point at the presenter before ShowModal runs, because ShowModal dereferences it without a
  // check.
  TConfigDialog* Dialog = nullptr;
  const TConfigDialogLanguage* Texts = nullptr;
  // The last state the presenter pushed. The tests read it after each handler, in place of the
  // controls.
  TConfigState Shown;
  // What the user does while the dialog is shown; the dialog closes with Cancel when it does not
  // close itself.
  std::function<void()> WhileShown;
  // Holds the first result passed to CloseModal during one showing. ShowModal resets it when a
  // showing starts.
  std::optional<int> Closed;
  // The picker's answers, used front first. std::nullopt stands for a cancelled pick, and an empty
  // queue also answers std::nullopt.
  std::deque<std::optional<std::string>> Choices;
  TAnswer Answer = TAnswer::Yes;
  // The texts of each question asked, so a test can count how often the user was asked.
  std::vector<std::string> Asked;
  std::vector<std::string> Warnings;

  void ApplyTexts(const TConfigDialogLanguage& texts) override { Texts = &texts; }
  void ShowState(const TConfigState& state) override { Shown = state; }
  int ShowModal() override {
    Closed.reset();
    Dialog->FormActivate();
    if (WhileShown)
      WhileShown();
    return Closed.value_or(ResultCancel);
  }
  // Later closes are ignored, so the first button that closes the dialog decides the result.
  void CloseModal(int result) override {
    if (!Closed)
      Closed = result;
  }
  std::optional<std::string> ChooseBitmapOrFolder() override {
    if (Choices.empty())
      return std::nullopt;
    std::optional<std::string> chosen = Choices.front();
    Choices.pop_front();
    return chosen;
  }
  TAnswer AskWarning(std::string_view text) override {
    Asked.emplace_back(text);
    return Answer;
  }
  void ShowWarning(std::string_view text) override { Warnings.emplace_back(text); }
};

// Records each call as a string so that a test can compare both the calls and their order with one
// vector.
class TFakeTarget : public ISettingsTarget {
public:
  // "dirs:a|b|c" or "size", in the order the calls came.
  std::vector<std::string> Calls;
  // The directories are joined with "|": {"C:\\WINDOWS", "D:\\neu"} gives
  // "dirs:C:\\WINDOWS|D:\\neu", and an empty list gives plain "dirs:".
  void SetSearchDirectories(const std::vector<std::string>& directories) override {
    std::string call = "dirs:";
    for (std::size_t i = 0; i < directories.size(); ++i)
      call += (i ? "|" : "") + directories[i];
    Calls.push_back(call);
  }
  void UpdateThumbnailSize() override { Calls.emplace_back("size"); }
};

// Paths as Linux spells them.
class TSlashPaths : public IPathRules {
public:
  char Separator() const override { return '/'; }
  // Only "/" ends a directory part, so a colon or a backslash stays inside the name.
  std::size_t NameStart(std::string_view path) const override { return NameStartAfter(path, "/"); }
  // Paths are returned unchanged, so letter case matters when paths are compared.
  std::string CaseRuled(std::string_view path) const override { return std::string(path); }
  bool IsAbsolute(std::string_view path) const override { return path.starts_with('/'); }
};

// The path the program is told it runs from. The start-up entry is built from it.
constexpr const char* Program = "C:\\Programme\\Valtura\\Valtsel.exe";

// The dialog over an in-memory store that holds the two Windows keys, as a new profile does.
class ConfigDlgTest : public ::testing::Test {
protected:
  test::TFakeStore Store;
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  TFakeConfigView View;
  TFakeTarget Target;
  // The intervals the schedule was told, in order.
  struct TFakeSchedule final : IChangeSchedule {
    // Each interval handed to Schedule, one entry per call.
    std::vector<int> Told;
    void Schedule(int minutes) override { Told.push_back(minutes); }
  } Schedule;
  // Replaced by every call to Make; View.Dialog follows it.
  std::unique_ptr<TConfigDialog> Dialog;

  // The desktop and Run keys exist before the dialog is made, as on a new profile; the settings
  // key does not.
  void SetUp() override {
    Store.Key(layout::DesktopKey);
    Store.Key(layout::RunKey);
    Make(TLanguage::German);
  }
  // Without a store argument the dialog uses the fixture's Store. SetView comes before FormCreate,
  // so the view already holds the language's texts when Make returns. The earlier dialog is
  // destroyed when Dialog is replaced.
  void Make(TLanguage language, IStoreBackend* store = nullptr) {
    TConfigEnv env{store ? *store : Store, Files, Paths, Locale, Program, "Valtrun.exe"};
    env.ChangeSchedule = &Schedule;
    Dialog = std::make_unique<TConfigDialog>(env, Target, language);
    View.Dialog = Dialog.get();
    Dialog->SetView(View);
    Dialog->FormCreate();
  }
  // Describe renders a value as text; a missing value reads "<absent>" in these tests.
  std::string Value(const char* key, const char* name) { return Describe(Store.Key(key), name); }
  // Opens the key without creating it and reads the value as an integer.
  std::int32_t Integer(const char* key, const char* name) {
    return test::MustOpen(Store, key, false).ReadInteger(name);
  }
};

TEST_F(ConfigDlgTest, AFirstShowingOnAnEmptyStoreShowsTheDefaultsWithNothingToCommit) {
  // The language chosen in SetUp already decided the texts, before any showing.
  EXPECT_EQ(View.Texts, &GermanConfigDialog);
  Dialog->FormActivate();
  TConfigState expected;
  expected.TileRadioButton = false;
  expected.ZoomCheckBox = false;
  expected.IconSizeX = expected.IconSizeY = 32;
  expected.WinDirCheckBox = true;
  expected.StartUpLinkCheckBox = false;
  expected.CommitButtonEnabled = false;
  // With no directory in the list there is nothing to delete, so the delete button is off.
  expected.DeleteDirButtonEnabled = false;
  EXPECT_EQ(View.Shown, expected);
  EXPECT_TRUE(View.Shown.DirListBox.empty());
  EXPECT_EQ(View.Shown.DirListIndex, -1);
  EXPECT_FALSE(Dialog->DirsChanged());
  // Showing creates nothing.
  EXPECT_FALSE(Store.HasKey(layout::SettingsKey));
  // Counts keys opened in the fake store and not yet closed; zero means activation closed each key
  // it opened.
  EXPECT_EQ(Store.OpenKeys, 0);
}

TEST_F(ConfigDlgTest, TheDesktopValuesAreComparedExactly) {
  // Each row gives the TileWallpaper string, the WallpaperStyle string, then the expected tile,
  // zoom and zoom list index. Only the exact strings match: "2" selects index 0, "6" index 1 and
  // "10" index 2 when TileWallpaper is not "1". Padded, zero-led and empty strings fall back to
  // off.
  const std::tuple<std::string, std::string, bool, bool, int> cases[] = {
      {"1", "2", true, true, 0},    {"0", "0", false, false, 0},  {"01", "02", false, false, 0},
      {" 1", "2 ", false, false, 0}, {"1 ", " 2", false, false, 0}, {"", "", false, false, 0},
      {"2", "1", false, false, 0},   {"0", "6", false, true, 1},   {"0", "10", false, true, 2},
      {"0", "06", false, false, 0},
  };
  for (const auto& [tile, style, tiled, zoomed, zoomStyle] : cases) {
    PutString(Store.Key(layout::DesktopKey), layout::TileWallpaperValue, tile);
    PutString(Store.Key(layout::DesktopKey), layout::WallpaperStyleValue, style);
    // Each row activates again, so the values are read afresh from the store every time.
    Dialog->FormActivate();
    EXPECT_EQ(View.Shown.TileRadioButton, tiled) << '"' << tile << '"';
    EXPECT_EQ(View.Shown.ZoomCheckBox, zoomed) << '"' << style << '"';
    EXPECT_EQ(View.Shown.ZoomComboBox, zoomStyle) << '"' << style << '"';
  }
  // A value of another kind cannot be read: the control keeps its default.
  PutInteger(Store.Key(layout::DesktopKey), layout::TileWallpaperValue, 1);
  Dialog->FormActivate();
  EXPECT_FALSE(View.Shown.TileRadioButton);
}

TEST_F(ConfigDlgTest, ActivationLoadsTheStoredSettingsAndCountsThatAsNoChange) {
  auto& settings = Store.Key(layout::SettingsKey);
  PutInteger(settings, layout::IconSizeXValue, 64);
  // 33 lies within the sizes the list offers but is not one of its entries.
  PutInteger(settings, layout::IconSizeYValue, 33); // none of the list's sizes
  PutInteger(settings, layout::WinDirValue, 0);
  PutInteger(settings, layout::AllPictureFormatsValue, 0);
  // A CR LF, a bare LF or a bare CR each end a directory, and the trailing break adds no empty
  // entry. The list shows them in case-insensitive order: A, c, m, z.
  PutString(settings, layout::DirectoriesValue, "z:\\Bilder\r\nA:\\x\nm:\\\rc:\\fotos\r\n");
  // Any non-empty entry counts as the start-up entry being on, even one that names another path.
  PutString(Store.Key(layout::RunKey), layout::AutoRunValue, "C:\\x\\Valtrun.exe");
  Dialog->FormActivate();
  EXPECT_EQ(View.Shown.IconSizeX, 64);
  EXPECT_EQ(View.Shown.IconSizeY, 33);
  EXPECT_FALSE(View.Shown.WinDirCheckBox);
  EXPECT_FALSE(View.Shown.AllFormatsCheckBox);
  EXPECT_EQ(View.Shown.DirListBox, (std::vector<std::string>{"A:\\x", "c:\\fotos", "m:\\", "z:\\Bilder"}));
  EXPECT_EQ(View.Shown.DirListIndex, 0);
  EXPECT_TRUE(View.Shown.DeleteDirButtonEnabled);
  EXPECT_TRUE(View.Shown.StartUpLinkCheckBox);
  EXPECT_FALSE(View.Shown.CommitButtonEnabled);
  EXPECT_FALSE(Dialog->DirsChanged());

  // A size that no list entry shows is written back as it was, not replaced by a guess.
  Dialog->CommitButtonClick();
  EXPECT_EQ(Integer(layout::SettingsKey, layout::IconSizeYValue), 33);
  EXPECT_EQ(Integer(layout::SettingsKey, layout::AllPictureFormatsValue), 0);
  // The checkbox is clicked to on after the commit above stored 0, so the next commit has a change
  // to write.
  Dialog->AllFormatsCheckBoxClick(true);
  Dialog->CommitButtonClick();
  EXPECT_EQ(Integer(layout::SettingsKey, layout::AllPictureFormatsValue), 1);

  // Values of the wrong kind and an empty start-up entry keep the defaults.
  PutString(settings, layout::IconSizeXValue, "64");
  PutString(settings, layout::WinDirValue, "0");
  PutString(Store.Key(layout::RunKey), layout::AutoRunValue, "");
  Dialog->FormActivate();
  EXPECT_EQ(View.Shown.IconSizeX, 32);
  EXPECT_TRUE(View.Shown.WinDirCheckBox);
  EXPECT_FALSE(View.Shown.StartUpLinkCheckBox);

  // Sizes the lists do not reach show the default, and a commit writes that.
  PutInteger(settings, layout::IconSizeXValue, 1024);
  PutInteger(settings, layout::IconSizeYValue, 8);
  Dialog->FormActivate();
  EXPECT_EQ(View.Shown.IconSizeX, 32);
  EXPECT_EQ(View.Shown.IconSizeY, 32);
  Dialog->CommitButtonClick();
  EXPECT_EQ(Integer(layout::SettingsKey, layout::IconSizeXValue), 32);
  EXPECT_EQ(Integer(layout::SettingsKey, layout::IconSizeYValue), 32);
}

TEST_F(ConfigDlgTest, AnEmptyDirectoryListDisablesDeleting) {
  // Covers both a missing settings key and a stored empty Directories value.
  for (const bool settingsKey : {false, true}) {
    if (settingsKey)
      PutString(Store.Key(layout::SettingsKey), layout::DirectoriesValue, "");
    Dialog->FormActivate();
    EXPECT_FALSE(View.Shown.DeleteDirButtonEnabled) << settingsKey;
    EXPECT_EQ(View.Shown.DirListIndex, -1);
  }
}

TEST_F(ConfigDlgTest, EveryOptionEnablesCommitTheStartUpEntryToo) {
  // IconSizeX index 0 and IconSizeY index 11 are entries the defaults do not show, so each act is
  // a change.
  const std::pair<const char*, std::function<void(TConfigDialog&)>> acts[] = {
      {"tile", [](TConfigDialog& d) { d.TileRadioButtonToggled(true); }},
      {"centre", [](TConfigDialog& d) { d.CenterRadioButtonToggled(true); }},
      {"zoom", [](TConfigDialog& d) { d.ZoomCheckBoxToggled(true); }},
      {"size x", [](TConfigDialog& d) { d.IconSizeXComboBoxChange(0); }},
      {"size y", [](TConfigDialog& d) { d.IconSizeYComboBoxChange(11); }},
      {"start-up", [](TConfigDialog& d) { d.StartUpLinkCheckBoxToggled(true); }},
      {"windows directory", [](TConfigDialog& d) { d.WinDirCheckBoxClick(false); }},
      {"all formats", [](TConfigDialog& d) { d.AllFormatsCheckBoxClick(false); }},
  };
  // Each act starts from a fresh activation, so the commit flag and the directory flag come from
  // that act alone.
  for (const auto& [name, act] : acts) {
    Dialog->FormActivate();
    act(*Dialog);
    EXPECT_TRUE(View.Shown.CommitButtonEnabled) << name;
    // Both change what the selection window's search finds.
    EXPECT_EQ(Dialog->DirsChanged(), std::string(name) == "windows directory" || std::string(name) == "all formats")
        << name;
  }
  Dialog->FormActivate();
  // Turning centring off means tiling, so the tile button comes on.
  Dialog->CenterRadioButtonToggled(false);
  EXPECT_TRUE(View.Shown.TileRadioButton);
  Dialog->IconSizeYComboBoxChange(11);
  // Index 11 of the size list is 128.
  EXPECT_EQ(View.Shown.IconSizeY, 128);
}

TEST_F(ConfigDlgTest, ACommitWritesEverySettingInItsOrderAndTheWindowRereadsTheSize) {
  // Store.Log lists the writes in order. Strings are shown bare and integers with "#". The desktop
  // strings come first, then the seven settings values, and the Run entry comes last.
  Dialog->FormActivate();
  Dialog->TileRadioButtonToggled(true);
  Dialog->ZoomCheckBoxToggled(true);
  // Index 6 of the size list is 48.
  Dialog->IconSizeXComboBoxChange(6);
  Dialog->StartUpLinkCheckBoxToggled(true);
  Dialog->CommitButtonClick();
  EXPECT_EQ(Store.Log, (std::vector<std::string>{"TileWallpaper=1", "WallpaperStyle=2", "IconSizeX=#48",
                                                 "IconSizeY=#32", "WinDir=#1", "AllPictureFormats=#1", "Directories=",
                                                 "ChangeEvery=#0", "EachScreen=#0",
                                                 "ValturaAuto=C:\\Programme\\Valtura\\Valtsel.exe -auto"}));
  // The directories did not change, so the window only rereads the thumbnail size.
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"size"}));
  EXPECT_FALSE(View.Shown.CommitButtonEnabled);
  // Even after a full commit, no key is left open.
  EXPECT_EQ(Store.OpenKeys, 0);

  Dialog->CenterRadioButtonToggled(true);
  Dialog->ZoomCheckBoxToggled(false);
  // Turning the start-up entry off removes the value instead of writing it empty.
  Dialog->StartUpLinkCheckBoxToggled(false);
  Dialog->CommitButtonClick();
  EXPECT_EQ(Value(layout::DesktopKey, layout::TileWallpaperValue), "0");
  EXPECT_EQ(Value(layout::DesktopKey, layout::WallpaperStyleValue), "0");
  EXPECT_EQ(Value(layout::RunKey, layout::AutoRunValue), "<absent>");

  // Fit and fill, as Windows 7 stores them: never tiled. Without zoom the list's choice is not written.
  const std::tuple<bool, int, const char*, const char*> styles[] = {
      {true, 1, "0", "6"}, {true, 2, "0", "10"}, {false, 2, "1", "0"}, {true, 0, "1", "2"}};
  for (const auto& [zoom, index, tile, style] : styles) {
    Dialog->TileRadioButtonToggled(true);
    Dialog->ZoomCheckBoxToggled(zoom);
    Dialog->ZoomComboBoxChange(index);
    // The handlers are called again from the previous row's state, and commit is on in every row.
    EXPECT_TRUE(View.Shown.CommitButtonEnabled);
    Dialog->CommitButtonClick();
    EXPECT_EQ(Value(layout::DesktopKey, layout::TileWallpaperValue), tile) << index;
    EXPECT_EQ(Value(layout::DesktopKey, layout::WallpaperStyleValue), style) << index;
  }
}

TEST_F(ConfigDlgTest, TheChangeIntervalIsLoadedKeptInRangeCommittedAndScheduled) {
  PutInteger(Store.Key(layout::SettingsKey), layout::ChangeEveryValue, 30);
  Dialog->FormActivate();
  EXPECT_EQ(View.Shown.ChangeEverySpinBox, 30);
  EXPECT_FALSE(View.Shown.CommitButtonEnabled);
  // Each pair is the typed value and the value kept. Values below zero become 0, and values above
  // ChangeEveryMaximum are cut to it. Activation reloads the last committed value, so each typed
  // value differs from the stored one.
  const std::pair<int, int> entered[] = {{45, 45}, {-1, 0}, {20000, ChangeEveryMaximum}, {0, 0}};
  for (const auto& [typed, kept] : entered) {
    Dialog->FormActivate();
    Dialog->ChangeEverySpinBoxChange(typed);
    EXPECT_EQ(View.Shown.ChangeEverySpinBox, kept) << typed;
    EXPECT_TRUE(View.Shown.CommitButtonEnabled) << typed;
    Dialog->CommitButtonClick();
    EXPECT_EQ(Integer(layout::SettingsKey, layout::ChangeEveryValue), kept) << typed;
  }
  // Told after the value is stored, at every commit.
  EXPECT_EQ(Schedule.Told, (std::vector<int>{45, 0, ChangeEveryMaximum, 0}));
}

TEST_F(ConfigDlgTest, APictureForEachScreenIsLoadedAndCommitted) {
  PutInteger(Store.Key(layout::SettingsKey), layout::EachScreenValue, 1);
  Dialog->FormActivate();
  EXPECT_TRUE(View.Shown.EachScreenCheckBox);
  EXPECT_FALSE(View.Shown.CommitButtonEnabled);
  // The click sets the box to off while the stored value is on, which counts as a change.
  Dialog->EachScreenCheckBoxClick(false);
  EXPECT_TRUE(View.Shown.CommitButtonEnabled);
  Dialog->CommitButtonClick();
  EXPECT_EQ(Integer(layout::SettingsKey, layout::EachScreenValue), 0);
}

TEST_F(ConfigDlgTest, TheStartUpEntryNamesTheAutoProgramBesideTheProgramInQuotesWhenItHoldsABlank) {
  struct TCase {
    std::string Program;
    bool AutoBeside;
    std::string Command;
  };
  // Each case gives the program path, whether the auto program lies beside it, and the expected
  // command. A path with a blank is quoted, and " -auto" stays outside the quotes.
  const TCase cases[] = {
      {"C:\\Programme\\Valtura\\Valtsel.exe", true, "C:\\Programme\\Valtura\\Valtrun.exe"},
      {"C:\\Programme\\Valtura\\Valtsel.exe", false, "C:\\Programme\\Valtura\\Valtsel.exe -auto"},
      {"C:\\Program Files\\Valtura\\Valtsel.exe", true, "\"C:\\Program Files\\Valtura\\Valtrun.exe\""},
      {"C:\\Program Files\\Valtura\\Valtsel.exe", false, "\"C:\\Program Files\\Valtura\\Valtsel.exe\" -auto"},
  };
  for (const TCase& c : cases) {
    test::TFakeFiles files;
    if (c.AutoBeside)
      files.AddFile(c.Program.substr(0, c.Program.rfind('\\') + 1), "Valtrun.exe");
    EXPECT_EQ(StartUpCommand(TConfigEnv{Store, files, Paths, Locale, c.Program, "Valtrun.exe"}), c.Command)
        << c.Program << (c.AutoBeside ? " with" : " without") << " the auto program";
  }
  // On Linux the auto program has no suffix.
  TSlashPaths slash;
  test::TFakeFiles files;
  files.AddFile("/opt/my apps/", "Valtrun");
  EXPECT_EQ(StartUpCommand(TConfigEnv{Store, files, slash, Locale, "/opt/my apps/Valtsel", "Valtrun"}),
            "\"/opt/my apps/Valtrun\"");
  // Without its own path the program cannot name anything to start.
  EXPECT_THROW((void)StartUpCommand(TConfigEnv{Store, files, slash, Locale, "", "Valtrun"}), std::exception);

  // The fixture's own files now hold the auto program, so the dialog's commit stores its path.
  Files.AddFile("C:\\Programme\\Valtura\\", "Valtrun.exe");
  Dialog->FormActivate();
  Dialog->StartUpLinkCheckBoxToggled(true);
  Dialog->CommitButtonClick();
  EXPECT_EQ(Value(layout::RunKey, layout::AutoRunValue), "C:\\Programme\\Valtura\\Valtrun.exe");
}

TEST_F(ConfigDlgTest, AStartUpEntryThatWouldSplitElsewhereThanThePathIsRefusedAndTheEntryStaysAsItWas) {
  struct TCase {
    std::string Program;
    bool AutoBeside;
    bool Holds;
  };
  // Each case gives the program path, whether the auto program lies beside it, and whether
  // splitting the quoted command gives back the intended arguments.
  const TCase cases[] = {
      {"/opt/my \"pics/Valtsel", true, false},  // "/opt/my "pics/Valtrun" would start "/opt/my "
      {"/opt/my \"pics/Valtsel", false, false},
      {"/opt/my \"pics\"/Valtsel", true, false},
      // Without a blank the path is not quoted, and a name not opened by a quote keeps its quotes.
      {"/opt/\"pics\"/Valtsel", false, true},
      {"/opt/a\"b/Valtsel", true, true},
      {"/opt/my pics/Valtsel", true, true},
      {"/opt/my\tpics/Valtsel", false, true},
      {"/opt/a\\b/Valtsel", false, true},
  };
  const TSlashPaths slash;
  for (const TCase& c : cases) {
    test::TFakeFiles files;
    if (c.AutoBeside)
      files.AddFile(c.Program.substr(0, c.Program.rfind('/') + 1), "Valtrun");
    const TConfigEnv env{Store, files, slash, Locale, c.Program, "Valtrun"};
    // Holds must agree with an actual round trip: splitting the command must give back
    // StartUpArguments exactly when the entry holds.
    EXPECT_EQ(StartUpCommandHolds(env), c.Holds) << c.Program;
    EXPECT_EQ(SplitCommandLine(StartUpCommand(env)) == StartUpArguments(env), c.Holds) << c.Program;

    // A stored entry shows whether a refused commit leaves the start-up entry untouched.
    PutString(Store.Key(layout::RunKey), layout::AutoRunValue, "earlier");
    View.Warnings.clear();
    Target.Calls.clear();
    // A dialog of the test's own over this case's env. The view is pointed at it here and back at
    // the fixture's dialog at the end of the test.
    TConfigDialog dialog(env, Target, TLanguage::English);
    View.Dialog = &dialog;
    dialog.SetView(View);
    dialog.FormActivate();
    // A zoom change gives the commit something to write.
    dialog.ZoomCheckBoxToggled(true);
    dialog.CommitButtonClick();
    if (c.Holds) {
      EXPECT_TRUE(View.Warnings.empty()) << c.Program;
      EXPECT_EQ(Value(layout::RunKey, layout::AutoRunValue), StartUpCommand(env));
    } else {
      // The warning names the path that would be started: the auto program beside the program when
      // it is there, otherwise the program.
      const std::string path = c.AutoBeside ? c.Program.substr(0, c.Program.rfind('/') + 1) + "Valtrun" : c.Program;
      const std::string message = std::string(EnglishConfigDialog.StartUpPathSplits) + "\r\n" + path;
      EXPECT_EQ(View.Warnings, (std::vector<std::string>{message}));
      EXPECT_EQ(Value(layout::RunKey, layout::AutoRunValue), "earlier") << c.Program;
    }
    // The rest of the commit holds either way.
    EXPECT_EQ(Value(layout::DesktopKey, layout::WallpaperStyleValue), "2");
    // The refusal does not stop the size reread, and the directories did not change.
    EXPECT_EQ(Target.Calls, (std::vector<std::string>{"size"}));
  }
  // The fixture's dialog outlives the local one, so the view must not keep pointing at the local
  // dialog.
  View.Dialog = Dialog.get();
}

TEST_F(ConfigDlgTest, TheDirectoryOfAChosenFileOrFolder) {
  // The name after the last separator is dropped and a trailing separator is trimmed. A root keeps
  // its separator: "C:\\a.bmp" gives "C:\\". A drive-relative name keeps only the drive, and a
  // bare name gives "".
  const std::pair<const char*, const char*> windows[] = {
      {"C:\\Bilder\\a.bmp", "C:\\Bilder"}, {"C:\\a.bmp", "C:\\"},     {"a.bmp", ""},
      {"C:a.bmp", "C:"},                   {"D:\\Bilder\\", "D:\\Bilder"}, {"\\\\srv\\share\\a.bmp", "\\\\srv\\share"},
      {"\\\\a.bmp", "\\\\"},
  };
  for (const auto& [chosen, directory] : windows)
    EXPECT_EQ(DirectoryOfChoice(Paths, chosen), directory) << chosen;
  // A colon is ordinary here, so "/srv/a:/b.bmp" keeps "a:" in its directory.
  const std::pair<const char*, const char*> linux[] = {
      {"/home/anna/Bilder/a.bmp", "/home/anna/Bilder"}, {"/a.bmp", "/"}, {"/home/anna/Bilder/", "/home/anna/Bilder"},
      {"a.bmp", ""}, {"/srv/a:/b.bmp", "/srv/a:"}};
  const TSlashPaths slash;
  for (const auto& [chosen, directory] : linux)
    EXPECT_EQ(DirectoryOfChoice(slash, chosen), directory) << chosen;
}

TEST_F(ConfigDlgTest, TheSameDirectoryAddedTwiceIsListedAndStoredTwice) {
  Dialog->FormActivate();
  // The picker answers with files and a folder. Their directories are what get added.
  View.Choices = {std::string("D:\\Bilder\\a.bmp"), std::string("c:\\fotos\\"), std::string("D:\\Bilder\\b.bmp")};
  Dialog->AddDirButtonClick();
  Dialog->AddDirButtonClick();
  // After the second add, "c:\\fotos" sorts before "D:\\Bilder" and is the one selected, at index
  // 0.
  EXPECT_EQ(View.Shown.DirListIndex, 0);
  Dialog->AddDirButtonClick();
  EXPECT_EQ(View.Shown.DirListBox, (std::vector<std::string>{"c:\\fotos", "D:\\Bilder", "D:\\Bilder"}));
  // The third add places the duplicate at the end, index 2, and selects it.
  EXPECT_EQ(View.Shown.DirListIndex, 2);
  EXPECT_TRUE(Dialog->DirsChanged());
  Dialog->CommitButtonClick();
  // Each directory is written with a CR LF after it, the last one too.
  EXPECT_EQ(Value(layout::SettingsKey, layout::DirectoriesValue), "c:\\fotos\r\nD:\\Bilder\r\nD:\\Bilder\r\n");
  // The Windows directory leads the searched list because the WinDir box is on, and the list
  // follows it.
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"dirs:C:\\WINDOWS|c:\\fotos|D:\\Bilder|D:\\Bilder"}));
  EXPECT_FALSE(Dialog->DirsChanged());
  // A second commit without a directory change only re-reads the size.
  Dialog->CommitButtonClick();
  EXPECT_EQ(Target.Calls.back(), "size");
}

TEST_F(ConfigDlgTest, ACancelledChoiceOrABareNameAddsNothing) {
  Dialog->FormActivate();
  // A cancelled pick gives std::nullopt. A bare name has an empty directory.
  View.Choices = {std::nullopt, std::string("a.bmp")};
  Dialog->AddDirButtonClick();
  Dialog->AddDirButtonClick();
  EXPECT_TRUE(View.Shown.DirListBox.empty());
  EXPECT_FALSE(View.Shown.CommitButtonEnabled);
  EXPECT_FALSE(Dialog->DirsChanged());
}

TEST_F(ConfigDlgTest, AFolderWithALineBreakInItsNameIsRefusedWithAMessageNamingIt) {
  for (const TLanguage language : {TLanguage::German, TLanguage::English}) {
    // Make replaces the dialog, so each language starts from a fresh one with its own texts.
    Make(language);
    View.Warnings.clear();
    Dialog->FormActivate();
    View.Choices = {std::string("D:\\Neue\nBilder\\a.bmp"), std::string("D:\\alt\rneu\\"),
                    std::string("D:\\Bilder\\a.bmp")};
    Dialog->AddDirButtonClick();
    Dialog->AddDirButtonClick();
    const std::string text(ConfigDialogTexts(language).LineBreakInFolder);
    // The folder in the message has its line break spelled as a backslash and a letter, so the
    // message itself stays on two lines.
    EXPECT_EQ(View.Warnings, (std::vector<std::string>{text + "\r\nD:\\Neue\\nBilder", text + "\r\nD:\\alt\\rneu"}));
    EXPECT_TRUE(View.Shown.DirListBox.empty());
    EXPECT_FALSE(Dialog->DirsChanged());
    // A folder without one is still taken.
    Dialog->AddDirButtonClick();
    EXPECT_EQ(View.Shown.DirListBox, (std::vector<std::string>{"D:\\Bilder"}));
    EXPECT_EQ(View.Warnings.size(), 2u);
  }
}

TEST_F(ConfigDlgTest, DeletingTheOnlyDirectoryLeavesNoSelectionAndASecondPressDoesNothing) {
  PutString(Store.Key(layout::SettingsKey), layout::DirectoriesValue, "D:\\Bilder\r\n");
  // The WinDir box is off, so after the delete nothing at all is left to search.
  PutInteger(Store.Key(layout::SettingsKey), layout::WinDirValue, 0);
  Dialog->FormActivate();
  Dialog->DeleteDirButtonClick();
  EXPECT_TRUE(View.Shown.DirListBox.empty());
  EXPECT_EQ(View.Shown.DirListIndex, -1);
  // The delete button stays on even with the list empty. The second press then shows that it
  // changes nothing.
  EXPECT_TRUE(View.Shown.DeleteDirButtonEnabled);
  const TConfigState before = View.Shown;
  Dialog->DeleteDirButtonClick();
  EXPECT_EQ(View.Shown, before);
  Dialog->CommitButtonClick();
  EXPECT_EQ(Value(layout::SettingsKey, layout::DirectoriesValue), "");
  // Neither a further directory nor the Windows directory: the window searches nothing.
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"dirs:"}));
}

TEST_F(ConfigDlgTest, DeletingRemovesTheSelectedDirectoryAndSelectsTheFirst) {
  PutString(Store.Key(layout::SettingsKey), layout::DirectoriesValue, "a\r\nb\r\nc\r\n");
  Dialog->FormActivate();
  // Index 7 lies past the three entries and is ignored, so index 2 stays selected.
  Dialog->DirListBoxChange(2);
  Dialog->DirListBoxChange(7); // no such entry
  EXPECT_EQ(View.Shown.DirListIndex, 2);
  // "c" is removed, and the selection goes back to the first entry.
  Dialog->DeleteDirButtonClick();
  EXPECT_EQ(View.Shown.DirListBox, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(View.Shown.DirListIndex, 0);
}

TEST_F(ConfigDlgTest, ExecuteHandsTheListBackUnlessCancelledAndACommitStaysAfterCancel) {
  // The list handed in is overwritten only when the dialog closes with OK.
  std::vector<std::string> dirs{"C:\\WINDOWS", "E:\\alt"};
  View.Choices = {std::string("D:\\neu\\x.bmp")};
  View.WhileShown = [this] {
    Dialog->AddDirButtonClick();
    Dialog->CommitButtonClick();
    Dialog->CancelButtonClick();
  };
  // The commit made during the showing stays stored and reported, although the showing ends with
  // Cancel.
  EXPECT_EQ(Dialog->Execute(dirs), ResultCancel);
  EXPECT_EQ(dirs, (std::vector<std::string>{"C:\\WINDOWS", "E:\\alt"}));
  EXPECT_EQ(Value(layout::SettingsKey, layout::DirectoriesValue), "D:\\neu\r\n");
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"dirs:C:\\WINDOWS|D:\\neu"}));

  // The next showing starts from the store, not from what the user left.
  View.WhileShown = [this] {
    EXPECT_EQ(View.Shown.DirListBox, (std::vector<std::string>{"D:\\neu"}));
    // With the Windows directory off, OK hands back only the stored directories.
    Dialog->WinDirCheckBoxClick(false);
    Dialog->OKButtonClick();
  };
  EXPECT_EQ(Dialog->Execute(dirs), ResultOK);
  EXPECT_EQ(dirs, (std::vector<std::string>{"D:\\neu"}));

  // OK without any change hands back the list it was given.
  dirs = {"X:\\"};
  View.WhileShown = [this] { Dialog->OKButtonClick(); };
  EXPECT_EQ(Dialog->Execute(dirs), ResultOK);
  EXPECT_EQ(dirs, (std::vector<std::string>{"X:\\"}));
}

TEST_F(ConfigDlgTest, AFailedWriteEndsTheCommitThereAndOKStillCloses) {
  // The fake store throws StoreError when IconSizeY is written.
  Store.FailingWrites = {"IconSizeY"};
  Dialog->FormActivate();
  Dialog->StartUpLinkCheckBoxToggled(true);
  Dialog->WinDirCheckBoxClick(false);
  EXPECT_THROW(Dialog->CommitButtonClick(), StoreError);
  // The writes stop before IconSizeY: the desktop strings and IconSizeX were written, and the
  // start-up entry, which comes last, never is.
  EXPECT_EQ(Store.Log, (std::vector<std::string>{"TileWallpaper=0", "WallpaperStyle=0", "IconSizeX=#32"}));
  EXPECT_EQ(Value(layout::RunKey, layout::AutoRunValue), "<absent>");
  EXPECT_TRUE(Target.Calls.empty());
  // The commit button goes off even though the commit failed, and no key is left open.
  EXPECT_FALSE(View.Shown.CommitButtonEnabled);
  EXPECT_EQ(Store.OpenKeys, 0);

  // The reset makes sure the close checked below comes from this click.
  View.Closed.reset();
  EXPECT_THROW(Dialog->OKButtonClick(), StoreError);
  // OK closes the dialog with ResultOK even though its commit throws.
  EXPECT_EQ(View.Closed, ResultOK);
}

TEST_F(ConfigDlgTest, AKeyThatDoesNotOpenIsSkippedAndTheRestIsWritten) {
  test::TFakeStore store; // no desktop key, no Run key
  Make(TLanguage::German, &store);
  // Only the settings key fails to open. The missing desktop and Run keys are not created, so
  // nothing is written there either.
  store.FailingOpens = {layout::SettingsKey};
  Dialog->FormActivate();
  Dialog->StartUpLinkCheckBoxToggled(true);
  Dialog->CommitButtonClick();
  EXPECT_TRUE(store.Log.empty());
  EXPECT_FALSE(store.HasKey(layout::DesktopKey));
  EXPECT_FALSE(store.HasKey(layout::RunKey));
  // The size reread still happens with the settings key skipped.
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"size"}));

  store.FailingOpens.clear();
  Dialog->CommitButtonClick();
  // Seven writes: IconSizeX, IconSizeY, WinDir, AllPictureFormats, Directories, ChangeEvery and
  // EachScreen.
  EXPECT_EQ(store.Log.size(), 7u); // the settings key is made
}

// Clearing, on a store that keeps subkeys: the dialog works below the test's own key, where the
// maker's and the product's keys and the Run key are made.
class ClearRegistryTest : public ConfigDlgTest {
protected:
  // A store that keeps subkeys. Rooted confines every path to the test's own key, and the four
  // strings are the layout paths below that key.
  test::TTestStore Hive;
  test::TRootedStore Rooted{Hive.Backend(), Hive.Root()};
  std::string Company = Rooted.Below(layout::CompanyKey);
  std::string Product = Rooted.Below(layout::ProgramKey);
  std::string Run = Rooted.Below(layout::RunKey);
  std::string Desktop = Rooted.Below(layout::DesktopKey);

  // The base SetUp makes a dialog on the in-memory store, and MakeOnHive then replaces it with one
  // on Rooted. The product is given a subkey, and the Run key is given a second entry that must
  // survive.
  void SetUp() override {
    ConfigDlgTest::SetUp();
    MakeOnHive(TLanguage::German);
    test::MustOpen(Hive.Backend(), Product + "\\Settings").WriteInteger("IconSizeX", 64);
    test::MustOpen(Hive.Backend(), Product + "\\SlideBmps").WriteString("1", "C:\\a.bmp");
    test::MustOpen(Hive.Backend(), Run).WriteString("ValturaAuto", "C:\\Valtrun.exe");
    test::MustOpen(Hive.Backend(), Run).WriteString("Other", "C:\\other.exe");
    test::MustOpen(Hive.Backend(), Desktop).WriteString("TileWallpaper", "1");
  }
  void MakeOnHive(TLanguage language) {
    Make(language, &Rooted);
  }
  // Opens without creating, so checking for a key never makes it.
  bool Exists(const std::string& path) { return bool(TStore(Hive.Backend()).TryOpenKey(path, false)); }
  bool HasValue(const std::string& path, const char* name) {
    return test::MustOpen(Hive.Backend(), path, false).ValueExists(name);
  }
  // Shows the dialog, and the user presses clear during the showing; the result is what Execute
  // returns.
  int Clear() {
    std::vector<std::string> dirs{"C:\\WINDOWS"};
    View.WhileShown = [this] { Dialog->ClearRegistryButtonClick(); };
    return Dialog->Execute(dirs);
  }
};

TEST_F(ClearRegistryTest, AnswerNoOrCancelDeletesNothingAndTheDialogClosesAllTheSame) {
  for (const TAnswer answer : {TAnswer::No, TAnswer::Cancel}) {
    View.Answer = answer;
    // Clearing closes the dialog with ResultCleared even when nothing is deleted.
    EXPECT_EQ(Clear(), ResultCleared);
    EXPECT_TRUE(Exists(Product + "\\SlideBmps"));
    EXPECT_TRUE(HasValue(Run, "ValturaAuto"));
  }
  EXPECT_EQ(View.Asked, (std::vector<std::string>(2, std::string(GermanConfigDialog.ConfirmClearing))));
}

TEST_F(ClearRegistryTest, YesRemovesTheProductTheEmptyMakerKeyAndTheStartUpEntryOnly) {
  EXPECT_EQ(Clear(), ResultCleared);
  // The schedule is told 0 once, so the changes stop.
  EXPECT_EQ(Schedule.Told, (std::vector<int>{0})); // the changes stop with the settings
  EXPECT_FALSE(Exists(Product));
  // With the product gone, the maker key is left empty and is removed as well.
  EXPECT_FALSE(Exists(Company));
  EXPECT_FALSE(HasValue(Run, "ValturaAuto"));
  // Only the entry named ValturaAuto is removed; the other Run entry and the desktop stay.
  EXPECT_TRUE(HasValue(Run, "Other"));
  EXPECT_TRUE(HasValue(Desktop, "TileWallpaper"));
  EXPECT_TRUE(View.Warnings.empty());
}

TEST_F(ClearRegistryTest, AnotherProductOrAValueKeepsTheMakerKey) {
  test::MustOpen(Hive.Backend(), Company + "\\Andere").WriteString("x", "y");
  EXPECT_EQ(Clear(), ResultCleared);
  EXPECT_FALSE(Exists(Product));
  EXPECT_TRUE(Exists(Company + "\\Andere"));

  test::MustOpen(Hive.Backend(), Product).WriteString("x", "y");
  (void)TStore(Hive.Backend()).DeleteKey(Company + "\\Andere");
  test::MustOpen(Hive.Backend(), Company).WriteString("Lizenz", "1");
  EXPECT_EQ(Clear(), ResultCleared);
  EXPECT_FALSE(Exists(Product));
  EXPECT_TRUE(HasValue(Company, "Lizenz"));
  EXPECT_TRUE(View.Warnings.empty());
}

TEST_F(ClearRegistryTest, AnEmptyStoreOnlyLosesALeftoverStartUpEntry) {
  (void)TStore(Hive.Backend()).DeleteKey(Company);
  EXPECT_EQ(Clear(), ResultCleared);
  EXPECT_FALSE(HasValue(Run, "ValturaAuto"));
  EXPECT_TRUE(View.Warnings.empty());
  // And again, with nothing left at all.
  EXPECT_EQ(Clear(), ResultCleared);
  EXPECT_TRUE(View.Warnings.empty());
}

TEST_F(ClearRegistryTest, EnglishModeAsksAndWarnsInEnglish) {
  MakeOnHive(TLanguage::Spanish); // no texts of its own: English
  EXPECT_EQ(View.Texts, &EnglishConfigDialog);
  EXPECT_EQ(Clear(), ResultCleared);
  ASSERT_EQ(View.Asked.size(), 1u);
  EXPECT_EQ(View.Asked[0], EnglishConfigDialog.ConfirmClearing);
  // The English question mentions the Cancel button by name and then asks the user.
  EXPECT_NE(View.Asked[0].find("\"Cancel\"!\r\nDo you want"), std::string::npos);
}

// A store that refuses to delete keys.
class TUndeletableStore : public IStoreBackend {
public:
  // Opens and Location go to the wrapped store, while every DeleteKey fails with
  // permission_denied.
  explicit TUndeletableStore(IStoreBackend& inner) : Inner(inner) {}
  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override {
    return Inner.OpenKey(path, create, ec);
  }
  bool DeleteKey(std::string_view, std::error_code& ec) override {
    ec = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  std::string Location() const override { return Inner.Location(); }

private:
  IStoreBackend& Inner;
};

TEST_F(ClearRegistryTest, AProductKeyThatCannotBeDeletedIsReportedAndTheStartUpEntryStillGoes) {
  TUndeletableStore store(Rooted);
  Make(TLanguage::English, &store);
  EXPECT_EQ(Clear(), ResultCleared);
  // A single warning is shown even though the product key stays.
  EXPECT_EQ(View.Warnings, (std::vector<std::string>{std::string(EnglishConfigDialog.DeleteFailed)}));
  EXPECT_TRUE(Exists(Product));
  // The start-up entry is still removed, because that removal does not go through DeleteKey.
  EXPECT_FALSE(HasValue(Run, "ValturaAuto"));
}

} // namespace
} // namespace valtura
