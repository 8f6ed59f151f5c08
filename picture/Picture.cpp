/*
 * Routes every picture request by format. Bitmaps go to the bitmap decoder, whose errors are
 * translated into picture errors. Every other format goes to the platform codec, and a missing
 * codec gives NoCodec. For a thumbnail of a further format, the whole file is read into memory
 * once. Its facts are read from that copy, the draw rectangle is fitted to the cell, and the
 * picture is decoded at that size and scaled into a white cell.
 */
#include "picture/Picture.h"

#include "bitmap/Bitmap.h"
#include "text/Ascii.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>
#include <utility>

namespace valtura {

namespace {

// Returns the extension with its dot: "x.PNG" gives ".PNG". For "a.b/c" the last dot is followed
// by a "/", so the result is empty.
std::string_view ExtensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  // A dot inside a folder's name is no extension.
  if (dot == std::string_view::npos || name.find_first_of("/\\", dot) != std::string_view::npos)
    return {};
  return name.substr(dot);
}

TPictureFacts BitmapFacts(const TBmpInfo& info) {
  return {info.Width, info.Height, true, std::string(ColourDepthText(ColourDepthOf(info)))};
}

// Both kinds of early end become Truncated; every bitmap error not listed becomes Corrupt.
std::error_code BitmapFailure(TBmpError error) {
  switch (error) {
  case TBmpError::ReadFailed: return TPictureError::ReadFailed;
  case TBmpError::NotBitmap: return TPictureError::NotPicture;
  case TBmpError::TooLarge: return TPictureError::TooLarge;
  case TBmpError::Truncated:
  case TBmpError::ShortStream: return TPictureError::Truncated;
  default: return TPictureError::Corrupt;
  }
}

// The whole file in memory, read once for the codec's facts and again for its pixels: a file
// source would be read from the disk twice. Files beyond the memory budget are refused here.
TResult<std::vector<std::uint8_t>> ReadAll(IByteSource& source, const TDecodeLimits& limits) {
  // The second test guards builds where size_t is narrower than 64 bits, where the cast below
  // would cut the length.
  if (source.Length() > limits.MaxBytes || source.Length() > std::numeric_limits<std::size_t>::max())
    return make_error_code(TPictureError::TooLarge);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(source.Length()));
  } catch (const std::bad_alloc&) {
    return make_error_code(TPictureError::TooLarge);
  }
  if (!source.ReadAt(0, bytes))
    return make_error_code(TPictureError::ReadFailed);
  return bytes;
}

} // namespace

std::optional<TPictureFormat> FurtherFormatOfName(std::string_view name) {
  // Matching ignores case, so ".JPG" and ".jpeg" both give Jpeg.
  static constexpr std::array<std::pair<std::string_view, TPictureFormat>, 6> Extensions{{
      {".png", TPictureFormat::Png},
      {".jpg", TPictureFormat::Jpeg},
      {".jpeg", TPictureFormat::Jpeg},
      {".webp", TPictureFormat::Webp},
      {".jxl", TPictureFormat::JpegXl},
      {".svg", TPictureFormat::Svg},
  }};
  const std::string_view extension = ExtensionOf(name);
  for (const auto& [text, format] : Extensions)
    if (AsciiEqualNoCase(extension, text))
      return format;
  return std::nullopt;
}

std::optional<TPictureFormat> PictureFormatOfName(std::string_view name, bool allFormats) {
  // The bitmap's rule looks at the last dot alone, a folder's included, as it always has.
  const auto dot = name.rfind('.');
  // ".bmp" wins whether or not allFormats is set, so "photo.BMP" is a bitmap even with the further
  // formats off.
  if (dot != std::string_view::npos && AsciiEqualNoCase(name.substr(dot), ".bmp"))
    return TPictureFormat::Bitmap;
  return allFormats ? FurtherFormatOfName(name) : std::nullopt;
}

