/*
 * Gives the log-on step its three parts: the %NAME% expansion of stored commands, the choice of
 * what the desktop shows, and the log-on run itself. RunLogon calls ShowStoredPictures first and
 * keeps its result. It then reads the Run key's values in order: each text value is decoded,
 * expanded if it is an ExpandSz value, split into arguments and handed to the starter. A failed
 * picture therefore never stops the commands.
 */
#include "logon/Logon.h"

#include "store/DesktopKey.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "store/StoreText.h"

#include <cstdlib>

namespace valtura {

// Works left to right on pairs of "%". With X unset and Y=1, "%X%Y%" keeps "%", then copies "X"
// before the pair "%Y%", giving "%X1". With HOME=/h, "a%HOME%b" gives "a/hb".
std::string ExpandEnvironmentText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t open = text.find('%', i);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    // A "%" with no partner, or no "%" at all, copies the rest of the text unchanged.
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    const std::string name(text.substr(open + 1, close - open - 1));
    // An empty name, as in "%%", is never looked up, so the pair stays as written.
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

TResult<void> ShowStoredPictures(IStoreBackend& backend, IPictureShower& desktop, const IFileFacts& files,
                                 const TScreenChoice* choice) {
  const std::optional<std::vector<TScreenPicture>> pictures =
      StoredScreenPictures(backend, OrderScreens(desktop.Screens()), files, choice);
  // nullopt from StoredScreenPictures means the screens cannot be used, and only then does the
  // desktop key decide. An empty list means nothing is to be shown and counts as success.
  if (pictures) {
    if (pictures->empty())
      return TResult<void>();
    if (const TResult<void> result = desktop.ShowOnScreens(*pictures); !result)
      return TFailure("cannot show \"" + pictures->front().Path + "\" on the desktop: " + result.Message());
    return TResult<void>();
  }
  std::string wallpaper;
  TWallpaperMode mode = TWallpaperMode::Centred;
  // Without a desktop key the wallpaper stays empty, so nothing is shown and no failure is
  // reported.
  if (const std::optional<TDesktopKey> desktopKey = TDesktopKey::Open(TStore(backend))) {
    wallpaper = desktopKey->Wallpaper();
    mode = desktopKey->Mode();
  }
  // A wallpaper file that does not exist is no failure; only a picture that exists and was not
  // shown is.
  if (wallpaper.empty() || !files.FileExists(wallpaper))
    return TResult<void>();
  if (const TResult<void> shown = desktop.ShowPicture(wallpaper, mode); !shown)
    return TFailure("cannot show \"" + wallpaper + "\" on the desktop: " + shown.Message());
  return TResult<void>();
}

TResult<void> RunLogon(IStoreBackend& store, IPictureShower& desktop, const IFileFacts& files,
                       ICommandStarter& starter, const TScreenChoice* choice) {
  TResult<void> result = ShowStoredPictures(store, desktop, files, choice);
  std::vector<TRawValue> commands;
  std::error_code ec;
  // A Run key that cannot be opened or listed leaves the list empty, and only the picture's result
  // is returned.
  if (auto key = store.OpenKey(layout::RunKey, false, ec))
    key->ListValues(commands, ec);
  for (const TRawValue& command : commands) {
    // Values that are not text kinds are skipped without a report.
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
