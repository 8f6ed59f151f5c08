#pragma once
// The wallpaper switch and the command-line switches that run it, shared by both programs.

#include "platform/desktop/Desktop.h"
#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "store/Sequence.h"
#include "store/StoreBackend.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// Where a random switch starts its search.
class IRandomSource {
public:
  virtual ~IRandomSource() = default;
  // A number from 0 to count - 1, each equally likely; count is at least 1.
  virtual std::size_t Draw(std::size_t count) = 0;
};

// A uniform generator seeded from the clock at every draw, so two runs rarely start alike.
class TClockRandom final : public IRandomSource {
public:
  std::size_t Draw(std::size_t count) override;
};

// What the switch works on. Everything is borrowed and must outlive the call.
struct TSlideEnv {
  IStoreBackend& Store;
  const IFileFacts& Files;
  IDesktop& Desktop;
  const IPathRules& PathRules;
  IRandomSource& Random;
};

// Whether the switch writes the desktop's "Wallpaper" for the next log-on, or has the desktop
// show the picture at once.
enum class TWallpaperApply { Deferred, Now };

// The running desktop did not take the picture an immediate switch chose, or the screens' stored
// pictures a deferred switch showed at log-on. Thrown only after every value was written and every
// key closed as usual, so the next run still moves on.
class WallpaperNotShown : public std::runtime_error {
public:
  WallpaperNotShown(const std::string& picture, const std::string& reason)
      : std::runtime_error("cannot show \"" + picture + "\" on the desktop: " + reason) {}
};

// The position of the picture the switch shows next, of `pictures` (case-ruled, as `current` is):
// in order, the first one after the first that equals `current` (from the start when none does);
// in random order (`drawn` is the draw), the drawn one, or the one after it when it is `current`.
// From there the first whose file exists, wrapping round; nullopt when none exists.
std::optional<std::size_t> ChooseNextPicture(std::span<const std::string> pictures, std::string_view current,
                                             std::optional<std::size_t> drawn,
                                             const std::function<bool(const std::string&)>& fileExists);

// The screens in the order they take pictures: left to right, then top to bottom.
std::vector<TScreen> OrderScreens(std::vector<TScreen> screens);

// The positions of the pictures for `count` screens, of `pictures` (case-ruled, as `current` is),
// only pictures whose file exists. In order: the next ones after the first that equals `current`
// (from the start when none does), wrapping round, so the current picture comes last; a sequence
// with fewer pictures than screens starts over. In random order (`random` given): one draw per
// screen, the drawn one or, when it is `current`, the one after it; from there the first not yet
// taken, wrapping round, so the screens show different pictures where there are enough. Empty
// when no file exists.
std::vector<std::size_t> ChooseScreenPictures(std::span<const std::string> pictures, std::string_view current,
                                              std::size_t count, IRandomSource* random,
                                              const std::function<bool(const std::string&)>& fileExists);

// The mode a picture of the sequence shows in: its own parts, and the desktop's where it leaves
// one open.
TWallpaperMode ScreenModeOf(const TPictureMode& mode, bool desktopTiled, TWallpaperStyle desktopStyle);

// Moves the desktop wallpaper on to the next (or a random) picture of the stored sequence whose
// file exists, records it as "CurrentBitmap" and writes the picture's display mode into the
// desktop key; then writes the desktop's "Wallpaper" or has the desktop show the picture at once.
// Throws StoreError when "CurrentBitmap" cannot be written or the store cannot be used at all;
// then no desktop value has been written. Throws WallpaperNotShown when the desktop did not take
// the picture of an immediate switch.
// With "EachScreen" set and a desktop that tells its screens, each screen gets its own picture
// (ChooseScreenPictures): "CurrentBitmap" records the last screen's, the desktop key's values and
// "Wallpaper" the first screen's, and the screens key every screen's picture and mode.
// A deferred switch with "EachScreen" set, on a desktop that ShowsOneWallpaperAtLogon, first shows
// each screen its stored picture (StoredScreenPictures, a screen without one taking the next
// picture), then chooses after those as above; WallpaperNotShown when the desktop refused them.
void ChangeWallpaper(TWallpaperApply apply, const TSlideEnv& env);

// The first of `args` that is a switch: "auto" or "play" (deferred) or "now" (immediate), compared
// without regard to case after one leading "-" or "/".
struct TSwitch {
  std::size_t Index;
  TWallpaperApply Apply;
};
std::optional<TSwitch> FindSwitch(std::span<const std::string> args);

// Runs the switch for the first of `args` that is "auto" or "play" (deferred) or "now" (immediate),
// compared without regard to case after one leading "-" or "/". True when a switch ran; false
// when no argument is one (then nothing was done). Throws what ChangeWallpaper throws.
bool HandleSwitches(std::span<const std::string> args, const TSlideEnv& env);

} // namespace valtura
