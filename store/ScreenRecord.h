#pragma once
// The picture each screen got at the last switch, kept under the screens key so that the log-on
// step can show every screen its own again. One string value per screen, named after the screen:
// the mode's word ("centred", "tiled", "stretched", "fit" or "fill"), a tab, and the picture's path.

#include "store/DesktopKey.h"
#include "store/Store.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace valtura {

struct TScreenRecord {
  std::string Picture;
  TWallpaperMode Mode = TWallpaperMode::Centred;
  bool operator==(const TScreenRecord&) const = default;
};

std::string ScreenRecordText(const TScreenRecord& record);
// nullopt for a text with no known mode word before its tab, or no path after it.
std::optional<TScreenRecord> ParseScreenRecord(std::string_view text);

// The record of the screen `screen` in the open screens key; nullopt when it is absent or unreadable.
std::optional<TScreenRecord> ReadScreenRecord(const TStoreKey& screensKey, std::string_view screen);
[[nodiscard]] std::error_code TryWriteScreenRecord(TStoreKey& screensKey, std::string_view screen,
                                                   const TScreenRecord& record);

} // namespace valtura
