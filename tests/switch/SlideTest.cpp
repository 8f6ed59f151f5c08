// The wallpaper switch and the switch dispatch against an in-memory store, fake files, a desktop
// that records what it was told and a fixed random draw.

#include "store/Layout.h"
#include "store/Store.h"
#include "switch/Slide.h"
#include "tests/support/FakeFiles.h"
#include "tests/support/FakeStore.h"
#include "text/Ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <variant>

namespace valtura {
namespace {

using test::Describe;
using test::PutInteger;
using test::PutString;
using test::TFakeFiles;
using test::TFakeStore;
using TLog = std::vector<std::string>;

using layout::DesktopKey;
using layout::ScreensKey;
using layout::SequenceKey;
using layout::SettingsKey;

// Writes what it is told into the store's log, so the order against the store's writes shows.
class TFakeDesktop final : public IDesktop {
public:
  // Holds the store by reference so each call can append to the same log the store writes to; the
  // store must outlive this desktop.
  explicit TFakeDesktop(TFakeStore& store) : Store(store) {}
  // The call is logged before the refusal is checked, so a refused picture still shows as
  // "now:<path>" in the log. A non-empty Refusal makes the call fail with that text.
  TResult<void> SetWallpaperNow(const std::string& path) noexcept override {
    Store.Log.push_back("now:" + path);
    return Refusal.empty() ? TResult<void>() : TFailure(Refusal);
  }
  // Counts every call, so a test can tell whether the switch asked for screens at all; the list
  // returned is whatever ScreenList holds, possibly empty.
  std::vector<TScreen> Screens() noexcept override {
    ++ScreensAsked;
    return ScreenList;
  }
  // Logs one entry for the whole call, each picture as " name=path/mode" with the mode as its
  // integer, e.g. "screens: L=a/0 R=b/4". As with SetWallpaperNow, the entry is logged even when
  // Refusal makes the call fail.
  TResult<void> ShowOnScreens(const std::vector<TScreenPicture>& pictures) noexcept override {
    std::string entry = "screens:";
    for (const TScreenPicture& p : pictures)
      entry += " " + p.Screen.Name + "=" + p.Path + "/" + std::to_string(static_cast<int>(p.Mode));
    Store.Log.push_back(entry);
    return Refusal.empty() ? TResult<void>() : TFailure(Refusal);
  }
  // When true, a deferred switch with the per-screen setting first gives each screen its stored
  // picture back before choosing the next ones.
  bool ShowsOneWallpaperAtLogon() const noexcept override { return OneWallpaperAtLogon; }
  TFakeStore& Store;
  std::vector<TScreen> ScreenList;
  // Checked against the expected number of Screens calls, 0 when the per-screen setting is off.
  int ScreensAsked = 0;
  bool OneWallpaperAtLogon = false; // as Windows: no log-on step shows each screen its own
  std::string Refusal; // why the desktop does not take the picture; empty: it does
};

// Case rules of both platforms, for ASCII paths: Windows lowers and ignores case, Linux keeps both.
class TFoldingCase final : public IPathRules {
public:
  // Backslash-separated paths, as on Windows.
  char Separator() const override { return '\\'; }
  // find_last_of returns npos when neither '\\' nor ':' occurs, and npos + 1 wraps to 0, so a bare
  // name starts at 0; "C:\\x\\y.bmp" gives 5.
  std::size_t NameStart(std::string_view path) const override { return path.find_last_of("\\:") + 1; }
  // Lowering makes two paths that differ only in ASCII case compare equal, and the tests add files
  // under this lowered text.
  std::string CaseRuled(std::string_view path) const override {
    return AsciiLower(path);
  }
  // Absolute only when ":\\" sits right after a one-letter drive, e.g. "C:\\Bilder"; a path
  // starting with a backslash is not.
  bool IsAbsolute(std::string_view path) const override { return path.find(":\\") == 1; }
};

// Slash-separated rules that keep the path text unchanged, so only byte-equal paths match.
class TExactCase final : public IPathRules {
public:
  char Separator() const override { return '/'; }
  // As with the folding rules, a path without '/' wraps npos + 1 to a name start of 0.
  std::size_t NameStart(std::string_view path) const override { return path.rfind('/') + 1; }
  std::string CaseRuled(std::string_view path) const override { return std::string(path); }
  bool IsAbsolute(std::string_view path) const override { return path.starts_with('/'); }
};

// Returns the queued Values in order for the first draws, then Value for every later draw; e.g.
// Values {1, 0} with Value 2 gives 1, 0, 2, 2. The result is not limited to `count`.
class TFixedRandom final : public IRandomSource {
public:
  std::size_t Draw(std::size_t count) override {
    // Every count asked is kept, so a test can check how many draws were made and over how many
    // pictures.
    Counts.push_back(count);
    if (Counts.size() <= Values.size())
      return Values[Counts.size() - 1];
    return Value;
  }
  std::size_t Value = 0;
  std::vector<std::size_t> Values; // the first draws, before Value
  std::vector<std::size_t> Counts;
};

// The switch asks for files by the exact text it holds.
test::TFakeFiles ExactFiles() {
  // Exact-case lookups, so a file added under one case is not found under another; the path-case
  // test depends on this.
  test::TFakeFiles files;
  files.ExactCase = true;
  return files;
}

// Everything one call of the switch sees, made fresh for each case of a table.
struct TWorld {
  // Declared before Desktop, which binds a reference to it during construction.
  TFakeStore Store;
  TFakeFiles Files = ExactFiles();
  // Logs into Store's log, so desktop calls and store writes interleave in one sequence.
  TFakeDesktop Desktop{Store};
  TExactCase Exact;
  TFoldingCase Folding;
  TFixedRandom Random;
  // Picks which path rules Env hands over: false gives TExactCase, true TFoldingCase.
  bool FoldCase = false;