TResult<TPictureFacts> ReadPictureFacts(IByteSource& source, TPictureFormat format) {
  if (format == TPictureFormat::Bitmap) {
    TBmpResult<TBmpInfo> info = ParseBmpHeader(source);
    if (!info)
      return BitmapFailure(info.Error());
    return BitmapFacts(*info);
  }
  IPictureCodec* codec = PlatformCodec(format);
  if (!codec)
    return make_error_code(TPictureError::NoCodec);
  return codec->ReadFacts(source);
}

TResult<TPictureThumbnail> MakePictureThumbnail(IByteSource& source, TPictureFormat format, std::int32_t cellWidth,
                                                std::int32_t cellHeight, double pixelRatio) {
  if (format == TPictureFormat::Bitmap) {
    TBmpResult<TThumbnail> bitmap = MakeThumbnail(source, cellWidth, cellHeight, pixelRatio);
    if (!bitmap)
      return BitmapFailure(bitmap.Error());
    TThumbnail& made = bitmap.Value();
    return TPictureThumbnail{BitmapFacts(made.Info), made.DrawRect, std::move(made.Cell)};
  }
  TPictureThumbnail thumbnail;
  // The white cell is made before the codec is looked up, and is sized in device pixels.
  thumbnail.Cell = MakeFilledImage(DevicePixels(cellWidth, pixelRatio), DevicePixels(cellHeight, pixelRatio), WhitePixel);
  IPictureCodec* codec = PlatformCodec(format);
  if (!codec)
    return make_error_code(TPictureError::NoCodec);
  TDecodeLimits limits;
  // Only the background differs from the defaults, so transparent parts come out the colour of the
  // cell.
  limits.Background = WhitePixel;
  const TResult<std::vector<std::uint8_t>> bytes = ReadAll(source, limits);
  if (!bytes)
    return bytes.Error();
  // One in-memory source serves both the facts and the decode, so the file is read from disk once.
  TMemorySource memory(bytes.Value());
  TResult<TPictureFacts> facts = codec->ReadFacts(memory);
  if (!facts)
    return facts.Error();
  thumbnail.Facts = std::move(facts).Value();
  const TPictureFacts& picture = thumbnail.Facts;
  // A picture without a size is fitted as 1x1, so it takes the largest square the cell holds.
  const TPixelRect logical = picture.HasSize ? FitRect(picture.Width, picture.Height, cellWidth, cellHeight)
                                             : FitRect(1, 1, cellWidth, cellHeight);
  // At other ratios the rectangle is scaled to device pixels from the origin and capped at the
  // cell's size, so rounding cannot reach past the cell.
  thumbnail.DrawRect = pixelRatio == 1.0
                           ? logical
                           : TPixelRect{0, 0, std::min(DevicePixels(logical.Right, pixelRatio), thumbnail.Cell.Width),
                                        std::min(DevicePixels(logical.Bottom, pixelRatio), thumbnail.Cell.Height)};
  // Decoded even for an empty cell, so that a damaged file is found whatever the cell's size.
  TResult<TPixelImage> image = codec->DecodeForSize(memory, std::max(thumbnail.DrawRect.Width(), 1),
                                                    std::max(thumbnail.DrawRect.Height(), 1), limits);
  if (!image)
    return image.Error();
  DrawScaled(image.Value(), thumbnail.Cell, thumbnail.DrawRect);
  return thumbnail;
}

TResult<TPixelImage> DecodePictureForSize(IByteSource& source, TPictureFormat format, std::int32_t minWidth,
                                          std::int32_t minHeight, const TDecodeLimits& limits) {
  // The bitmap path ignores minWidth, minHeight and limits and always decodes the whole bitmap.
  if (format == TPictureFormat::Bitmap) {
    TBmpResult<TDecodedBitmap> bitmap = DecodeBitmap(source);
    if (!bitmap)
      return BitmapFailure(bitmap.Error());
    return std::move(bitmap.Value().Image);
  }
  IPictureCodec* codec = PlatformCodec(format);
  if (!codec)
    return make_error_code(TPictureError::NoCodec);
  return codec->DecodeForSize(source, minWidth, minHeight, limits);
}

} // namespace valtura
