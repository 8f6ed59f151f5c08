/*
 * Turns a screen's record into its stored text (the mode word, a tab and the path) and back. Both
 * directions use one table of mode words, so parsing accepts exactly the words that writing
 * produces. The read and write functions apply this to one string value of the open screens key.
 */
#include "store/ScreenRecord.h"

namespace valtura {

namespace {

struct TModeName {
  TWallpaperMode Mode;
  std::string_view Word;
};

constexpr TModeName ModeNames[] = {{TWallpaperMode::Centred, "centred"},
                                   {TWallpaperMode::Tiled, "tiled"},
                                   {TWallpaperMode::Stretched, "stretched"},
                                   {TWallpaperMode::Fit, "fit"},
                                   {TWallpaperMode::Fill, "fill"}};

} // namespace

std::string ScreenRecordText(const TScreenRecord& record) {
  // A mode missing from the table falls back to "centred"; Fit with path P gives "fit", a tab,
  // then P.
  std::string_view word = ModeNames[0].Word;
  for (const TModeName& name : ModeNames)
    if (name.Mode == record.Mode)
      word = name.Word;
  return std::string(word) + '\t' + record.Picture;
}

std::optional<TScreenRecord> ParseScreenRecord(std::string_view text) {
  // Splits at the first tab, so the path may itself hold tabs; the word must match exactly, so
  // "Fit" fails.
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos || tab + 1 == text.size())
    return std::nullopt;
  for (const TModeName& name : ModeNames)
    if (text.substr(0, tab) == name.Word)
      return TScreenRecord{std::string(text.substr(tab + 1)), name.Mode};
  return std::nullopt;
}

std::optional<TScreenRecord> ReadScreenRecord(const TStoreKey& screensKey, std::string_view screen) {
  const TResult<std::string> text = screensKey.TryReadString(screen);
  return text ? ParseScreenRecord(text.Value()) : std::nullopt;
}

std::error_code TryWriteScreenRecord(TStoreKey& screensKey, std::string_view screen, const TScreenRecord& record) {
  return screensKey.TryWriteString(screen, ScreenRecordText(record));
}

} // namespace valtura