  // The desktop key exists by default; cases that need it absent delete it afterwards.
  TWorld() { Store.Key(DesktopKey); }
  // A fresh environment of references into this world, so the world must outlive every environment
  // it hands out.
  TSlideEnv Env() {
    return {Store, Files, Desktop, FoldCase ? static_cast<const IPathRules&>(Folding) : Exact, Random};
  }
  // Stores the sequence and marks every picture's file as present.
  void Sequence(const std::vector<std::string>& pictures) {
    // Values are named from "1" upward, so picture i is stored as value i + 1; per-picture mode
    // values such as "2Tile" use the same number.
    auto& key = Store.Key(SequenceKey);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      PutString(key, std::to_string(i + 1), pictures[i]);
      // Each picture is marked present; cases remove or clear files afterwards to model missing
      // ones.
      Files.AddPath(pictures[i]);
    }
  }
  // RandomSequence is written as an integer, 1 or 0; an empty `current` stores an empty
  // CurrentBitmap.
  void Settings(const std::string& current, bool random = false) {
    auto& key = Store.Key(SettingsKey);
    PutString(key, "CurrentBitmap", current);
    PutInteger(key, "RandomSequence", random ? 1 : 0);
  }
  // Returns the whole log since the world was made, not just this call's part; tests that switch
  // twice clear the log between calls.
  TLog Switch(bool applyNow = false) {
    ChangeWallpaper(applyNow ? TWallpaperApply::Now : TWallpaperApply::Deferred, Env());
    EXPECT_EQ(Store.OpenKeys, 0) << "a key was left open";
    return Store.Log;
  }
};

// What one switch leaves in the log when it chose `picture` and the picture has no mode values.
TLog Chose(const std::string& picture) { return {"CurrentBitmap=" + picture, "Wallpaper=" + picture}; }

// One row drives both ChooseNextPicture directly and a full deferred switch over the same store.
struct TChoiceCase {
  const char* Name;
  std::vector<std::string> Sequence;
  std::vector<std::string> Missing; // pictures whose files are gone
  std::string Current;
  bool Random = false;
  // Used only when Random is set; the sequential calls pass no draw.
  std::size_t Drawn = 0;
  const char* Expected = nullptr; // nullptr: nothing is written anywhere
};

// A stored path counts as the current picture at its first place in the sequence, so in {a, b, a,
// c} with current "a" the next is "b". In random order, drawing the current picture moves on to
// the next one, and the wrap may end back at the current one: {a, b, c} with b and c missing and
// draw 1 tries b, c, then a.
TEST(ChooseNextPicture, TakesTheNextOrDrawnPictureWhoseFileExists) {
  const TChoiceCase cases[] = {
      {"sequential: after b comes c", {"a", "b", "c"}, {}, "b", false, 0, "c"},
      {"sequential: after the last comes the first", {"a", "b", "c"}, {}, "c", false, 0, "a"},
      {"sequential: no current picture starts at the first", {"a", "b", "c"}, {}, "", false, 0, "a"},
      {"sequential: a current picture not in the list starts at the first", {"a", "b", "c"}, {}, "x", false, 0, "a"},
      {"sequential: a missing file is passed over, wrapping", {"a", "b", "c"}, {"c"}, "b", false, 0, "a"},
      {"sequential: the current picture comes last", {"a", "b", "c"}, {"a", "c"}, "b", false, 0, "b"},
      {"sequential: no file exists", {"a", "b", "c"}, {"a", "b", "c"}, "b", false, 0, nullptr},
      {"sequential: a path stored twice starts after its first place", {"a", "b", "a", "c"}, {}, "a", false, 0, "b"},
      {"random: drawing the current picture moves on", {"a", "b"}, {}, "a", true, 0, "b"},
      {"random: drawing another picture takes it", {"a", "b"}, {}, "a", true, 1, "b"},
      {"random: a single picture is chosen again", {"a"}, {}, "a", true, 0, "a"},
      {"random: a missing drawn file passes on to the next", {"a", "b", "c"}, {"b"}, "a", true, 1, "c"},
      {"random: the search wraps and may end at the current picture", {"a", "b", "c"}, {"b", "c"}, "a", true, 1, "a"},
      {"random: no file exists", {"a", "b"}, {"a", "b"}, "", true, 1, nullptr},
      {"random: empty sequence", {}, {}, "a", true, 0, nullptr},
      {"sequential: empty sequence", {}, {}, "a", false, 0, nullptr},
  };
  for (const TChoiceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The existence predicate answers false for exactly the names listed as missing.
    const std::set<std::string> missing(c.Missing.begin(), c.Missing.end());
    // A draw is passed only for random order; nullopt selects the sequential search.
    const std::optional<std::size_t> chosen =
        ChooseNextPicture(c.Sequence, c.Current, c.Random ? std::optional<std::size_t>(c.Drawn) : std::nullopt,
                          [&](const std::string& path) { return missing.count(path) == 0; });
    // Both sides are turned into picture text, so a wrong index that happens to name the same path
    // still passes.
    EXPECT_EQ(chosen ? std::optional<std::string>(c.Sequence[*chosen]) : std::nullopt,
              c.Expected ? std::optional<std::string>(c.Expected) : std::nullopt);

    // The switch shows the same choice, and draws only for a random order.
    TWorld world;
    world.Sequence(c.Sequence);
    for (const std::string& gone : c.Missing)
      world.Files.RemovePath(gone);
    world.Settings(c.Current, c.Random);
    // Setting Value rather than Values makes every draw in the switch return Drawn.
    world.Random.Value = c.Drawn;
    // Nothing found means no write at all; a choice leaves CurrentBitmap then Wallpaper, as Chose
    // builds it.
    EXPECT_EQ(world.Switch(), c.Expected ? Chose(c.Expected) : TLog{});
    // A random switch over a non-empty sequence draws exactly once, over the whole sequence size,
    // whether or not the drawn file exists.
    if (c.Random && !c.Sequence.empty()) {
      EXPECT_EQ(world.Random.Counts, std::vector<std::size_t>{c.Sequence.size()});
    }
  }
}

// Three screens, listed out of order: the left one below the top one, then one on the right.
const std::vector<TScreen> ThreeScreens = {
    {"DP-2", 1920, 0, 1920, 1080}, {"HDMI-1", 0, 1080, 1920, 1080}, {"eDP-1", 0, 0, 1920, 1080}};

// eDP-1 and HDMI-1 share the first coordinate 0 and are split by the second (0 before 1080); DP-2
// at 1920 comes last, though it was listed first.
TEST(OrderScreens, LeftToRightThenTopToBottom) {
  std::vector<std::string> names;
  for (const TScreen& screen : OrderScreens(ThreeScreens))
    names.push_back(screen.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"eDP-1", "HDMI-1", "DP-2"}));
}

