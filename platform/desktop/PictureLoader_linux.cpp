#include "PictureLoader.h"

#include "Bitmap.h"
#include "BmpPixels.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace valtura {

namespace {

// The file read with pread: no seeking, no stream buffer between the file and the decoder.
class TFdSource final : public IByteSource {
public:
  explicit TFdSource(const std::string& path) : Fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (Fd >= 0 && fstat(Fd, &st) == 0 && S_ISREG(st.st_mode))
      Size = static_cast<std::uint64_t>(st.st_size);
    else
      Close();
  }
  TFdSource(const TFdSource&) = delete;
  TFdSource& operator=(const TFdSource&) = delete;
  ~TFdSource() override { Close(); }
  bool IsOpen() const { return Fd >= 0; }
  std::uint64_t Length() const override { return Size; }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (Fd < 0 || offset > Size || out.size() > Size - offset)
      return false;
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = pread(Fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return false; // the file was shortened meanwhile
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

private:
  void Close() {
    if (Fd >= 0)
      close(Fd);
    Fd = -1;
  }
  int Fd;
  std::uint64_t Size = 0;
};

// How many bytes of rows one read takes.
constexpr std::uint64_t ReadChunk = 256 << 10;

} // namespace

std::optional<TPicture> LoadPicture(const std::string& path) {
  TFdSource source(path);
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
