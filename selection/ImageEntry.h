#pragma once
// One picture of the selection window: its name and six column texts, and its thumbnail index,
// which is also its position in the catalogue list.

#include "bitmap/BmpHeader.h"
#include "store/Sequence.h"

#include <array>
#include <optional>
#include <string>

namespace valtura {

// The six column texts after the name, in the order the lists show them.
enum TColumn : int { ColSize = 0, ColDepth, ColLength, ColDate, ColDirectory, ColMode, ColumnCount };

// Whether the column `shown` of a list (0 the name, then 1 + TColumn) holds numbers, which stand
// right: the colour depth and the file length.
constexpr bool IsNumberColumn(int shown) { return shown == 1 + ColDepth || shown == 1 + ColLength; }

struct TImageEntry {
  std::string Name;
  std::array<std::string, ColumnCount> Columns;
  int ThumbnailIndex = 0;

  // The directory text (ending in the separator) followed by the name.
  std::string FullPath() const { return Columns[ColDirectory] + Name; }
};

// Placeholders until the thumbnail reader has measured the picture, and for a picture it could
// not decode.
inline constexpr const char* UnknownSize = "?x?";
inline constexpr const char* UnknownDepth = "?";

inline std::string_view ColourDepthText(const TBmpInfo& info) { return ColourDepthText(ColourDepthOf(info)); }
// The size column: width "x" height in decimal, for instance "640x480".
std::string SizeText(const TBmpInfo& info);
// The file length of a stored picture whose file could not be opened.
inline constexpr const char* UnreadableLength = "E";

// The three-character mode string: "+-" tiled, "-+" centred or two blanks to keep the desktop's
// tiling; then "+" zoom on (stretched), "-" zoom off, "F" fit, "C" fill (cover) or a blank to
// keep its scaling.
std::string ModeString(std::optional<bool> tile, std::optional<TZoom> zoom);
// Character 3 of a mode string for a zoom, and the zoom a character 3 means (nullopt: keep).
char ZoomCharacter(std::optional<TZoom> zoom);
std::optional<TZoom> ZoomOfCharacter(char c);

} // namespace valtura
