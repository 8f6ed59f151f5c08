#include "bitmap/Bitmap.h"

#include "bitmap/BmpPixels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace valtura {

TBmpResult<TDecodedBitmap> DecodeBitmap(IByteSource& source) {
  TBmpResult<TBmpInfo> info = ParseBmpHeader(source);
  if (!info)
    return info.Error();
  TDecodedBitmap bitmap{std::move(info).Value(), {}};
  const TBmpInfo& header = bitmap.Info;
  // The header was checked against MaxBitmapPixels, so this allocation is bounded.
  bitmap.Image = MakeFilledImage(header.Width, header.Height, RleUnsetPixel);
  const TBmpError error = header.IsRle() ? DecodeRle(source, header, bitmap.Image)
                                         : DecodeRows(source, header, bitmap.Image);
  if (error != TBmpError::None)
    return error;
  return bitmap;
}

TBmpResult<TThumbnail> MakeThumbnail(IByteSource& source, std::int32_t cellWidth, std::int32_t cellHeight) {
  return MakeThumbnail(source, cellWidth, cellHeight, 1.0);
}

std::int32_t DevicePixels(std::int32_t logical, double pixelRatio) {
  if (!(pixelRatio > 0) || !std::isfinite(pixelRatio))
    throw std::invalid_argument("pixel ratio must be positive");
  // nearbyint rounds a half to the even neighbour in the default rounding mode; the cap keeps
  // the conversion defined, and MakeFilledImage refuses such a cell anyway.
  const double device = std::nearbyint(static_cast<double>(std::max(logical, 0)) * pixelRatio);
  return static_cast<std::int32_t>(std::min(device, 2147483647.0));
}

TBmpResult<TThumbnail> MakeThumbnail(IByteSource& source, std::int32_t cellWidth, std::int32_t cellHeight,
                                     double pixelRatio) {
  TThumbnail thumbnail{{}, {}, MakeFilledImage(DevicePixels(cellWidth, pixelRatio), DevicePixels(cellHeight, pixelRatio), WhitePixel)};
  TBmpResult<TBmpInfo> info = ParseBmpHeader(source);
  if (!info)
    return info.Error();
  thumbnail.Info = std::move(info).Value();
  const TBmpInfo& header = thumbnail.Info;
  const TPixelRect logical = FitRect(header.Width, header.Height, cellWidth, cellHeight);
  thumbnail.DrawRect = pixelRatio == 1.0 ? logical
                                         : TPixelRect{0, 0, std::min(DevicePixels(logical.Right, pixelRatio), thumbnail.Cell.Width),
                                                 std::min(DevicePixels(logical.Bottom, pixelRatio), thumbnail.Cell.Height)};
  TSampleGrid grid = MakeSampleGrid(header.Width, header.Height, thumbnail.DrawRect, RleUnsetPixel);
  // A run-length stream is read to its end even for an empty cell, so that a truncated one is
  // found whatever the cell's size.
  const TBmpError error = header.IsRle() ? SampleRle(source, header, grid) : SampleRows(source, header, grid);
  if (error != TBmpError::None)
    return error;
  PaintSampleGrid(grid, thumbnail.Cell, thumbnail.DrawRect);
  return thumbnail;
}

} // namespace valtura
