/*
 * Reads and writes the stored picture sequence: numbered path values, each with an optional tile
 * flag and zoom. Reading walks the numbers from 1 up to the first missing or empty path;
 * ReadSequence fetches all values at once and runs the same template readers over that snapshot.
 * Writing stores each picture in order, then deletes the numbers past the new end so that readers
 * stop there.
 */
#include "store/Sequence.h"

#include "store/Layout.h"

namespace valtura {

namespace {

// The readers below take the key itself or every value of it read at once (TKeyValues), which
// read alike.
template <typename TValues>
std::optional<bool> ReadFlag(const TValues& key, const std::string& name) {
  if (const TResult<bool> value = key.TryReadBool(name))
    return value.Value();
  return std::nullopt;
}

template <typename TValues>
std::optional<TZoom> ReadZoom(const TValues& key, const std::string& name) {
  const TResult<std::int32_t> value = key.TryReadInteger(name);
  if (!value)
    return std::nullopt;
  // Off, Fit and Fill map back exactly; every other integer is read as Stretched.
  switch (value.Value()) {
  case static_cast<std::int32_t>(TZoom::Off):
    return TZoom::Off;
  case static_cast<std::int32_t>(TZoom::Fit):
    return TZoom::Fit;
  case static_cast<std::int32_t>(TZoom::Fill):
    return TZoom::Fill;
  default:
    return TZoom::Stretched;
  }
}

std::error_code DeleteIfAbsent(TStoreKey& key, const std::string& name) {
  key.DeleteValue(name); // its result does not matter: absent is what is wanted
  return {};
}

// An empty optional removes the value, so a picture keeps no mode left over from an earlier
// sequence.
std::error_code WriteFlag(TStoreKey& key, const std::string& name, std::optional<bool> flag) {
  return flag ? key.TryWriteBool(name, *flag) : DeleteIfAbsent(key, name);
}

std::error_code WriteZoom(TStoreKey& key, const std::string& name, std::optional<TZoom> zoom) {
  return zoom ? key.TryWriteInteger(name, static_cast<std::int32_t>(*zoom)) : DeleteIfAbsent(key, name);
}

template <typename TValues>
std::vector<std::string> ReadPaths(const TValues& sequenceKey) {
  std::vector<std::string> paths;
  // Stops at the first gap: with "1", "2" and "4" stored, only two paths come back.
  for (std::size_t n = 1; n <= layout::MaxSequenceLength; ++n) {
    TResult<std::string> path = sequenceKey.TryReadString(layout::PictureValue(n));
    if (!path || path.Value().empty())
      break;
    paths.push_back(std::move(path).Value());
  }
  return paths;
}

template <typename TValues>
TPictureMode ReadMode(const TValues& sequenceKey, std::size_t number) {
  return {ReadFlag(sequenceKey, layout::TileValue(number)), ReadZoom(sequenceKey, layout::ZoomValue(number))};
}

} // namespace

std::vector<std::string> ReadSequencePaths(const TStoreKey& sequenceKey) { return ReadPaths(sequenceKey); }

TPictureMode ReadPictureMode(const TStoreKey& sequenceKey, std::size_t number) {
  return ReadMode(sequenceKey, number);
}

std::vector<TStoredPicture> ReadSequence(const TStoreKey& sequenceKey) {
  const TKeyValues values = sequenceKey.ReadAllValues();
  std::vector<TStoredPicture> pictures;
  for (std::string& path : ReadPaths(values))
    pictures.push_back({std::move(path), ReadMode(values, pictures.size() + 1)});
  return pictures;
}

std::error_code WriteSequence(TStoreKey& sequenceKey, std::span<const TStoredPicture> pictures,
                              std::string* failedValue) {
  // Names the failing value when the caller asked for it; the pictures written before it stay
  // stored.
  auto failed = [&](std::error_code ec, std::string name) {
    if (failedValue)
      *failedValue = std::move(name);
    return ec;
  };
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::size_t n = i + 1;
    if (std::error_code ec = sequenceKey.TryWriteString(layout::PictureValue(n), pictures[i].Path))
      return failed(ec, layout::PictureValue(n));
    if (std::error_code ec = WriteFlag(sequenceKey, layout::TileValue(n), pictures[i].Mode.Tile))
      return failed(ec, layout::TileValue(n));
    if (std::error_code ec = WriteZoom(sequenceKey, layout::ZoomValue(n), pictures[i].Mode.Zoom))
      return failed(ec, layout::ZoomValue(n));
  }
  // Writing 3 pictures over 5 deletes values 4 and 5 with their Tile and Zoom, then stops at the
  // absent 6; a failed check or delete also stops the loop, and such a failure is not reported.
  for (std::size_t n = pictures.size() + 1;; ++n) {
    const TResult<bool> exists = sequenceKey.TryValueExists(layout::PictureValue(n));
    if (!exists || !exists.Value() || !sequenceKey.DeleteValue(layout::PictureValue(n)))
      break;
    sequenceKey.DeleteValue(layout::TileValue(n));
    sequenceKey.DeleteValue(layout::ZoomValue(n));
  }
  return {};
}

} // namespace valtura
