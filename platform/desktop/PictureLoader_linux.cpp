#include "PictureLoader.h"

#include "Bitmap.h"

namespace valtura {

std::optional<TPixelImage> LoadPicture(const std::string& path) {
  TBmpResult<TDecodedBitmap> decoded = DecodeBitmapFile(path);
  if (!decoded)
    return std::nullopt;
  return std::move(decoded.Value().Image);
}

} // namespace valtura
