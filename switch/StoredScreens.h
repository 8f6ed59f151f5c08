#pragma once
// What each screen shows again at log-on (and, on Linux, whenever the screens change): the
// picture the last change gave it, kept in the screens key.

#include "platform/desktop/Desktop.h"
#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "store/StoreBackend.h"
#include "switch/Slide.h"

#include <optional>
#include <vector>

namespace valtura {

// How a screen that has no picture of its own gets the next one of the sequence.
struct TScreenChoice {
  const IPathRules& PathRules;
  IRandomSource& Random;
};

// The pictures `screens` (in the order they take pictures, see OrderScreens) show again: each
// screen the picture the screens key records for it (when its file exists); with "EachScreen"
// set, a screen without one takes the next picture of the sequence as the switch would (recorded,
// and "CurrentBitmap" moved on; only with `choice`), else the desktop key's "Wallpaper" in the
// key's mode (when its file exists; a screen left with no picture is left out). nullopt when the
// desktop key's "Wallpaper" alone is to be shown: no screens, or none recorded and "EachScreen"
// not set. Every key it opened is closed again when it returns.
std::optional<std::vector<TScreenPicture>> StoredScreenPictures(IStoreBackend& store,
                                                                const std::vector<TScreen>& screens,
                                                                const IFileFacts& files, const TScreenChoice* choice);

} // namespace valtura
