/*
 * Keeps the thumbnail cells in catalogue order, all of one device size set by Reset, which Append
 * enforces on each cell.
 */
#include "selection/ImageList.h"

#include "bitmap/Bitmap.h"

#include <algorithm>

namespace valtura {

void TImageList::Reset(int width, int height, double pixelRatio) {
  Images.clear();
  // shrink_to_fit also hands back the old cells' memory.
  Images.shrink_to_fit();
  CellWidth = std::max(width, 0);
  CellHeight = std::max(height, 0);
  Ratio = pixelRatio > 0 ? pixelRatio : 1.0;
  DeviceCellWidth = DevicePixels(CellWidth, Ratio);
  DeviceCellHeight = DevicePixels(CellHeight, Ratio);
}

void TImageList::Append(TThumbnailPixels pixels) {
  const std::size_t cell = static_cast<std::size_t>(DeviceCellWidth) * static_cast<std::size_t>(DeviceCellHeight);
  // A skipped or mis-sized picture still takes a slot, so thumbnail k stays aligned with catalogue
  // position k.
  if (pixels.size() != cell)
    pixels.assign(cell, WhitePixel);
  // A cell is kept as long as the window: no spare capacity beside its pixels.
  pixels.shrink_to_fit();
  Images.push_back(std::move(pixels));
}

void TImageList::Delete(std::size_t k) {
  if (k < Images.size())
    Images.erase(Images.begin() + static_cast<std::ptrdiff_t>(k));
}

} // namespace valtura