// Without draws, screens take consecutive pictures after the current one, wrapping and repeating
// when there are fewer pictures than screens. With draws, a drawn picture already taken, current
// or missing passes on to the next one not yet taken, so draws {1, 1, 1} over {a, b, c, d} give b,
// c, d; pictures are shared again only once every existing one is taken, e.g. {0, 0, 0} over {a,
// b} gives a, b, a.
TEST(ChooseScreenPictures, EachScreenTakesTheNextOrADifferentDrawnPicture) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Sequence;
    std::vector<std::string> Missing;
    std::string Current;
    std::size_t Screens;
    std::optional<std::vector<std::size_t>> Draws; // random order with these draws
    std::vector<std::string> Expected;             // empty: nothing is written
  };
  const TCase cases[] = {
      {"next: the three after the current one", {"a", "b", "c", "d", "e"}, {}, "b", 3, {}, {"c", "d", "e"}},
      {"next: wrapping round, the current picture last", {"a", "b", "c"}, {}, "b", 3, {}, {"c", "a", "b"}},
      {"next: no current picture starts at the first", {"a", "b", "c"}, {}, "", 2, {}, {"a", "b"}},
      {"next: missing files are passed over", {"a", "b", "c", "d"}, {"b", "d"}, "", 2, {}, {"a", "c"}},
      {"next: fewer pictures than screens start over", {"a", "b"}, {}, "a", 3, {}, {"b", "a", "b"}},
      {"next: one existing picture on every screen", {"a", "b", "c"}, {"a", "c"}, "", 2, {}, {"b", "b"}},
      {"next: no file exists", {"a", "b"}, {"a", "b"}, "", 2, {}, {}},
      {"random: equal draws still give different pictures", {"a", "b", "c", "d"}, {}, "", 3,
       std::vector<std::size_t>{1, 1, 1}, {"b", "c", "d"}},
      {"random: the current picture is passed over where drawn", {"a", "b", "c"}, {}, "a", 2,
       std::vector<std::size_t>{0, 2}, {"b", "c"}},
      {"random: a missing drawn file passes on to one not taken", {"a", "b", "c"}, {"b"}, "", 2,
       std::vector<std::size_t>{1, 0}, {"c", "a"}},
      {"random: fewer pictures than screens share them", {"a", "b"}, {}, "", 3,
       std::vector<std::size_t>{0, 0, 0}, {"a", "b", "a"}},
      {"random: no file exists", {"a", "b"}, {"a", "b"}, "", 2, std::vector<std::size_t>{0, 1}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::set<std::string> missing(c.Missing.begin(), c.Missing.end());
    TFixedRandom random;
    // With no draws the random source is not passed at all, so any draw in a sequential case would
    // dereference nullptr.
    random.Values = c.Draws.value_or(std::vector<std::size_t>{});
    std::vector<std::string> chosen;
    for (const std::size_t i :
         ChooseScreenPictures(c.Sequence, c.Current, c.Screens, c.Draws ? &random : nullptr,
                              [&](const std::string& path) { return missing.count(path) == 0; }))
      chosen.push_back(c.Sequence[i]);
    EXPECT_EQ(chosen, c.Expected);

    // The switch hands the same pictures to the screens, left to right, and goes on after the last.
    TWorld world;
    world.Sequence(c.Sequence);
    for (const std::string& gone : c.Missing)
      world.Files.RemovePath(gone);
    world.Settings(c.Current, c.Draws.has_value());
    // Turns on the per-screen choice, which the switch reads from the settings key.
    PutInteger(world.Store.Key(SettingsKey), "EachScreen", 1);
    // The switch gets the same queued draws the direct call used.
    world.Random.Values = random.Values;
    // Screens are listed right to left and named by position: for 3 screens S3 is at x 300, S2 at
    // 200, S1 at 100, so after ordering, screen Si takes the i-th chosen picture.
    for (std::size_t i = 0; i < c.Screens; ++i)
      world.Desktop.ScreenList.push_back(
          {"S" + std::to_string(c.Screens - i), static_cast<std::int32_t>(c.Screens - i) * 100, 0, 100, 100});
    TLog expected;
    if (!c.Expected.empty()) {
      // The current picture becomes the last one handed out, so the next switch goes on after it.
      expected.push_back("CurrentBitmap=" + c.Expected.back());
      for (std::size_t i = 0; i < c.Expected.size(); ++i)
        expected.push_back("S" + std::to_string(i + 1) + "=centred\t" + c.Expected[i]);
      // A deferred switch makes the first screen's picture the single desktop wallpaper.
      expected.push_back("Wallpaper=" + c.Expected.front());
    }
    EXPECT_EQ(world.Switch(), expected);
  }
}

