/*
 * Turns the sequence list into stored pictures and writes them inside one store write run,
 * together with the current-picture correction and the random flag. PictureModeOf decodes a mode
 * string's characters, and SequencePictures pairs each entry's full path with that mode.
 * WriteSequenceList opens the sequence key, then the settings key, and reaches the commit only
 * when every write before it succeeded. Each failure is returned as a TFailure that carries the
 * store's message.
 */
#include "selection/SequenceSave.h"

#include "store/Layout.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "store/StoreFailure.h"

namespace valtura {

namespace {

// Any character other than "+" or "-" yields no value, which leaves the tiling unset.
std::optional<bool> Flag(char c) {
  if (c == '+')
    return true;
  if (c == '-')
    return false;
  return std::nullopt;
}

// Wraps the error code with the text StoreFailure builds from the store, the operation, the key
// and, when one is given, the value name.
TFailure Failure(const IStoreBackend& store, std::string_view operation, std::string_view key, std::error_code ec,
                 std::optional<std::string_view> value = std::nullopt) {
  return TFailure(ec, StoreFailure(store, operation, key, ec, value).what());
}

} // namespace

TPictureMode PictureModeOf(std::string_view modeString) {
  TPictureMode mode;
  // An empty string leaves the default mode; a string of one or two characters sets only Tile.
  if (!modeString.empty())
    mode.Tile = Flag(modeString[0]);
  if (modeString.size() > 2)
    mode.Zoom = ZoomOfCharacter(modeString[2]);
  return mode;
}

std::vector<TStoredPicture> SequencePictures(const TEntryList& sequence) {
  std::vector<TStoredPicture> pictures;
  pictures.reserve(sequence.Count());
  for (std::size_t row = 0; row < sequence.Count(); ++row)
    pictures.push_back({sequence[row].FullPath(), PictureModeOf(sequence[row].Columns[ColMode])});
  return pictures;
}

TResult<void> WriteSequenceList(IStoreBackend& store, const IPathRules& paths, std::string_view sequenceKey,
                                std::string_view settingsKey, const TEntryList& sequence, bool randomSequence) {
  // One run: a long sequence is written at once, and a failure leaves the stored one as it was.
  TStoreWrites writes(store);
  if (const std::error_code ec = writes.BeginError())
    return Failure(store, "begin writing", sequenceKey, ec);
  const TStore access(store);
  {
    TResult<TStoreKey> key = access.TryOpenKey(sequenceKey, true);
    if (!key)
      return Failure(store, "open key", sequenceKey, key.Error());
    std::string failedValue;
    if (const std::error_code ec = WriteSequence(key.Value(), SequencePictures(sequence), &failedValue))
      return Failure(store, "write value", sequenceKey, ec, failedValue);
  }

  TResult<TStoreKey> key = access.TryOpenKey(settingsKey, true);
  if (!key)
    return Failure(store, "open key", settingsKey, key.Error());
  TStoreKey& settings = key.Value();
  // A current picture that cannot be read counts as none: the switch then starts at the first.
  const std::string currentRuled = paths.CaseRuled(ReadCurrentBitmap(settings));
  bool found = false;
  // Stops at the first entry whose case-ruled full path matches.
  for (std::size_t row = 0; row < sequence.Count() && !found; ++row)
    found = paths.CaseRuled(sequence[row].FullPath()) == currentRuled;
  // The name alone matches no stored path, so the next switch starts at the first picture.
  if (sequence.Count() > 0 && !found)
    if (const std::error_code ec = TryWriteCurrentBitmap(settings, sequence[0].Name))
      return Failure(store, "write value", settingsKey, ec, layout::CurrentBitmapValue);
  if (const std::error_code ec = TryWriteRandomSequence(settings, randomSequence))
    return Failure(store, "write value", settingsKey, ec, layout::RandomSequenceValue);
  // Reached only when every write above succeeded.
  if (const std::error_code ec = writes.Commit())
    return Failure(store, "save the sequence", sequenceKey, ec);
  return {};
}

} // namespace valtura
