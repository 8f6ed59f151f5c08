#include "selection/ImageEntry.h"

#include <string>
#include <utility>

namespace valtura {

namespace {

constexpr std::pair<TZoom, char> ZoomCharacters[] = {
    {TZoom::Stretched, '+'}, {TZoom::Off, '-'}, {TZoom::Fit, 'F'}, {TZoom::Fill, 'C'}};

} // namespace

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
  std::string mode = "   ";
  if (tile)
    mode.replace(0, 2, *tile ? "+-" : "-+");
  mode[2] = ZoomCharacter(zoom);
  return mode;
}

std::string_view ColourDepthText(TColourDepth depth) {
  switch (depth) {
  case TColourDepth::Device: return "Ger\xC3\xA4t";  // UTF-8, whatever the compiler's character set
  case TColourDepth::Bit1: return "1bit";
  case TColourDepth::Bit4: return "4bit";
  case TColourDepth::Bit8: return "8bit";
  case TColourDepth::Bit15: return "15bit";
  case TColourDepth::Bit16: return "16bit";
  case TColourDepth::Bit24: return "24bit";
  case TColourDepth::Bit32: return "32bit";
  case TColourDepth::Other: return "andere";
  }
  return "andere";
}

std::string SizeText(const TBmpInfo& info) { return std::to_string(info.Width) + "x" + std::to_string(info.Height); }

} // namespace valtura
