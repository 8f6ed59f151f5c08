/*
 * Gives TPicture pixel memory of its own as an anonymous mapping, one huge page larger than
 * needed, so that a large picture can start on a huge-page boundary and be advised to use huge
 * pages. Moves hand the mapping over and leave the source empty. The destructor unmaps it, and
 * PictureOf copies a decoded image into such a picture.
 */
#include "platform/desktop/RootWindow.h"

#include "bitmap/BmpHeader.h"

#include <algorithm>
#include <new>
#include <string>
#include <stdexcept>
#include <sys/mman.h>
#include <utility>

namespace valtura {

namespace {

// This is 2 MiB.
constexpr std::size_t HugePage = std::size_t{2} << 20;

} // namespace

TPicture::TPicture(std::int32_t width, std::int32_t height) {
  // A zero or negative size leaves an empty picture with no mapping and null Data.
  if (width <= 0 || height <= 0)
    return;
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (pixels > MaxBitmapPixels)
    throw std::invalid_argument("picture of " + std::to_string(width) + "x" + std::to_string(height) +
                                " pixels is too large");
  const std::size_t bytes = static_cast<std::size_t>(pixels) * sizeof(std::uint32_t);
  // One huge page more than needed, so the pixels can start on a huge-page boundary.
  MappingSize = bytes + HugePage;
  // Anonymous memory comes zero-filled, which gives the picture its zeroed pixels.
  Mapping = mmap(nullptr, MappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapping == MAP_FAILED) {
    Mapping = nullptr;
    throw std::bad_alloc();
  }
  auto start = reinterpret_cast<std::uintptr_t>(Mapping);
  // Only a picture of at least one huge page is aligned and advised; a smaller one starts at the
  // mapping's own start.
  if (bytes >= HugePage) {
    // The start is rounded up to the next 2 MiB multiple, for example 0x7f0000123000 becomes
    // 0x7f0000200000. The extra huge page keeps all the bytes from there inside the mapping.
    start = (start + HugePage - 1) & ~(HugePage - 1);
    madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE); // only a hint: fine when refused
  }
  Data = reinterpret_cast<std::uint32_t*>(start);
  PixelsWide = width;
  PixelsHigh = height;
}

TPicture::TPicture(TPicture&& other) noexcept
    : PixelsWide(std::exchange(other.PixelsWide, 0)), PixelsHigh(std::exchange(other.PixelsHigh, 0)),
      Data(std::exchange(other.Data, nullptr)), Mapping(std::exchange(other.Mapping, nullptr)),
      MappingSize(std::exchange(other.MappingSize, 0)) {}

TPicture& TPicture::operator=(TPicture&& other) noexcept {
  if (this != &other) {
    // The current mapping moves into a local, which unmaps it at the end of the block, after
    // other's has been taken over.
    TPicture old(std::move(*this));
    PixelsWide = std::exchange(other.PixelsWide, 0);
    PixelsHigh = std::exchange(other.PixelsHigh, 0);
    Data = std::exchange(other.Data, nullptr);
    Mapping = std::exchange(other.Mapping, nullptr);
    MappingSize = std::exchange(other.MappingSize, 0);
  }
  return *this;
}

TPicture::~TPicture() {
  if (Mapping)
    munmap(Mapping, MappingSize);
}

TPicture PictureOf(const TPixelImage& image) {
  TPicture picture(image.Width, image.Height);
  // An empty image gives a picture with null Data, so the copy is skipped.
  if (picture.Width() > 0)
    std::copy(image.Pixels.begin(), image.Pixels.end(), picture.Row(0));
  return picture;
}

} // namespace valtura
