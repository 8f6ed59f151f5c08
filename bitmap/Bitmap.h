#pragma once
// Windows bitmap files decoded without any window toolkit: the whole picture (for the desktop)
// or a thumbnail cell (for the picture lists), from any byte source (memory, or a file through
// the platform's TFileReader).
//
// A file that cannot be decoded yields an error and nothing else. Bad input never crashes and never allocates more than
// the file can justify: sizes are checked before any buffer is made.

#include "bitmap/BmpHeader.h"
#include "bitmap/ByteSource.h"
#include "bitmap/PixelImage.h"

#include <cstdint>
#include <string_view>

namespace valtura {

struct TDecodedBitmap {
  TBmpInfo Info;      // the size and colour depth the lists show
  TPixelImage Image;  // Info.Width x Info.Height
};

struct TThumbnail {
  TBmpInfo Info;
  TPixelRect DrawRect;     // where the picture lies in the cell: FitRect of its size into the cell's
  TPixelImage Cell;   // the cell, white where the picture does not cover it
};

// The whole picture. Pixels a run-length stream does not set are RleUnsetPixel (black).
TBmpResult<TDecodedBitmap> DecodeBitmap(IByteSource& source);

// The picture scaled with nearest neighbours into the top-left of a white cellWidth x cellHeight
// cell, keeping its aspect ratio. Of an uncompressed file only the headers and the sampled rows
// are read; a run-length stream is read front to back through a small window. The cell equals
// what DrawScaled of the decoded picture into DrawRect of a white cell gives. Throws
// std::invalid_argument for a cell of more than MaxBitmapPixels.
TBmpResult<TThumbnail> MakeThumbnail(IByteSource& source, std::int32_t cellWidth, std::int32_t cellHeight);

// The same for a screen of `pixelRatio` device pixels per logical pixel (2 on a double-density
// display): the fit is taken in the logical cellWidth x cellHeight cell and then scaled, so the
// picture covers the same part of the cell at every density. Cell and DrawRect are in device
// pixels (the logical sizes times pixelRatio, rounded half to even). Throws std::invalid_argument
// for a cell of more than MaxBitmapPixels or a ratio that is not positive.
TBmpResult<TThumbnail> MakeThumbnail(IByteSource& source, std::int32_t cellWidth, std::int32_t cellHeight,
                                     double pixelRatio);

// The device pixels of `logical` logical ones at `pixelRatio`, rounded half to even.
std::int32_t DevicePixels(std::int32_t logical, double pixelRatio);

} // namespace valtura
