#pragma once
// The stored sequence: the pictures in order of display, each with its display mode.

#include "store/Store.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace valtura {

// A picture's Zoom value, in the numbers the desktop's "WallpaperStyle" uses for the same (apart
// from stretched, which the sequence has always stored as 1).
enum class TZoom : std::int32_t { Off = 0, Stretched = 1, Fit = 6, Fill = 10 };

// How a picture covers the desktop; nullopt keeps what the desktop has.
struct TPictureMode {
  std::optional<bool> Tile;
  std::optional<TZoom> Zoom;
  bool operator==(const TPictureMode&) const = default;
};

struct TStoredPicture {
  std::string Path;
  TPictureMode Mode;
  bool operator==(const TStoredPicture&) const = default;
};

// The paths of the sequence key's values 1, 2, ... up to the first one that is absent, empty or
// unreadable, and never past the 9999th.
std::vector<std::string> ReadSequencePaths(const TStoreKey& sequenceKey);
// The mode of the picture at `number` (counted from 1); a Tile or Zoom value that does not read
// as an integer keeps the desktop's setting. A Zoom value of 6 fits, 10 fills, 0 does not scale,
// and any other number stretches (as every number but 0 did before fit and fill).
TPictureMode ReadPictureMode(const TStoreKey& sequenceKey, std::size_t number);
// The pictures of ReadSequencePaths, each with its ReadPictureMode, from one listing of the key
// (TStoreKey::ReadAllValues): for a reader of the whole sequence, which would otherwise ask the
// store for three values a picture.
std::vector<TStoredPicture> ReadSequence(const TStoreKey& sequenceKey);

// Writes `pictures` as the values 1 to N with their modes (a mode part that keeps the desktop's
// setting deletes its value), then deletes the leftovers of a longer earlier sequence: for
// k = 1, 2, ... while a value N+k exists, it and its Tile and Zoom values. Stops at the first
// write the store refuses and returns its error, with the value's name in `failedValue` when
// given; the leftovers are then not deleted.
std::error_code WriteSequence(TStoreKey& sequenceKey, std::span<const TStoredPicture> pictures,
                              std::string* failedValue = nullptr);

} // namespace valtura
