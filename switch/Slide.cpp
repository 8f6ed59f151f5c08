#include "Slide.h"

#include "Store.h"

#include <chrono>
#include <optional>
#include <random>
#include <vector>

namespace valtura {

namespace {

constexpr const char* SequenceKey = "Software\\Orvik\\Valtura\\SlideBmps";
constexpr const char* SettingsKey = "Software\\Orvik\\Valtura\\Settings";
constexpr const char* DesktopKey = "Control Panel\\desktop";
// Readers never look past this number, so a sequence holds at most this many pictures.
constexpr int MaxPictures = 9999;

std::vector<std::string> ReadSequence(TStore& store, const IPathRules& pathRules) {
  std::vector<std::string> pictures;
  if (!store.OpenKey(SequenceKey, false))
    return pictures;
  for (int n = 1; n <= MaxPictures; ++n) {
    std::string text;
    std::error_code ec;
    if (!store.TryReadString(std::to_string(n), text, ec) || text.empty())
      break;
    pictures.push_back(pathRules.CaseRuled(text));
  }
  store.CloseKey();
  return pictures;
}

// Opens `path` like OpenKey, but a store that fails counts as a key that does not open: after
// "CurrentBitmap" is written, nothing may reach the user any more.
bool TryOpenKey(TStore& store, std::string_view path) {
  try {
    return store.OpenKey(path, false);
  } catch (const StoreError&) {
    return false;
  }
}

// Writes the desktop's style value from the picture's boolean, when that boolean reads; a value
// the store refuses is skipped.
void WriteStyle(TStore& sequence, std::string_view modeName, TStore& desktop, std::string_view styleName,
                const char* whenTrue) {
  std::int32_t on = 0;
  std::error_code ec;
  if (!sequence.TryReadInteger(modeName, on, ec))
    return;
  try {
    desktop.WriteString(styleName, on != 0 ? whenTrue : "0");
  } catch (const StoreError&) {
  }
}

std::optional<std::size_t> FindExisting(const std::vector<std::string>& pictures, std::size_t start,
                                        const IFileFacts& files) {
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const std::size_t i = (start + k) % pictures.size();
    if (files.FileExists(pictures[i]))
      return i;
  }
  return std::nullopt;
}

// Switch names are ASCII, and no letter outside ASCII lowers onto one of their letters (a, l, n, o,
// p, t, u, w, y), so ASCII lowering decides exactly as the locale's case mapping would.
std::string LowerSwitch(std::string_view arg) {
  std::string text(arg);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

} // namespace

std::size_t TClockRandom::Draw(std::size_t count) {
  std::mt19937_64 generator(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

void ChangeWallpaper(bool ApplyNow, const TSlideEnv& env) {
  TStore store(env.Store);
  const std::vector<std::string> pictures = ReadSequence(store, env.PathRules);

  if (!store.OpenKey(SettingsKey, false))
    return;
  bool randomOrder = false;
  {
    std::int32_t value = 0;
    std::error_code ec;
    if (store.TryReadInteger("RandomSequence", value, ec))
      randomOrder = value != 0;
  }
  std::string current; // stays empty when the read fails
  {
    std::error_code ec;
    if (store.TryReadString("CurrentBitmap", current, ec))
      current = env.PathRules.CaseRuled(current);
  }

  if (pictures.empty())
    return;
  // Both sides are case-ruled, so equal texts are the same picture under the platform's rule.
  std::size_t start = 0;
  if (randomOrder) {
    start = env.Random.Draw(pictures.size()) % pictures.size();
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

  const std::optional<std::size_t> chosen = FindExisting(pictures, start, env.Files);
  if (!chosen)
    return;
  const std::string& picture = pictures[*chosen];

  // Not guarded: a switch whose position cannot be recorded must not touch the desktop.
  store.WriteString("CurrentBitmap", picture);

  TStore desktop(env.Store);
  if (!TryOpenKey(desktop, DesktopKey))
    return;
  store.CloseKey();
  if (TryOpenKey(store, SequenceKey)) {
    const std::string number = std::to_string(*chosen + 1);
    WriteStyle(store, number + "Tile", desktop, "TileWallpaper", "1");
    WriteStyle(store, number + "Zoom", desktop, "WallpaperStyle", "2");
    store.CloseKey();
  }
  if (!ApplyNow) {
    try {
      desktop.WriteString("Wallpaper", picture);
    } catch (const StoreError&) {
    }
    return;
  }
  const TShowResult shown = env.Desktop.SetWallpaperNow(picture);
  desktop.CloseKey();
  store.CloseKey();
  // Reported, not swallowed: a program run to change the picture at once must not end as if it
  // had when the desktop still shows the old one.
  if (!shown)
    throw WallpaperNotShown(picture, shown.Reason());
}

bool HandleSwitches(std::span<const std::string> args, const TSlideEnv& env) {
  for (const std::string& arg : args) {
    std::string text = LowerSwitch(arg);
    if (!text.empty() && (text.front() == '-' || text.front() == '/'))
      text.erase(0, 1);
    if (text == "auto" || text == "play") {
      ChangeWallpaper(false, env);
      return true;
    }
    if (text == "now") {
      ChangeWallpaper(true, env);
      return true;
    }
  }
  return false;
}

} // namespace valtura
