#pragma once
// The thumbnails both lists show, free of any window toolkit: thumbnail k belongs to the entry at
// position k of the catalogue list. Every cell has one logical size and holds that size times the
// screen's pixel ratio in device pixels, so that it stays sharp on a high-density screen.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace valtura {

// A cell's pixels, 0xFFRRGGBB row by row from the top, DeviceWidth() x DeviceHeight() of them.
using TThumbnailPixels = std::vector<std::uint32_t>;

class TImageList {
public:
  // The logical size of a cell.
  int Width() const { return CellWidth; }
  int Height() const { return CellHeight; }
  // Device pixels per logical pixel, and the device pixels of a cell.
  double PixelRatio() const { return Ratio; }
  int DeviceWidth() const { return DeviceCellWidth; }
  int DeviceHeight() const { return DeviceCellHeight; }

  std::size_t Count() const { return Images.size(); }
  // The pixels of thumbnail k (k < Count()).
  const TThumbnailPixels& operator[](std::size_t k) const { return Images[k]; }

  // Drops every thumbnail and takes the new cell size and pixel ratio (a ratio that is not
  // positive counts as 1).
  void Reset(int width, int height, double pixelRatio);
  // Appends a cell; pixels of another count than a cell's are taken as a white cell.
  void Append(TThumbnailPixels pixels);
  // Deletes thumbnail k; the ones after it move down one place. k outside does nothing.
  void Delete(std::size_t k);

private:
  std::vector<TThumbnailPixels> Images;
  int CellWidth = 32;
  int CellHeight = 32;
  double Ratio = 1.0;
  int DeviceCellWidth = 32;
  int DeviceCellHeight = 32;
};

} // namespace valtura
