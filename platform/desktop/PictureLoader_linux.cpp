#include "platform/desktop/PictureLoader.h"

#include "bitmap/Bitmap.h"
#include "bitmap/BmpPixels.h"
#include "picture/Picture.h"
#include "platform/FileReader.h"

#include <algorithm>
#include <optional>

namespace valtura {

namespace {

class TBitmapFile final : public IPictureSource {
public:
  TBitmapFile(std::unique_ptr<TFileReader> file, TBmpInfo info) : File(std::move(file)), Info(std::move(info)) {}
  std::int32_t Width() const override { return Info.Width; }
  std::int32_t Height() const override { return Info.Height; }

  TBmpResult<TPicture> Select(std::span<const std::uint32_t> columns, std::span<const std::uint32_t> rows) override {
    TPicture picture(static_cast<std::int32_t>(columns.size()), static_cast<std::int32_t>(rows.size()));
    if (picture.Width() == 0)
      return picture;
    const TPixelSelection selection{columns, rows, picture.Row(0), columns.size()};
    if (Info.IsRle()) {
      std::fill_n(picture.Row(0), columns.size() * rows.size(), RleUnsetPixel);
      if (const TBmpError error = DecodeSelectedRle(*File, Info, selection); error != TBmpError::None)
        return error;
    } else if (const TBmpError error = DecodeSelectedRows(*File, Info, selection); error != TBmpError::None) {
      return error;
    }
    return picture;
  }

private:
  std::unique_ptr<TFileReader> File;
  TBmpInfo Info;
};

// The size an SVG without one of its own is drawn at when shown unscaled; scaled, it is rendered
// at the size the screen needs.
constexpr std::int32_t UnsizedVectorSide = 1024;

// A picture of a further format: decoded whole, at the size the drawing needs, when the drawing
// begins.
class TDecodedFile final : public IPictureSource {
public:
  TDecodedFile(std::unique_ptr<TFileReader> file, TPictureFormat format, const TPictureFacts& facts)
      : File(std::move(file)), Format(format), Facts(facts) {
    if (!Facts.HasSize)
      Facts.Width = Facts.Height = UnsizedVectorSide;
  }
  std::int32_t Width() const override { return Image ? Image->Width : Facts.Width; }
  std::int32_t Height() const override { return Image ? Image->Height : Facts.Height; }

  TResult<void> Prepare(std::int32_t scaledWidth, std::int32_t scaledHeight) override {
    if (Image)
      return {};
    if (scaledWidth <= 0 || scaledHeight <= 0) {
      scaledWidth = Facts.Width;
      scaledHeight = Facts.Height;
    }
    // Transparent parts show black, as the bars around a picture do.
    TDecodeLimits limits;
    limits.Background = BlackPixel;
    TResult<TPixelImage> decoded = DecodePictureForSize(*File, Format, scaledWidth, scaledHeight, limits);
    if (!decoded)
      return TFailure(decoded.Message());
    Image = std::move(decoded).Value();
    File.reset();
    return {};
  }

  TBmpResult<TPicture> Select(std::span<const std::uint32_t> columns, std::span<const std::uint32_t> rows) override {
    if (!Image && !Prepare(0, 0))
      return TBmpError::Unsupported;
    TPicture out(static_cast<std::int32_t>(columns.size()), static_cast<std::int32_t>(rows.size()));
    // A run of neighbouring columns (the whole width, when the picture was decoded at the size
    // drawn) is copied a row at a time.
    const bool run = !columns.empty() && columns.back() - columns.front() + 1 == columns.size();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::uint32_t* from = Image->Pixels.data() + static_cast<std::size_t>(rows[r]) * static_cast<std::size_t>(Image->Width);
      std::uint32_t* to = out.Row(static_cast<std::int32_t>(r));
      if (run) {
        std::copy_n(from + columns.front(), columns.size(), to);
        continue;
      }
      for (const std::uint32_t column : columns)
        *to++ = from[column];
    }
    return out;
  }

private:
  std::unique_ptr<TFileReader> File;
  TPictureFormat Format;
  TPictureFacts Facts;
  std::optional<TPixelImage> Image;
};

} // namespace

TOpenedPicture OpenPicture(const std::string& path) {
  auto file = std::make_unique<TFileReader>(path);
  if (!file->IsOpen())
    return TFailure(file->OpenError().message());
  // A further format by its name; any other file is read as a bitmap, as it always was.
  if (const std::optional<TPictureFormat> format = FurtherFormatOfName(path)) {
    TResult<TPictureFacts> facts = ReadPictureFacts(*file, *format);
    if (!facts)
      return TFailure(facts.Message());
    return std::unique_ptr<IPictureSource>(std::make_unique<TDecodedFile>(std::move(file), *format, facts.Value()));
  }
  TBmpResult<TBmpInfo> header = ParseBmpHeader(*file);
  if (!header)
    return TFailure(std::string(BmpErrorText(header.Error())));
  return std::unique_ptr<IPictureSource>(std::make_unique<TBitmapFile>(std::move(file), std::move(header).Value()));
}

} // namespace valtura
