#include "bitmap/Bitmap.h"

#include "bitmap/BmpPixels.h"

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
  TThumbnail thumbnail{{}, {}, MakeFilledImage(cellWidth, cellHeight, WhitePixel)};
  TBmpResult<TBmpInfo> info = ParseBmpHeader(source);
  if (!info)
    return info.Error();
  thumbnail.Info = std::move(info).Value();
  const TBmpInfo& header = thumbnail.Info;
  thumbnail.DrawRect = FitRect(header.Width, header.Height, thumbnail.Cell.Width, thumbnail.Cell.Height);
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
