#include "platform/desktop/PictureLoader.h"

#include "bitmap/Bitmap.h"
#include "bitmap/BmpPixels.h"
#include "platform/FileReader.h"

#include <algorithm>
#include <vector>

namespace valtura {

namespace {

// How many bytes of rows one read takes.
constexpr std::uint64_t ReadChunk = 256 << 10;

} // namespace

std::optional<TPicture> LoadPicture(const std::string& path) {
  TFileReader source(path);
  if (!source.IsOpen())
    return std::nullopt;
  const TBmpResult<TBmpInfo> header = ParseBmpHeader(source);
  if (!header)
    return std::nullopt;
  const TBmpInfo& info = header.Value();
  if (info.IsRle()) {
    // Run-length pictures are rare and small: the decoder's own image, copied.
    TBmpResult<TDecodedBitmap> decoded = DecodeBitmap(source);
    if (!decoded)
      return std::nullopt;
    return PictureOf(decoded.Value().Image);
  }
  // Uncompressed rows go straight from the file into the picture (the header check made sure the
  // file holds them all).
  TPicture picture(info.Width, info.Height);
  const TPixelFormat format(info);
  const auto height = static_cast<std::uint32_t>(info.Height);
  const std::uint32_t rowsPerRead = static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(ReadChunk / std::max<std::uint64_t>(info.RowStride, 1), 1, height));
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(info.RowStride * rowsPerRead));
  for (std::uint32_t first = 0; first < height; first += rowsPerRead) {
    const std::uint32_t count = std::min(rowsPerRead, height - first);
    if (!source.ReadAt(info.PixelOffset + first * info.RowStride,
                       std::span(rows.data(), static_cast<std::size_t>(info.RowStride * count))))
      return std::nullopt;
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t fileRow = first + k;
      const std::uint32_t y = info.TopDown ? fileRow : height - 1 - fileRow;
      format.DecodeRow(rows.data() + k * info.RowStride, picture.Row(static_cast<std::int32_t>(y)),
                       static_cast<std::uint32_t>(info.Width));
    }
  }
  return picture;
}

} // namespace valtura
