/*
 * Works out, from the store, the picture each screen shows again. StoredScreenPictures reads the
 * desktop key's wallpaper and mode, the "EachScreen" setting and each screen's record. It notes,
 * by position, the screens whose recorded file is missing. When "EachScreen" is set and a choice
 * is given, NextPictures takes that many pictures from the sequence and moves "CurrentBitmap" on,
 * and the caller writes a record for each screen it fills. Screens still empty then take the
 * wallpaper if its file exists, and any screen left empty is dropped; each key lives in a local
 * optional and closes when its scope ends.
 */
#include "switch/StoredScreens.h"

#include "store/DesktopKey.h"
#include "store/Layout.h"
#include "store/ScreenRecord.h"
#include "store/Sequence.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <algorithm>
#include <string>
#include <utility>

namespace valtura {

namespace {

// Any failure to open, whatever its error, becomes nullopt, so callers treat it as an absent key.
std::optional<TStoreKey> TryOpen(const TStore& store, std::string_view path, bool canCreate) {
  TResult<TStoreKey> key = store.TryOpenKey(path, canCreate);
  if (!key)
    return std::nullopt;
  return std::move(key).Value();
}

// The next pictures of the sequence for `count` screens, recorded as the switch records them.
// Each with its own mode (parts it leaves open are the desktop's, as `desktop` says).
std::vector<std::pair<std::string, TWallpaperMode>> NextPictures(const TStore& store, const IFileFacts& files,
                                                                 const TScreenChoice& choice, std::size_t count,
                                                                 const std::optional<TDesktopKey>& desktop) {
  std::vector<std::string> pictures;
  const std::optional<TStoreKey> sequence = TryOpen(store, layout::SequenceKey, false);
  if (sequence)
    pictures = ReadSequencePaths(*sequence);
  // The sequence paths and, below, the current bitmap go through the same case rule, so they are
  // compared under choice.PathRules.
  for (std::string& picture : pictures)
    picture = choice.PathRules.CaseRuled(picture);
  std::optional<TStoreKey> settings = TryOpen(store, layout::SettingsKey, false);
  // An absent sequence leaves `pictures` empty and returns here, so `*sequence` below is only
  // reached with that key open.
  if (!settings || pictures.empty())
    return {};
  const std::string current = choice.PathRules.CaseRuled(ReadCurrentBitmap(*settings));
  // Without a desktop key the modes fall back to not tiled and Unscaled.
  const bool desktopTiled = desktop ? desktop->Tiled().value_or(false) : false;
  const TWallpaperStyle desktopStyle = desktop ? desktop->Style().value_or(TWallpaperStyle::Unscaled)
                                               : TWallpaperStyle::Unscaled;
  std::vector<std::pair<std::string, TWallpaperMode>> chosen;
  // The random source is passed only when the settings ask for a random sequence; the callback
  // lets the chooser test whether each file exists.
  for (const std::size_t i :
       ChooseScreenPictures(pictures, current, count, ReadRandomSequence(*settings) ? &choice.Random : nullptr,
                            [&](const std::string& path) { return files.FileExists(path); }))
    chosen.emplace_back(pictures[i], ScreenModeOf(ReadPictureMode(*sequence, i + 1), desktopTiled, desktopStyle));
  // The last chosen picture is the one written as the current bitmap.
  if (!chosen.empty() && TryWriteCurrentBitmap(*settings, chosen.back().first))
    return {}; // a choice that cannot be recorded would come round again at once
  return chosen;
}

} // namespace

std::optional<std::vector<TScreenPicture>> StoredScreenPictures(IStoreBackend& backend,
                                                                const std::vector<TScreen>& screens,
                                                                const IFileFacts& files, const TScreenChoice* choice) {
  // No screens means nullopt: the wallpaper alone.
  if (screens.empty())
    return std::nullopt;
  const TStore store(backend);
  std::string wallpaper;
  // Centred is the mode when there is no desktop key.
  TWallpaperMode mode = TWallpaperMode::Centred;
  const std::optional<TDesktopKey> desktopKey = TDesktopKey::Open(store);
  if (desktopKey) {
    wallpaper = desktopKey->Wallpaper();
    mode = desktopKey->Mode();
  }

  // Without a settings key "EachScreen" counts as not set.
  bool each = false;
  if (const std::optional<TStoreKey> settings = TryOpen(store, layout::SettingsKey, false))
    each = ReadEachScreen(*settings);
  std::vector<TScreenPicture> shown;
  std::vector<std::size_t> without;
  {
    const std::optional<TStoreKey> records = TryOpen(store, layout::ScreensKey, false);
    for (const TScreen& screen : screens) {
      const std::optional<TScreenRecord> record = records ? ReadScreenRecord(*records, screen.Name) : std::nullopt;
      if (record && files.FileExists(record->Picture)) {
        shown.push_back({screen, record->Picture, record->Mode});
      } else {
        // The index is that of the slot about to be pushed: with screens A, B, C and only B
        // recorded, `without` holds 0 and 2, and those slots get the desktop mode and no path.
        without.push_back(shown.size());
        shown.push_back({screen, {}, mode});
      }
    }
  }
  if (!each && without.size() == screens.size())
    return std::nullopt;
  if (each && choice && !without.empty()) {
    const auto next = NextPictures(store, files, *choice, without.size(), desktopKey);
    // The screens key is opened for writing, and created if absent, only when there is something
    // to record.
    std::optional<TStoreKey> records = next.empty() ? std::nullopt : TryOpen(store, layout::ScreensKey, true);
    // Slots in `without` are filled in order; any slot past next.size() keeps an empty path.
    for (std::size_t k = 0; k < next.size(); ++k) {
      TScreenPicture& screen = shown[without[k]];
      screen.Path = next[k].first;
      screen.Mode = next[k].second;
      if (records)
        (void)TryWriteScreenRecord(*records, screen.Screen.Name, {screen.Path, screen.Mode});
    }
  }
  const auto lacksPicture = [](const TScreenPicture& screen) { return screen.Path.empty(); };
  if (std::ranges::any_of(shown, lacksPicture) && !wallpaper.empty() && files.FileExists(wallpaper))
    for (TScreenPicture& screen : shown)
      if (screen.Path.empty())
        screen.Path = wallpaper;
  // Screens still without a path are removed, so with "EachScreen" set, no sequence and no usable
  // wallpaper, the result is an empty vector, not nullopt.
  std::erase_if(shown, lacksPicture);
  return shown;
}

} // namespace valtura
