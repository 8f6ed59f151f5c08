#include "switch/Slide.h"

#include "store/DesktopKey.h"
#include "store/Layout.h"
#include "store/ScreenRecord.h"
#include "store/Sequence.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "store/StoreFailure.h"
#include "switch/StoredScreens.h"
#include "text/Ascii.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace valtura {

namespace {

// Opens `path` like OpenKey, but a store that fails counts as a key that does not open: after
// "CurrentBitmap" is written, nothing may reach the user any more.
std::optional<TStoreKey> TryOpenKey(const TStore& store, std::string_view path) {
  TResult<TStoreKey> key = store.TryOpenKey(path, false);
  if (!key)
    return std::nullopt;
  return std::move(key).Value();
}

TWallpaperStyle StyleOf(TZoom zoom) {
  switch (zoom) {
  case TZoom::Stretched:
    return TWallpaperStyle::Stretched;
  case TZoom::Fit:
    return TWallpaperStyle::Fit;
  case TZoom::Fill:
    return TWallpaperStyle::Fill;
  case TZoom::Off:
    break;
  }
  return TWallpaperStyle::Unscaled;
}

// Writes the picture's mode into the desktop key. A mode part the picture leaves open keeps the
// desktop's; a value the store refuses is skipped. Fit and fill are stored as Windows 7 stores
// them, never tiled.
void WriteMode(TDesktopKey& desktop, const TPictureMode& mode) {
  const bool keepsShape = mode.Zoom == TZoom::Fit || mode.Zoom == TZoom::Fill;
  if (keepsShape)
    (void)desktop.TryWriteTiled(false);
  else if (mode.Tile)
    (void)desktop.TryWriteTiled(*mode.Tile);
  if (mode.Zoom)
    (void)desktop.TryWriteStyle(StyleOf(*mode.Zoom));
}

} // namespace

std::size_t TClockRandom::Draw(std::size_t count) {
  std::mt19937_64 generator(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

std::optional<std::size_t> ChooseNextPicture(std::span<const std::string> pictures, std::string_view current,
                                             std::optional<std::size_t> drawn,
                                             const std::function<bool(const std::string&)>& fileExists) {
  if (pictures.empty())
    return std::nullopt;
  std::size_t start = 0;
  if (drawn) {
    start = *drawn % pictures.size();
    if (pictures[start] == current)
      start = (start + 1) % pictures.size();
  } else {
    // After the first match: the current picture becomes the last candidate.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      if (pictures[i] == current) {
        start = i + 1;
        break;
      }
    }
  }
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const std::size_t i = (start + k) % pictures.size();
    if (fileExists(pictures[i]))
      return i;
  }
  return std::nullopt;
}

TWallpaperMode ScreenModeOf(const TPictureMode& mode, bool desktopTiled, TWallpaperStyle desktopStyle) {
  const bool keepsShape = mode.Zoom == TZoom::Fit || mode.Zoom == TZoom::Fill;
  const bool tiled = keepsShape ? false : mode.Tile.value_or(desktopTiled);
  return WallpaperModeOf(tiled, mode.Zoom ? StyleOf(*mode.Zoom) : desktopStyle);
}

std::vector<TScreen> OrderScreens(std::vector<TScreen> screens) {
  std::stable_sort(screens.begin(), screens.end(),
                   [](const TScreen& a, const TScreen& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  return screens;
}

std::vector<std::size_t> ChooseScreenPictures(std::span<const std::string> pictures, std::string_view current,
                                              std::size_t count, IRandomSource* random,
                                              const std::function<bool(const std::string&)>& fileExists) {
  // Each file is asked about once: a sequence on a slow share costs one look per picture.
  std::vector<std::optional<bool>> known(pictures.size());
  const auto exists = [&](std::size_t i) {
    if (!known[i])
      known[i] = fileExists(pictures[i]);
    return *known[i];
  };
  std::vector<std::size_t> chosen;
  const std::size_t size = pictures.size();
  if (size == 0 || count == 0)
    return chosen;
  if (!random) {
    // After the first match, as for one screen: the current picture becomes the last candidate.
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i)
      if (pictures[i] == current) {
        start = i + 1;
        break;
      }
    std::vector<std::size_t> round;
    for (std::size_t k = 0; k < size && round.size() < count; ++k)
      if (const std::size_t i = (start + k) % size; exists(i))
        round.push_back(i);
    for (std::size_t k = 0; !round.empty() && k < count; ++k)
      chosen.push_back(round[k % round.size()]);
    return chosen;
  }
  std::vector<bool> taken(size, false);
  for (std::size_t screen = 0; screen < count; ++screen) {
    std::size_t start = random->Draw(size) % size;
    if (pictures[start] == current)
      start = (start + 1) % size;
    // A picture not yet taken first; when every existing one is, the screens share.
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < size && !found; ++k)
      if (const std::size_t i = (start + k) % size; !taken[i] && exists(i))
        found = i;
    for (std::size_t k = 0; k < size && !found; ++k)
      if (const std::size_t i = (start + k) % size; exists(i))
        found = i;
    if (!found)
      return {};
    taken[*found] = true;
    chosen.push_back(*found);
  }
  return chosen;
}