// With current "a" the three ordered screens eDP-1, HDMI-1 and DP-2 take b, c and d. The log shows
// b's tile value written once as TileWallpaper, each screen's record naming its mode, and the mode
// numbers handed to ShowOnScreens when applied now: stretched is 2, fit is 3.
TEST(ChangeWallpaper, EachScreenShowsItsPictureInItsOwnMode) {
  for (const bool applyNow : {false, true}) {
    SCOPED_TRACE(applyNow ? "immediate" : "deferred");
    TWorld world;
    world.Sequence({"a", "b", "c", "d"});
    world.Settings("a");
    PutInteger(world.Store.Key(SettingsKey), "EachScreen", 1);
    world.Desktop.ScreenList = ThreeScreens;
    // The desktop stretches; b tiles and keeps the stretching, c fits, d leaves everything open.
    PutString(world.Store.Key(DesktopKey), "WallpaperStyle", "2");
    // Mode values are numbered by sequence position: 2 is b, 3 is c.
    auto& seq = world.Store.Key(SequenceKey);
    PutInteger(seq, "2Tile", 1);
    PutInteger(seq, "3Zoom", 6);
    const TLog expected = {"CurrentBitmap=d", "TileWallpaper=1", "eDP-1=stretched\tb", "HDMI-1=fit\tc",
                     "DP-2=stretched\td",
                     applyNow ? "screens: eDP-1=b/2 HDMI-1=c/3 DP-2=d/2" : "Wallpaper=b"};
    EXPECT_EQ(world.Switch(applyNow), expected);
  }
}

