/*
 * Converts between zoom settings and their one-character codes, and builds the mode and size texts
 * a picture's row shows.
 */
#include "selection/ImageEntry.h"

#include <string>
#include <utility>

namespace valtura {

namespace {

constexpr std::pair<TZoom, char> ZoomCharacters[] = {
    {TZoom::Stretched, '+'}, {TZoom::Off, '-'}, {TZoom::Fit, 'F'}, {TZoom::Fill, 'C'}};

} // namespace

// An empty zoom equals no table entry and gets the blank, which ZoomOfCharacter turns back into
// nullopt.
char ZoomCharacter(std::optional<TZoom> zoom) {
  for (const auto& [z, c] : ZoomCharacters)
    if (zoom == z)
      return c;
  return ' ';
}

std::optional<TZoom> ZoomOfCharacter(char c) {
  for (const auto& [z, character] : ZoomCharacters)
    if (c == character)
      return z;
  return std::nullopt;
}

std::string ModeString(std::optional<bool> tile, std::optional<TZoom> zoom) {
  // Example: tile false and zoom Fit give "-+F".
  std::string mode = "   ";
  if (tile)
    mode.replace(0, 2, *tile ? "+-" : "-+");
  mode[2] = ZoomCharacter(zoom);
  return mode;
}

std::string SizeText(const TBmpInfo& info) { return std::to_string(info.Width) + "x" + std::to_string(info.Height); }

} // namespace valtura