namespace {

// At log-on a system that shows the desktop key's one wallpaper on every screen has shown it:
// each screen gets back the picture the last change gave it, as the log-on step gives it where
// there is one. The desktop's refusal, to be reported once the switch has gone on.
std::optional<WallpaperNotShown> ShowScreensAgain(const TSlideEnv& env, const std::vector<TScreen>& screens) {
  const TScreenChoice choice{env.PathRules, env.Random};
  const std::optional<std::vector<TScreenPicture>> pictures =
      StoredScreenPictures(env.Store, screens, env.Files, &choice);
  if (!pictures || pictures->empty())
    return std::nullopt;
  if (const TResult<void> shown = env.Desktop.ShowOnScreens(*pictures); !shown)
    return WallpaperNotShown(pictures->front().Path, shown.Message());
  return std::nullopt;
}

// The switch of ChangeWallpaper, but the desktop's refusal of the screens' stored pictures at
// log-on is handed back instead of thrown, so that the switch still goes on after it.
void MoveOn(TWallpaperApply apply, const TSlideEnv& env, std::optional<WallpaperNotShown>& refusedAtLogon) {
  const TStore store(env.Store);
  std::vector<std::string> pictures;
  if (const std::optional<TStoreKey> sequence = store.OpenKey(layout::SequenceKey, false)) {
    pictures = ReadSequencePaths(*sequence);
    for (std::string& picture : pictures)
      picture = env.PathRules.CaseRuled(picture);
  }

  std::optional<TStoreKey> settings = store.OpenKey(layout::SettingsKey, false);
  if (!settings)
    return;
  const bool each = ReadEachScreen(*settings);
  std::optional<std::vector<TScreen>> logonScreens;
  if (each && apply == TWallpaperApply::Deferred && env.Desktop.ShowsOneWallpaperAtLogon()) {
    // Before "CurrentBitmap" is read: a screen that had no picture takes the next one and moves it
    // on, so the switch goes on after it, as it goes on after the log-on step elsewhere.
    settings.reset();
    logonScreens = OrderScreens(env.Desktop.Screens());
    if (!logonScreens->empty())
      refusedAtLogon = ShowScreensAgain(env, *logonScreens);
    settings = store.OpenKey(layout::SettingsKey, false);
    if (!settings)
      return;
  }
  const bool randomOrder = ReadRandomSequence(*settings);
  // Both sides are case-ruled, so equal texts are the same picture under the platform's rule.
  const std::string current = env.PathRules.CaseRuled(ReadCurrentBitmap(*settings));

  if (pictures.empty())
    return;
  const std::vector<TScreen> screens = !each         ? std::vector<TScreen>()
                                       : logonScreens ? std::move(*logonScreens)
                                                      : OrderScreens(env.Desktop.Screens());
  const auto fileExists = [&](const std::string& path) { return env.Files.FileExists(path); };
  std::vector<std::size_t> chosen;
  if (screens.empty()) {
    const std::optional<std::size_t> drawn =
        randomOrder ? std::optional<std::size_t>(env.Random.Draw(pictures.size())) : std::nullopt;
    if (const std::optional<std::size_t> one = ChooseNextPicture(pictures, current, drawn, fileExists))
      chosen.push_back(*one);
  } else {
    chosen = ChooseScreenPictures(pictures, current, screens.size(), randomOrder ? &env.Random : nullptr, fileExists);
  }
  if (chosen.empty())
    return;
  const std::string& picture = pictures[chosen.front()];

  // The switch's writes land as one change: the hive then writes its log once, not once a value.
  // Where a run cannot begin, each write lands by itself, and the unguarded one below still stops
  // the switch when the store refuses it.
  TStoreWrites writes(env.Store);
  // Every way on from here keeps the run (an early end too: the position is recorded even where
  // the desktop key is missing), and before the desktop is touched: a position that did not land
  // must not show a new picture.
  const auto keepWrites = [&] {
    if (const std::error_code ec = writes.Commit())
      throw StoreFailure(env.Store, "write value", layout::SettingsKey, ec, layout::CurrentBitmapValue);
  };
  // Not guarded: a switch whose position cannot be recorded must not touch the desktop. The next
  // switch goes on after the last screen's picture.
  WriteCurrentBitmap(*settings, pictures[chosen.back()]);

  std::optional<TDesktopKey> desktop = TDesktopKey::Open(store);
  settings.reset();
  if (!desktop) {
    keepWrites();
    return;
  }
  // The desktop's mode before this switch, for the parts a screen's picture leaves open.
  const bool desktopTiled = !screens.empty() && desktop->Tiled().value_or(false);
  const TWallpaperStyle desktopStyle =
      screens.empty() ? TWallpaperStyle::Unscaled : desktop->Style().value_or(TWallpaperStyle::Unscaled);
  std::vector<TScreenPicture> shown;
  if (const std::optional<TStoreKey> sequence = TryOpenKey(store, layout::SequenceKey)) {
    WriteMode(*desktop, ReadPictureMode(*sequence, chosen.front() + 1));
    for (std::size_t i = 0; i < screens.size(); ++i)
      shown.push_back({screens[i], pictures[chosen[i]],
                       ScreenModeOf(ReadPictureMode(*sequence, chosen[i] + 1), desktopTiled, desktopStyle)});
  } else {
    for (std::size_t i = 0; i < screens.size(); ++i)
      shown.push_back({screens[i], pictures[chosen[i]], WallpaperModeOf(desktopTiled, desktopStyle)});
  }
  if (!shown.empty()) {
    // Guarded: the log-on step shows the one picture of the desktop key without these.
    TResult<TStoreKey> records = store.TryOpenKey(layout::ScreensKey, true);
    if (records)
      for (const TScreenPicture& screen : shown)
        (void)TryWriteScreenRecord(records.Value(), screen.Screen.Name, {screen.Path, screen.Mode});
  }
  if (apply == TWallpaperApply::Deferred)
    (void)desktop->TryWriteWallpaper(picture);
  desktop.reset();
  keepWrites();
  if (apply == TWallpaperApply::Deferred)
    return;
  const TResult<void> result = shown.empty() ? env.Desktop.SetWallpaperNow(picture) : env.Desktop.ShowOnScreens(shown);
  // Reported, not swallowed: a program run to change the picture at once must not end as if it
  // had when the desktop still shows the old one.
  if (!result)
    throw WallpaperNotShown(picture, result.Message());
}

} // namespace

void ChangeWallpaper(TWallpaperApply apply, const TSlideEnv& env) {
  std::optional<WallpaperNotShown> refusedAtLogon;
  MoveOn(apply, env, refusedAtLogon);
  if (refusedAtLogon)
    throw *refusedAtLogon;
}

std::optional<TSwitch> FindSwitch(std::span<const std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Switch names are ASCII, and no letter outside ASCII lowers onto one of their letters (a, l,
    // n, o, p, t, u, w, y), so ASCII lowering decides exactly as the locale's case mapping would.
    std::string text = AsciiLower(args[i]);
    if (!text.empty() && (text.front() == '-' || text.front() == '/'))
      text.erase(0, 1);
    if (text == "auto" || text == "play")
      return TSwitch{i, TWallpaperApply::Deferred};
    if (text == "now")
      return TSwitch{i, TWallpaperApply::Now};
  }
  return std::nullopt;
}

bool HandleSwitches(std::span<const std::string> args, const TSlideEnv& env) {
  const std::optional<TSwitch> found = FindSwitch(args);
  if (!found)
    return false;
  ChangeWallpaper(found->Apply, env);
  return true;
}

} // namespace valtura
