/*
 * Reads and writes each value of the settings key on its own through TStoreKey. Every reader takes
 * a fallback and returns it when its value is absent, of another kind, out of range or refused by
 * the store, so one bad value never keeps the others from being read. ReadSettings passes each
 * TSettings default as that fallback. The Try writers hand back the store's error, and the plain
 * ones let TStoreKey throw.
 */
#include "store/Settings.h"

#include "store/Layout.h"
#include "text/Lines.h"

namespace valtura {

namespace {

// Width and height are checked apart: a stored 200 lies outside 16..128 and reads as the fallback,
// while the other side may still be taken.
std::int32_t ReadSide(const TStoreKey& key, const char* name, std::int32_t fallback) {
  const TResult<std::int32_t> side = key.TryReadInteger(name);
  return side && IsThumbnailSide(side.Value()) ? side.Value() : fallback;
}

} // namespace

bool ReadRandomSequence(const TStoreKey& settingsKey, bool fallback) {
  return settingsKey.TryReadBool(layout::RandomSequenceValue).ValueOr(fallback);
}

// An absent value already reads as "". ValueOr also turns a value of another kind, or a store
// failure, into "".
std::string ReadCurrentBitmap(const TStoreKey& settingsKey) {
  return settingsKey.TryReadString(layout::CurrentBitmapValue).ValueOr(std::string());
}

TThumbnailSize ReadThumbnailSize(const TStoreKey& settingsKey, TThumbnailSize fallback) {
  return {ReadSide(settingsKey, layout::IconSizeXValue, fallback.Width),
          ReadSide(settingsKey, layout::IconSizeYValue, fallback.Height)};
}

bool ReadWinDir(const TStoreKey& settingsKey, bool fallback) {
  return settingsKey.TryReadBool(layout::WinDirValue).ValueOr(fallback);
}

// A value of another kind, or a store failure, gives an empty list; any text, even empty, goes
// through SplitLines.
std::vector<std::string> ReadDirectories(const TStoreKey& settingsKey) {
  const TResult<std::string> text = settingsKey.TryReadString(layout::DirectoriesValue);
  return text ? SplitLines(text.Value()) : std::vector<std::string>();
}

// The range is 0 to 10080. A stored -5 or 20000 reads as the fallback; 0 is kept and means a
// switch only at log-on.
std::int32_t ReadChangeEvery(const TStoreKey& settingsKey, std::int32_t fallback) {
  const TResult<std::int32_t> minutes = settingsKey.TryReadInteger(layout::ChangeEveryValue);
  return minutes && IsChangeEvery(minutes.Value()) ? minutes.Value() : fallback;
}

bool ReadAllPictureFormats(const TStoreKey& settingsKey, bool fallback) {
  return settingsKey.TryReadBool(layout::AllPictureFormatsValue).ValueOr(fallback);
}

bool ReadEachScreen(const TStoreKey& settingsKey, bool fallback) {
  return settingsKey.TryReadBool(layout::EachScreenValue).ValueOr(fallback);
}

// CurrentBitmap and Directories take no fallback, so a failed read leaves them empty.
TSettings ReadSettings(const TStoreKey& settingsKey) {
  TSettings settings;
  settings.RandomSequence = ReadRandomSequence(settingsKey, settings.RandomSequence);
  settings.CurrentBitmap = ReadCurrentBitmap(settingsKey);
  settings.ThumbnailSize = ReadThumbnailSize(settingsKey, settings.ThumbnailSize);
  settings.WinDir = ReadWinDir(settingsKey, settings.WinDir);
  settings.Directories = ReadDirectories(settingsKey);
  settings.ChangeEvery = ReadChangeEvery(settingsKey, settings.ChangeEvery);
  settings.AllPictureFormats = ReadAllPictureFormats(settingsKey, settings.AllPictureFormats);
  settings.EachScreen = ReadEachScreen(settingsKey, settings.EachScreen);
  return settings;
}

std::error_code TryWriteRandomSequence(TStoreKey& settingsKey, bool random) {
  return settingsKey.TryWriteBool(layout::RandomSequenceValue, random);
}

std::error_code TryWriteCurrentBitmap(TStoreKey& settingsKey, std::string_view picture) {
  return settingsKey.TryWriteString(layout::CurrentBitmapValue, picture);
}

void WriteCurrentBitmap(TStoreKey& settingsKey, std::string_view picture) {
  settingsKey.WriteString(layout::CurrentBitmapValue, picture);
}

// Width is written first; when that write throws, Height is never written.
void WriteThumbnailSize(TStoreKey& settingsKey, TThumbnailSize size) {
  settingsKey.WriteInteger(layout::IconSizeXValue, size.Width);
  settingsKey.WriteInteger(layout::IconSizeYValue, size.Height);
}

void WriteWinDir(TStoreKey& settingsKey, bool search) { settingsKey.WriteBool(layout::WinDirValue, search); }

void WriteChangeEvery(TStoreKey& settingsKey, std::int32_t minutes) {
  settingsKey.WriteInteger(layout::ChangeEveryValue, minutes);
}

void WriteEachScreen(TStoreKey& settingsKey, bool each) { settingsKey.WriteBool(layout::EachScreenValue, each); }

void WriteDirectories(TStoreKey& settingsKey, std::span<const std::string> directories) {
  settingsKey.WriteString(layout::DirectoriesValue, JoinLines(directories));
}

void WriteAllPictureFormats(TStoreKey& settingsKey, bool all) {
  settingsKey.WriteBool(layout::AllPictureFormatsValue, all);
}

} // namespace valtura
