#include "switch/Slide.h"

#include "store/DesktopKey.h"
#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "text/Ascii.h"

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

void ChangeWallpaper(TWallpaperApply apply, const TSlideEnv& env) {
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
  const bool randomOrder = ReadRandomSequence(*settings);
  // Both sides are case-ruled, so equal texts are the same picture under the platform's rule.
  const std::string current = env.PathRules.CaseRuled(ReadCurrentBitmap(*settings));

  if (pictures.empty())
    return;
  const std::optional<std::size_t> drawn =
      randomOrder ? std::optional<std::size_t>(env.Random.Draw(pictures.size())) : std::nullopt;
  const std::optional<std::size_t> chosen = ChooseNextPicture(
      pictures, current, drawn, [&](const std::string& path) { return env.Files.FileExists(path); });
  if (!chosen)
    return;
  const std::string& picture = pictures[*chosen];

  // Not guarded: a switch whose position cannot be recorded must not touch the desktop.
  WriteCurrentBitmap(*settings, picture);

  std::optional<TDesktopKey> desktop = TDesktopKey::Open(store);
  if (!desktop)
    return;
  settings.reset();
  if (const std::optional<TStoreKey> sequence = TryOpenKey(store, layout::SequenceKey)) {
    const TPictureMode mode = ReadPictureMode(*sequence, *chosen + 1);
    // A mode part the picture leaves open keeps the desktop's; a value the store refuses is skipped.
    // Fit and fill are stored as Windows 7 stores them, never tiled.
    const bool keepsShape = mode.Zoom == TZoom::Fit || mode.Zoom == TZoom::Fill;
    if (keepsShape)
      (void)desktop->TryWriteTiled(false);
    else if (mode.Tile)
      (void)desktop->TryWriteTiled(*mode.Tile);
    if (mode.Zoom)
      (void)desktop->TryWriteStyle(StyleOf(*mode.Zoom));
  }
  if (apply == TWallpaperApply::Deferred) {
    (void)desktop->TryWriteWallpaper(picture);
    return;
  }
  const TResult<void> shown = env.Desktop.SetWallpaperNow(picture);
  desktop.reset();
  // Reported, not swallowed: a program run to change the picture at once must not end as if it
  // had when the desktop still shows the old one.
  if (!shown)
    throw WallpaperNotShown(picture, shown.Message());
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
