#include "platform/desktop/PictureLoader.h"

#include "bitmap/Bitmap.h"
#include "bitmap/BmpPixels.h"
#include "platform/FileReader.h"

#include <algorithm>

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

} // namespace

TOpenedPicture OpenPicture(const std::string& path) {
  auto file = std::make_unique<TFileReader>(path);
  if (!file->IsOpen())
    return TFailure(file->OpenError().message());
  TBmpResult<TBmpInfo> header = ParseBmpHeader(*file);
  if (!header)
    return TFailure(std::string(BmpErrorText(header.Error())));
  return std::unique_ptr<IPictureSource>(std::make_unique<TBitmapFile>(std::move(file), std::move(header).Value()));
}

} // namespace valtura
