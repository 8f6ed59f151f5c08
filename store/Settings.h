#pragma once
// The settings key: every value's name, kind, default and range, and its reader and writer.
// Each value is read on its own, so one that is absent, unreadable or out of range keeps its
// default and never keeps the others from being read.

#include "store/Store.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace valtura {

// The thumbnail sides the settings dialog offers lie in this range; a stored side outside it (a
// damaged value, or one typed by hand) would make every picture cost megabytes and a row taller
// than the list, so it reads as the default.
inline constexpr std::int32_t SmallestThumbnailSide = 16;
inline constexpr std::int32_t LargestThumbnailSide = 128;
inline constexpr std::int32_t DefaultThumbnailSide = 32;

constexpr bool IsThumbnailSide(std::int32_t side) {
  return side >= SmallestThumbnailSide && side <= LargestThumbnailSide;
}

// Minutes between two switches while the user stays logged on; 0 switches only at log-on. A week
// at most: a longer stored value (damaged, or typed by hand) reads as the default.
inline constexpr std::int32_t DefaultChangeEvery = 0;
inline constexpr std::int32_t LargestChangeEvery = 10080;

constexpr bool IsChangeEvery(std::int32_t minutes) { return minutes >= 0 && minutes <= LargestChangeEvery; }

struct TThumbnailSize {
  std::int32_t Width = DefaultThumbnailSide;  // IconSizeX
  std::int32_t Height = DefaultThumbnailSide; // IconSizeY
  bool operator==(const TThumbnailSize&) const = default;
};

// Everything the key holds, each value with its default.
struct TSettings {
  bool RandomSequence = false;
  // The path the switch chose last (lower-cased), or after a save the first picture's name.
  std::string CurrentBitmap;
  TThumbnailSize ThumbnailSize;
  // The system's picture folder is searched, ahead of Directories.
  bool WinDir = true;
  // The further folders, as stored (one per line).
  std::vector<std::string> Directories;
  std::int32_t ChangeEvery = DefaultChangeEvery; // minutes
  // The search finds the further picture formats beside bitmaps.
  bool AllPictureFormats = true;
  // Each screen gets a picture of its own at each switch.
  bool EachScreen = false;
  bool operator==(const TSettings&) const = default;
};

// Each reader keeps `fallback` when its value is absent, unreadable or out of range.
bool ReadRandomSequence(const TStoreKey& settingsKey, bool fallback = false);
std::string ReadCurrentBitmap(const TStoreKey& settingsKey);
// Width and height each on its own.
TThumbnailSize ReadThumbnailSize(const TStoreKey& settingsKey, TThumbnailSize fallback = {});
bool ReadWinDir(const TStoreKey& settingsKey, bool fallback = true);
std::vector<std::string> ReadDirectories(const TStoreKey& settingsKey);
std::int32_t ReadChangeEvery(const TStoreKey& settingsKey, std::int32_t fallback = DefaultChangeEvery);
bool ReadAllPictureFormats(const TStoreKey& settingsKey, bool fallback = true);
bool ReadEachScreen(const TStoreKey& settingsKey, bool fallback = false);
TSettings ReadSettings(const TStoreKey& settingsKey);

// The Try forms return the store's refusal; the plain forms throw StoreError naming the value.
[[nodiscard]] std::error_code TryWriteRandomSequence(TStoreKey& settingsKey, bool random);
[[nodiscard]] std::error_code TryWriteCurrentBitmap(TStoreKey& settingsKey, std::string_view picture);
void WriteCurrentBitmap(TStoreKey& settingsKey, std::string_view picture);
void WriteThumbnailSize(TStoreKey& settingsKey, TThumbnailSize size);
void WriteWinDir(TStoreKey& settingsKey, bool search);
// Each folder followed by CR LF; a folder whose text holds a line break would come back as two,
// so callers refuse it before it gets here.
void WriteChangeEvery(TStoreKey& settingsKey, std::int32_t minutes);
void WriteEachScreen(TStoreKey& settingsKey, bool each);
void WriteDirectories(TStoreKey& settingsKey, std::span<const std::string> directories);
void WriteAllPictureFormats(TStoreKey& settingsKey, bool all);

} // namespace valtura