// Sequence a to e with current b and desktop wallpaper a; L and R hold the records of the last
// change. Where a stored picture is gone or a screen has no record, that screen takes the next
// picture after the current one (c), which is stored at once, and the following choice goes on
// after it (d, e). A refusal is raised only after the next pictures are stored.
TEST(ChangeWallpaper, AtLogonTheDeferredSwitchFirstShowsEachScreenItsStoredPicture) {
  // The last change gave L "a" and R "b" (filled); the switch goes on after "b".
  using TRecords = std::vector<std::pair<std::string, std::string>>;
  const TRecords lastChange = {{"L", "centred\ta"}, {"R", "fill\tb"}};
  const TLog nextTwo = {"CurrentBitmap=d", "L=centred\tc", "R=centred\td", "Wallpaper=c"};
  // Joins two logs; `first` is taken by value so the shared constants stay unchanged.
  const auto then = [](TLog first, const TLog& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  struct TCase {
    const char* Name;
    TRecords Records;
    std::vector<std::string> Missing;
    bool Each = true;
    bool Screens = true;
    bool OneWallpaperAtLogon = true;
    bool ApplyNow = false;
    const char* Refusal = nullptr;
    TLog Expected;
    // How many times Screens should be called; the default of 1 covers the cases with the setting
    // on.
    int ScreensAsked = 1;
  };
  // Without the setting no screen is asked for and one picture is chosen; an immediate switch or a
  // desktop whose log-on step shows each screen skips the restoring step entirely.
  const TCase cases[] = {
      {"each screen gets its picture back in its mode, then the next ones are chosen", lastChange, {}, true, true,
       true, false, nullptr, then({"screens: L=a/0 R=b/4"}, nextTwo)},
      // As the log-on step does: the screen takes the next picture, and the switch goes on after it.
      {"a stored picture that is gone", lastChange, {"b"}, true, true, true, false, nullptr,
       {"CurrentBitmap=c", "R=centred\tc", "screens: L=a/0 R=c/0", "CurrentBitmap=e", "L=centred\td",
        "R=centred\te", "Wallpaper=d"}},
      {"a screen without a value", {lastChange[0]}, {}, true, true, true, false, nullptr,
       {"CurrentBitmap=c", "R=centred\tc", "screens: L=a/0 R=c/0", "CurrentBitmap=e", "L=centred\td",
        "R=centred\te", "Wallpaper=d"}},
      {"the desktop refuses them: the next ones are still stored", lastChange, {}, true, true, true, false,
       "not a picture", then({"screens: L=a/0 R=b/4"}, nextTwo)},
      {"without the setting no screen is asked for", lastChange, {}, false, true, true, false, nullptr,
       Chose("c"), 0},
      {"a desktop that cannot tell its screens", lastChange, {}, true, false, true, false, nullptr, Chose("c")},
      {"an immediate switch shows only the new ones", lastChange, {}, true, true, true, true, nullptr,
       {"CurrentBitmap=d", "L=centred\tc", "R=centred\td", "screens: L=c/0 R=d/0"}},
      {"a desktop whose log-on step shows them", lastChange, {}, true, true, false, false, nullptr, nextTwo},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorld world;
    world.Sequence({"a", "b", "c", "d", "e"});
    for (const std::string& gone : c.Missing)
      world.Files.RemovePath(gone);
    world.Settings("b");
    PutInteger(world.Store.Key(SettingsKey), "EachScreen", c.Each ? 1 : 0);
    PutString(world.Store.Key(DesktopKey), "Wallpaper", "a");
    for (const auto& [screen, record] : c.Records)
      PutString(world.Store.Key(ScreensKey), screen, record);
    if (c.Screens)
      world.Desktop.ScreenList = {{"R", 100, 0, 100, 100}, {"L", 0, 0, 100, 100}};
    // With false, the deferred switch leaves the restoring to the desktop and only stores the next
    // pictures.
    world.Desktop.OneWallpaperAtLogon = c.OneWallpaperAtLogon;
    if (c.Refusal) {
      world.Desktop.Refusal = c.Refusal;
      // The error names "a", the left screen's restored picture; the store writes made before it
      // are checked below.
      try {
        world.Switch(c.ApplyNow);
        ADD_FAILURE() << "no error";
      } catch (const WallpaperNotShown& e) {
        EXPECT_EQ(e.what(), "cannot show \"a\" on the desktop: " + std::string(c.Refusal));
      }
    } else {
      EXPECT_NO_THROW(world.Switch(c.ApplyNow));
    }
    // Checked after the throw too, so what was written before the refusal is held to the expected
    // log.
    EXPECT_EQ(world.Store.Log, c.Expected);
    EXPECT_EQ(world.Store.OpenKeys, 0);
    EXPECT_EQ(world.Desktop.ScreensAsked, c.ScreensAsked);
  }
}

// Both loops expect one chosen picture applied now: with the setting on but an empty screen list,
// and with screens known but the setting off.
TEST(ChangeWallpaper, EachScreenWithoutScreensShowsOnePicture) {
  // A desktop that cannot tell its screens, and the setting off with screens known.
  for (const bool each : {true, false}) {
    TWorld world;
    world.Sequence({"a", "b", "c"});
    world.Settings("a");
    PutInteger(world.Store.Key(SettingsKey), "EachScreen", each ? 1 : 0);
    // ScreenList stays empty when the setting is on, so the desktop reports no screens.
    if (!each)
      world.Desktop.ScreenList = ThreeScreens;
    EXPECT_EQ(world.Switch(true), (TLog{"CurrentBitmap=b", "now:b"}));
  }
}

TEST(ChangeWallpaper, PathCaseFollowsThePlatformRule) {
  struct TCase {
    const char* Name;
    bool FoldCase;
    std::string Current;
    std::string Expected;
  };
  // The file names mix case so folding and exact rules give different results.
  const std::string a = "C:\\Bilder\\Wolken.BMP", b = "C:\\Bilder\\Sonne.bmp";
  const TCase cases[] = {
      // Windows: the whole path arrives lower-cased, and the current picture matches whatever its case.
      {"folding: lower-cased result", true, "", "c:\\bilder\\wolken.bmp"},
      {"folding: current matches without regard to case", true, "c:\\BILDER\\wolken.bmp", "c:\\bilder\\sonne.bmp"},
      // Linux: paths stay as stored and match only exactly.
      {"exact: path kept", false, "", a},
      {"exact: a current picture in other case does not match", false, "c:\\bilder\\wolken.bmp", a},
      {"exact: the same text matches", false, a, b},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorld world;
    world.FoldCase = c.FoldCase;
    world.Sequence({a, b});
    // The switch asks for the file under the name it stores.
    world.Files.ClearFiles();
    world.Files.AddPath(world.Env().PathRules.CaseRuled(a));
    world.Files.AddPath(world.Env().PathRules.CaseRuled(b));
    // With folding, "c:\\BILDER\\wolken.bmp" equals a once lowered and the next is b; with exact
    // rules it matches nothing and the search starts at a.
    world.Settings(c.Current);
    EXPECT_EQ(world.Switch(), Chose(c.Expected));
    // The first switch wrote a new CurrentBitmap, so it is reset before the immediate run.
    world.Settings(c.Current);
    // Switch returns the cumulative log, so it is cleared to compare only the second run.
    world.Store.Log.clear();
    EXPECT_EQ(world.Switch(true), (TLog{"CurrentBitmap=" + c.Expected, "now:" + c.Expected}));
  }
}

// Picture b is chosen, so only 2Tile=1 and 2Zoom=0 count, giving TileWallpaper=1 and
// WallpaperStyle=0. The current picture is stored first, then the two style values, then the
// wallpaper or the immediate call.
TEST(ChangeWallpaper, RecordsFirstThenStylesThenTheWallpaper) {
  for (const bool applyNow : {false, true}) {
    SCOPED_TRACE(applyNow ? "immediate" : "deferred");
    TWorld world;
    world.Sequence({"a", "b", "c"});
    world.Settings("a");
    // Only the chosen picture's own values (number 2) may count.
    auto& seq = world.Store.Key(SequenceKey);
    PutInteger(seq, "1Tile", 0);
    PutInteger(seq, "1Zoom", 1);
    PutInteger(seq, "2Tile", 1);
    PutInteger(seq, "2Zoom", 0);
    PutInteger(seq, "3Tile", 0);
    PutInteger(seq, "3Zoom", 1);
    const TLog expected = {"CurrentBitmap=b", "TileWallpaper=1", "WallpaperStyle=0",
                           applyNow ? "now:b" : "Wallpaper=b"};
    EXPECT_EQ(world.Switch(applyNow), expected);
  }
}

// An integer tile value gives TileWallpaper "1" for any non-zero number and "0" for zero. An
// integer zoom gives WallpaperStyle "0" for zero, "6" or "10" as stored, and "2" for any other
// non-zero number. Zoom 6 or 10 forces TileWallpaper to "0" even when no tile value is stored;
// string values are not read.
TEST(ChangeWallpaper, EachStyleValueIsWrittenOnlyWhenThePicturesValueReads) {
  using TSetting = std::variant<std::monostate, std::int32_t, std::string>;
  struct TCase {
    const char* Name;
    TSetting Tile, Zoom;
    const char* TileWallpaper;  // nullptr: left as it was
    const char* WallpaperStyle; // nullptr: left as it was
  };
  const TCase cases[] = {
      {"neither value", {}, {}, nullptr, nullptr},
      {"tiled, zoom absent", 1, {}, "1", nullptr},
      {"zoom on, tile absent", {}, 1, nullptr, "2"},
      {"centred, not stretched", 0, 0, "0", "0"},
      {"any other non-zero number stretches", 7, -1, "1", "2"},
      // Fit and fill as Windows 7 stores them: never tiled, whatever the picture's tile value says.
      {"fit", 1, 6, "0", "6"},
      {"fill, tile absent", {}, 10, "0", "10"},
      {"fill, centred", 0, 10, "0", "10"},
      {"strings are not booleans", std::string("1"), std::string("1"), nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorld world;
    world.Sequence({"a"});
    world.Settings("");
    auto& seq = world.Store.Key(SequenceKey);
    // A monostate setting writes nothing, leaving the value absent.
    const auto put = [&](const char* name, const TSetting& setting) {
      if (const auto* n = std::get_if<std::int32_t>(&setting))
        PutInteger(seq, name, *n);
      else if (const auto* s = std::get_if<std::string>(&setting))
        PutString(seq, name, *s);
    };
    // The single picture "a" is number 1, so its values are "1Tile" and "1Zoom".
    put("1Tile", c.Tile);
    put("1Zoom", c.Zoom);
    auto& desktop = world.Store.Key(DesktopKey);
    // Preset to a text the switch never writes, so "kept" shows the value was left alone.
    PutString(desktop, "TileWallpaper", "kept");
    PutString(desktop, "WallpaperStyle", "kept");
    world.Switch();
    EXPECT_EQ(Describe(desktop, "TileWallpaper"), c.TileWallpaper ? c.TileWallpaper : "kept");
    EXPECT_EQ(Describe(desktop, "WallpaperStyle"), c.WallpaperStyle ? c.WallpaperStyle : "kept");
    // The wallpaper itself is written in every case.
    EXPECT_EQ(Describe(desktop, "Wallpaper"), "a");
  }
}

// With current b in a, b, c, d, a sequence cut after b wraps to a, and one cut before a gives no
// picture and no write. Value 4 is not read once 3 ends the sequence.
TEST(ChangeWallpaper, TheSequenceEndsAtTheFirstAbsentEmptyOrUnreadableValue) {
  struct TCase {
    const char* Name;
    std::function<void(TFakeStore::TKeyData&)> Damage;
    const char* Expected; // after current "b"
  };
  const TCase cases[] = {
      {"value 3 absent, 4 present", [](auto& k) { k.Values.erase(k.Values.begin() + 2); }, "a"},
      {"value 3 empty", [](auto& k) { PutString(k, "3", ""); }, "a"},
      {"value 3 an integer", [](auto& k) { PutInteger(k, "3", 3); }, "a"},
      {"value 1 empty", [](auto& k) { PutString(k, "1", ""); }, nullptr},
      {"value 1 absent", [](auto& k) { k.Values.erase(k.Values.begin()); }, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorld world;
    world.Sequence({"a", "b", "c", "d"});
    c.Damage(world.Store.Key(SequenceKey));
    world.Settings("b");
    EXPECT_EQ(world.Switch(), c.Expected ? Chose(c.Expected) : TLog{});
  }
}

// Ten thousand pictures are stored but only one file exists: p9999 is found, while p10000 lies
// past the 9999 values read, so nothing is written.
TEST(ChangeWallpaper, ReadsNoMoreThan9999Pictures) {
  // Unsigned literals so both values are std::size_t.
  for (const std::size_t present : {9999u, 10000u}) {
    SCOPED_TRACE(present);
    TWorld world;
    std::vector<std::string> pictures;
    for (int n = 1; n <= 10000; ++n)
      pictures.push_back("p" + std::to_string(n));
    world.Sequence(pictures);
    world.Files.ClearFiles();
    // Pictures are numbered from 1, so p<present> is at index present - 1.
    world.Files.AddPath(pictures[present - 1]);
    world.Settings("");
    EXPECT_EQ(world.Switch(), present == 9999 ? Chose("p9999") : TLog{});
  }
}

// A string RandomSequence keeps the sequential order, so no draw is made, and an integer
// CurrentBitmap counts as no current picture, so the search starts at "a". Value 2 would have
// picked "c" had a draw been made.
TEST(ChangeWallpaper, UnreadableSettingsKeepTheirDefaults) {
  TWorld world;
  world.Sequence({"a", "b", "c"});
  auto& settings = world.Store.Key(SettingsKey);
  PutString(settings, "RandomSequence", "1"); // a string: the order stays sequential
  PutInteger(settings, "CurrentBitmap", 2);   // not a string: no current picture
  world.Random.Value = 2;
  EXPECT_EQ(world.Switch(), Chose("a"));
  EXPECT_TRUE(world.Random.Counts.empty());
}

// Without the sequence key or without the settings key the switch writes nothing, and it does not
// create the settings key.
TEST(ChangeWallpaper, WritesNothingWithoutTheSystemKeys) {
  {
    SCOPED_TRACE("no sequence key");
    TWorld world;
    world.Settings("a");
    EXPECT_EQ(world.Switch(), TLog{});
  }
  {
    SCOPED_TRACE("no settings key");
    TWorld world;
    world.Sequence({"a", "b"});
    EXPECT_EQ(world.Switch(), TLog{});
    EXPECT_FALSE(world.Store.HasKey(SettingsKey));
  }
}

// The 2Tile value would make a TileWallpaper write, so an empty log shows the switch stopped
// before touching the desktop key. The failed write itself is not logged, and CurrentBitmap keeps
// "a".
TEST(ChangeWallpaper, AFailedWriteOfTheCurrentPictureStopsBeforeTheDesktop) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "settings key read-only" : "write refused");
    TWorld world;
    world.Sequence({"a", "b"});
    world.Settings("a");
    PutInteger(world.Store.Key(SequenceKey), "2Tile", 1);
    if (readOnly)
      world.Store.Key(SettingsKey).ReadOnly = true;
    else
      world.Store.FailingWrites = {"CurrentBitmap"};
    EXPECT_THROW(ChangeWallpaper(TWallpaperApply::Now, world.Env()), StoreError);
    EXPECT_EQ(world.Store.Log, TLog{});
    EXPECT_EQ(world.Store.OpenKeys, 0);
    EXPECT_EQ(Describe(world.Store.Key(SettingsKey), "CurrentBitmap"), "a");
  }
}

