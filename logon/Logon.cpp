#include "logon/Logon.h"

#include "store/DesktopKey.h"
#include "store/Layout.h"
#include "store/ScreenRecord.h"
#include "store/Sequence.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "store/StoreText.h"

#include <cstdlib>

namespace valtura {

std::string ExpandEnvironmentText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t open = text.find('%', i);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    const std::string name(text.substr(open + 1, close - open - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
      i = close + 1;
    } else {
      out += '%'; // kept; the closing "%" may open the next name
      i = open + 1;
    }
  }
  return out;
}

namespace {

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
  for (std::string& picture : pictures)
    picture = choice.PathRules.CaseRuled(picture);
  std::optional<TStoreKey> settings = TryOpen(store, layout::SettingsKey, false);
  if (!settings || pictures.empty())
    return {};
  const std::string current = choice.PathRules.CaseRuled(ReadCurrentBitmap(*settings));
  const bool desktopTiled = desktop ? desktop->Tiled().value_or(false) : false;
  const TWallpaperStyle desktopStyle = desktop ? desktop->Style().value_or(TWallpaperStyle::Unscaled)
                                               : TWallpaperStyle::Unscaled;
  std::vector<std::pair<std::string, TWallpaperMode>> chosen;
  for (const std::size_t i :
       ChooseScreenPictures(pictures, current, count, ReadRandomSequence(*settings) ? &choice.Random : nullptr,
                            [&](const std::string& path) { return files.FileExists(path); }))
    chosen.emplace_back(pictures[i], ScreenModeOf(ReadPictureMode(*sequence, i + 1), desktopTiled, desktopStyle));
  if (!chosen.empty() && TryWriteCurrentBitmap(*settings, chosen.back().first))
    return {}; // a choice that cannot be recorded would come round again at once
  return chosen;
}

} // namespace

TResult<void> ShowStoredPictures(IStoreBackend& backend, IPictureShower& desktop, const IFileFacts& files,
                                 const TScreenChoice* choice) {
  const TStore store(backend);
  std::string wallpaper;
  TWallpaperMode mode = TWallpaperMode::Centred;
  const std::optional<TDesktopKey> desktopKey = TDesktopKey::Open(store);
  if (desktopKey) {
    wallpaper = desktopKey->Wallpaper();
    mode = desktopKey->Mode();
  }
  const bool wallpaperExists = !wallpaper.empty() && files.FileExists(wallpaper);
  const auto showWallpaper = [&]() -> TResult<void> {
    if (!wallpaperExists)
      return TResult<void>();
    if (const TResult<void> shown = desktop.ShowPicture(wallpaper, mode); !shown)
      return TFailure("cannot show \"" + wallpaper + "\" on the desktop: " + shown.Message());
    return TResult<void>();
  };

  const std::vector<TScreen> screens = OrderScreens(desktop.Screens());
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
        without.push_back(shown.size());
        shown.push_back({screen, {}, mode});
      }
    }
  }
  if (screens.empty() || (!each && without.size() == screens.size()))
    return showWallpaper();
  if (each && choice && !without.empty()) {
    const auto next = NextPictures(store, files, *choice, without.size(), desktopKey);
    std::optional<TStoreKey> records = next.empty() ? std::nullopt : TryOpen(store, layout::ScreensKey, true);
    for (std::size_t k = 0; k < next.size(); ++k) {
      TScreenPicture& screen = shown[without[k]];
      screen.Path = next[k].first;
      screen.Mode = next[k].second;
      if (records)
        (void)TryWriteScreenRecord(*records, screen.Screen.Name, {screen.Path, screen.Mode});
    }
  }
  for (TScreenPicture& screen : shown)
    if (screen.Path.empty() && wallpaperExists)
      screen.Path = wallpaper;
  std::erase_if(shown, [](const TScreenPicture& screen) { return screen.Path.empty(); });
  if (shown.empty())
    return TResult<void>();
  if (const TResult<void> result = desktop.ShowOnScreens(shown); !result)
    return TFailure("cannot show \"" + shown.front().Path + "\" on the desktop: " + result.Message());
  return TResult<void>();
}

TResult<void> RunLogon(IStoreBackend& store, IPictureShower& desktop, const IFileFacts& files,
                       ICommandStarter& starter, const TScreenChoice* choice) {
  TResult<void> result = ShowStoredPictures(store, desktop, files, choice);
  std::vector<TRawValue> commands;
  std::error_code ec;
  if (auto key = store.OpenKey(layout::RunKey, false, ec))
    key->ListValues(commands, ec);
  for (const TRawValue& command : commands) {
    if (!IsTextKind(command.Kind))
      continue;
    std::string text = DecodeStoreText(command.Data);
    if (command.Kind == Kind::ExpandSz)
      text = ExpandEnvironmentText(text);
    const std::vector<std::string> args = SplitCommandLine(text);
    starter.Start(args); // a program that is not there is skipped, as Windows skips it
  }
  return result;
}

} // namespace valtura
