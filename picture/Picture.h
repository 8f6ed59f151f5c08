#pragma once
// Pictures of every format the lists and the desktop show: the bitmap, decoded by bitmap/, and
// the further formats (PNG, JPEG, WebP, JPEG XL, SVG), decoded by the platform's own libraries
// behind IPictureCodec. The thumbnail reader, the X11 root drawing and the tests all go through
// the functions at the end of this file, whatever the format. No window toolkit.

#include "bitmap/ByteSource.h"
#include "bitmap/BmpHeader.h"
#include "bitmap/PixelImage.h"
#include "result/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace valtura {

enum class TPictureFormat { Bitmap, Png, Jpeg, Webp, JpegXl, Svg };

// The further format a file name's extension names, in any case: ".png", ".jpg" or ".jpeg",
// ".webp", ".jxl", ".svg"; nullopt for any other name, ".bmp" included (the bitmap's own rule is
// HasBitmapName's).
std::optional<TPictureFormat> FurtherFormatOfName(std::string_view name);

// The format the lists read a file as: a bitmap by its ".bmp" name; one of the further formats
// only when `allFormats` (the AllPictureFormats setting) is on.
std::optional<TPictureFormat> PictureFormatOfName(std::string_view name, bool allFormats);

// What the lists' columns show of a picture, read from its headers alone.
struct TPictureFacts {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // False for an SVG without an intrinsic size (Width and Height are then 0; the list shows "?x?").
  bool HasSize = true;
  // What the file holds: "24bit", "32bit" (with alpha), "8bit" (grey or palette), "48bit" (16 bits
  // per channel), "SVG" for a vector picture; other counts of bits the same way ("16bit", "64bit").
  std::string DepthText;
};

// Why a picture cannot be read. Codes of PictureCategory().
enum class TPictureError {
  NoCodec = 1,  // the system has no decoder for the format
  NotPicture,   // the bytes are not of the format the name says
  Corrupt,      // the decoder refused the data
  Truncated,    // the file ends before the picture does
  TooLarge,     // more pixels or memory than the limits allow
  NoSize,       // a vector picture without a size, asked for its whole picture without one
  ReadFailed,   // a read inside the file's length failed
};

// The category of TPictureError: inline, so the platform's codecs need nothing of this module but
// its header.
inline const std::error_category& PictureCategory() {
  class TCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "picture"; }
    std::string message(int code) const override {
      switch (static_cast<TPictureError>(code)) {
      case TPictureError::NoCodec: return "no decoder for this picture format";
      case TPictureError::NotPicture: return "not a picture of this format";
      case TPictureError::Corrupt: return "damaged picture";
      case TPictureError::Truncated: return "the picture file is cut short";
      case TPictureError::TooLarge: return "picture too large";
      case TPictureError::NoSize: return "the vector picture has no size";
      case TPictureError::ReadFailed: return "the picture file could not be read";
      }
      return "picture error";
    }
  };
  static const TCategory category;
  return category;
}
inline std::error_code make_error_code(TPictureError error) {
  return {static_cast<int>(error), PictureCategory()};
}

// Against hostile files: the bounds every decoder keeps, checked before any buffer is made.
struct TDecodeLimits {
  // Pixels of the decoded picture (and of any intermediate one a decoder makes).
  std::uint64_t MaxPixels = MaxBitmapPixels;
  // Bytes a decoder may allocate for one picture, its output included.
  std::uint64_t MaxBytes = std::uint64_t{3} << 30;
  // What transparent parts are composed over: the thumbnail cells take WhitePixel (the cell's own
  // colour), the desktop BlackPixel (the colour around a centred or fitted picture).
  std::uint32_t Background = BlackPixel;
};

// One format's decoder, behind which the platform's library lies. Implementations hold no state
// between calls that a second thread could disturb: the thumbnail reader calls one codec from two
// threads at once. A bad file gives an error of PictureCategory(), never a crash, a hang or an
// allocation beyond the limits.
class IPictureCodec {
public:
  virtual ~IPictureCodec() = default;
  // The facts from the headers, without decoding the pixels.
  virtual TResult<TPictureFacts> ReadFacts(IByteSource& source) = 0;
  // The whole picture at its own size, every pixel opaque (0xFFRRGGBB), alpha composed over
  // limits.Background. An SVG without a size gives TPictureError::NoSize.
  virtual TResult<TPixelImage> Decode(IByteSource& source, const TDecodeLimits& limits) = 0;
  // The picture at a size of at least minWidth x minHeight where the format has a cheaper decode
  // at a smaller size (JPEG's DCT scaling, WebP's scaled decoding; an SVG is rendered at the size
  // that covers minWidth x minHeight keeping its proportions, or at minWidth x minHeight when it has
  // none); otherwise, and when the picture is smaller, the whole picture. Aspect ratio is kept up
  // to the rounding of a scaled decode; the caller scales the rest of the way.
  virtual TResult<TPixelImage> DecodeForSize(IByteSource& source, std::int32_t minWidth, std::int32_t minHeight,
                                             const TDecodeLimits& limits) = 0;
};

// The platform's codec for a further format, its library loaded on first use (by dlopen on Linux,
// the Windows Imaging Component on Windows); nullptr when the system has none, and for
// TPictureFormat::Bitmap. The codec lives until the program ends. Safe to call from any thread.
// Defined in platform/PictureCodecs_linux.cpp and platform/PictureCodecs_windows.cpp.
IPictureCodec* PlatformCodec(TPictureFormat format);

// ---- Every format through one interface ----

// The facts of the picture in `source` read as `format`.
TResult<TPictureFacts> ReadPictureFacts(IByteSource& source, TPictureFormat format);

// A thumbnail cell of any format.
struct TPictureThumbnail {
  TPictureFacts Facts;
  TPixelRect DrawRect;  // where the picture lies in the cell
  TPixelImage Cell;     // white where the picture does not cover it
};

// The picture scaled into the top-left of a white cell of cellWidth x cellHeight logical pixels at
// `pixelRatio` device pixels each, keeping its aspect ratio, as MakeThumbnail in bitmap/Bitmap.h
// does for bitmaps (a bitmap's cell is exactly that one's). A further format is decoded through its
// cheap smaller decode and scaled the rest of the way with nearest neighbours; transparency shows
// the white cell. An SVG without a size fills the cell as a square. Throws std::invalid_argument
// as MakeThumbnail does.
TResult<TPictureThumbnail> MakePictureThumbnail(IByteSource& source, TPictureFormat format, std::int32_t cellWidth,
                                                std::int32_t cellHeight, double pixelRatio = 1.0);

// The whole picture, at least minWidth x minHeight where a cheaper smaller decode exists (see
// IPictureCodec::DecodeForSize; a bitmap is always whole), transparency over limits.Background.
TResult<TPixelImage> DecodePictureForSize(IByteSource& source, TPictureFormat format, std::int32_t minWidth,
                                          std::int32_t minHeight, const TDecodeLimits& limits = {});

} // namespace valtura

template <>
struct std::is_error_code_enum<valtura::TPictureError> : std::true_type {};