// The fake records the log size each time a run is kept: applied now, the run ends after the three
// store writes and before "now:b"; deferred, it also holds the Wallpaper write, 4 entries.
TEST(ChangeWallpaper, TheSwitchsWritesLandAsOneRunBeforeTheDesktopIsTouched) {
  for (const bool applyNow : {false, true}) {
    SCOPED_TRACE(applyNow ? "immediate" : "deferred");
    TWorld world;
    world.Sequence({"a", "b"});
    world.Settings("a");
    PutInteger(world.Store.Key(SequenceKey), "2Tile", 1);
    PutInteger(world.Store.Key(SequenceKey), "2Zoom", 0);
    const TLog written = {"CurrentBitmap=b", "TileWallpaper=1", "WallpaperStyle=0"};
    const TLog expected = applyNow ? TLog{"CurrentBitmap=b", "TileWallpaper=1", "WallpaperStyle=0", "now:b"}
                                   : TLog{"CurrentBitmap=b", "TileWallpaper=1", "WallpaperStyle=0", "Wallpaper=b"};
    EXPECT_EQ(world.Switch(applyNow), expected);
    EXPECT_EQ(world.Store.RunsBegun, 1);
    EXPECT_EQ(world.Store.RunsKeptAt, std::vector<std::size_t>{applyNow ? written.size() : expected.size()});

    // A run the store cannot keep leaves the desktop as it was, and says so.
    TWorld refused;
    refused.Sequence({"a", "b"});
    refused.Settings("a");
    // The run's end fails, as when the disk is full; the error must name "CurrentBitmap" in quotes
    // and no immediate call may follow.
    refused.Store.FailingRunEnd = std::make_error_code(std::errc::no_space_on_device);
    try {
      ChangeWallpaper(applyNow ? TWallpaperApply::Now : TWallpaperApply::Deferred, refused.Env());
      ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("\"CurrentBitmap\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::count(refused.Store.Log.begin(), refused.Store.Log.end(), "now:b"), 0);
    EXPECT_EQ(refused.Store.OpenKeys, 0);
  }
}

// Picture b's 2Tile=0 and 2Zoom=1 give TileWallpaper=0 and WallpaperStyle=2. A refused write drops
// only that value and the others still land; an absent, unopenable or read-only desktop key drops
// all three. A read-only key does not stop the immediate call, and none of these throws.
TEST(ChangeWallpaper, DesktopFailuresSkipOnlyWhatFailed) {
  struct TCase {
    const char* Name;
    std::function<void(TWorld&)> Fault;
    bool ApplyNow;
    TLog Expected;
  };
  const TCase cases[] = {
      {"desktop key absent", [](TWorld& w) {
         // The error_code overload, so the deletion reports instead of throwing.
         std::error_code ec;
         w.Store.DeleteKey(DesktopKey, ec);
       }, false,
       {"CurrentBitmap=b"}},
      {"desktop key fails to open", [](TWorld& w) { w.Store.FailingOpens = {DesktopKey}; }, true, {"CurrentBitmap=b"}},
      {"desktop key read-only, deferred", [](TWorld& w) { w.Store.Key(DesktopKey).ReadOnly = true; }, false,
       {"CurrentBitmap=b"}},
      {"desktop key read-only, immediate", [](TWorld& w) { w.Store.Key(DesktopKey).ReadOnly = true; }, true,
       {"CurrentBitmap=b", "now:b"}},
      {"tile refused", [](TWorld& w) { w.Store.FailingWrites = {"TileWallpaper"}; }, false,
       {"CurrentBitmap=b", "WallpaperStyle=2", "Wallpaper=b"}},
      {"style refused", [](TWorld& w) { w.Store.FailingWrites = {"WallpaperStyle"}; }, false,
       {"CurrentBitmap=b", "TileWallpaper=0", "Wallpaper=b"}},
      {"wallpaper refused", [](TWorld& w) { w.Store.FailingWrites = {"Wallpaper"}; }, false,
       {"CurrentBitmap=b", "TileWallpaper=0", "WallpaperStyle=2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorld world;
    world.Sequence({"a", "b"});
    world.Settings("a");
    PutInteger(world.Store.Key(SequenceKey), "2Tile", 0);
    PutInteger(world.Store.Key(SequenceKey), "2Zoom", 1);
    c.Fault(world);
    // Recorded so the check below can tell the switch never recreated a deleted desktop key.
    const bool hadDesktop = world.Store.HasKey(DesktopKey);
    // The log comparison runs inside the no-throw check, so a throw fails it without skipping the
    // comparison.
    EXPECT_NO_THROW(EXPECT_EQ(world.Switch(c.ApplyNow), c.Expected));
    EXPECT_EQ(world.Store.HasKey(DesktopKey), hadDesktop) << "the desktop key is never created";
    // What did land is kept, however the switch ended.
    EXPECT_EQ(world.Store.RunsKeptAt.size(), 1u);
    EXPECT_EQ(world.Store.RunsDropped, 0);
  }
}

// The refusal is raised only after CurrentBitmap and both style values are stored, and the error
// names the picture and the desktop's reason.
TEST(ChangeWallpaper, APictureTheDesktopRefusesIsReportedAfterEveryValueIsWritten) {
  TWorld world;
  world.Sequence({"a", "b"});
  world.Settings("a");
  PutInteger(world.Store.Key(SequenceKey), "2Tile", 0);
  PutInteger(world.Store.Key(SequenceKey), "2Zoom", 1);
  world.Desktop.Refusal = "not a regular file";
  try {
    ChangeWallpaper(TWallpaperApply::Now, world.Env());
    ADD_FAILURE() << "no error";
  } catch (const WallpaperNotShown& e) {
    EXPECT_STREQ(e.what(), "cannot show \"b\" on the desktop: not a regular file");
  }
  // The next run moves on from the refused picture.
  EXPECT_EQ(world.Store.Log, (TLog{"CurrentBitmap=b", "TileWallpaper=0", "WallpaperStyle=2", "now:b"}));
  EXPECT_EQ(world.Store.OpenKeys, 0);
}

// A switch is "now", "auto" or "play" in any case, bare or after a single '-' or '/', and must be
// the whole argument. Arguments that are not switches are passed over, and only the first switch
// runs: "-x", "-auto", "-now" defers. "now" applies at once; "auto" and "play" defer.
TEST(HandleSwitches, TheFirstRecognisedSwitchRunsOnce) {
  enum TMode { None, Deferred, Immediate };
  struct TCase {
    std::vector<std::string> Args;
    TMode Mode;
  };
  const TCase cases[] = {
      {{"-NOW"}, Immediate},
      {{"/now"}, Immediate},
      {{"now"}, Immediate},
      {{"/Play"}, Deferred},
      {{"-auto"}, Deferred},
      {{"AUTO"}, Deferred},
      {{"--now"}, None},
      {{"-now:1"}, None},
      {{"-"}, None},
      {{""}, None},
      {{}, None},
      {{"/-now"}, None},
      {{" now"}, None},
      {{"now please"}, None},
      {{"-x", "-auto", "-now"}, Deferred},
      {{"-lang=en", "-now"}, Immediate},
      {{"-now", "-auto"}, Immediate},
  };
  for (const TCase& c : cases) {
    // Each argument is bracketed in the trace so empty and space-led arguments stay visible.
    std::string args;
    for (const std::string& a : c.Args)
      args += "[" + a + "]";
    SCOPED_TRACE(args);
    TWorld world;
    world.Sequence({"a", "b"});
    world.Settings("a");
    // True exactly when a switch was recognised, whether or not anything changed.
    EXPECT_EQ(HandleSwitches(c.Args, world.Env()), c.Mode != None);
    const TLog expected = c.Mode == None        ? TLog{}
                          : c.Mode == Deferred ? Chose("b")
                                               : TLog{"CurrentBitmap=b", "now:b"};
    EXPECT_EQ(world.Store.Log, expected);
  }
}

// The switch still counts as handled over an empty sequence, yet nothing is written.
TEST(HandleSwitches, ASwitchOverAnEmptySequenceChangesNothing) {
  TWorld world;
  world.Settings("a");
  EXPECT_TRUE(HandleSwitches(std::vector<std::string>{"-now"}, world.Env()));
  EXPECT_EQ(world.Store.Log, TLog{});
}

} // namespace
} // namespace valtura
