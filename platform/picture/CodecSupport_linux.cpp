#include "platform/picture/CodecSupport_linux.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace valtura::linuxcodecs {

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;

} // namespace

TLibrary::TLibrary(std::initializer_list<const char*> sonames) {
  for (const char* soname : sonames) {
    // RTLD_LOCAL: two sonames of one library (a distribution's and a newer one) never mix.
    Handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (Handle)
      break;
  }
}

void* TLibrary::Symbol(const char* name) const { return Handle ? dlsym(Handle, name) : nullptr; }

TResult<TSourceBytes> ReadWhole(IByteSource& source, const TDecodeLimits& limits) {
  const std::uint64_t length = source.Length();
  if (length > MaxPictureFileBytes || length > limits.MaxBytes)
    return make_error_code(TPictureError::TooLarge);
  if (const auto* memory = dynamic_cast<const TMemorySource*>(&source))
    return TSourceBytes(memory->Contents());
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    return make_error_code(TPictureError::TooLarge);
  }
  if (!source.ReadAt(0, bytes))
    return make_error_code(TPictureError::ReadFailed);
  return TSourceBytes(std::move(bytes));
}

std::error_code CheckSize(std::uint64_t width, std::uint64_t height, const TDecodeLimits& limits,
                          std::uint64_t bytesPerPixel) {
  if (width == 0 || height == 0)
    return TPictureError::Corrupt;
  // Each side below 2^31 first, so the products cannot overflow.
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF || width * height > limits.MaxPixels ||
      width * height > MaxBitmapPixels || width * height * (4 + bytesPerPixel) > limits.MaxBytes)
    return TPictureError::TooLarge;
  return {};
}

TResult<TPixelImage> AllocateImage(std::int32_t width, std::int32_t height) {
  TPixelImage image;
  try {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A screen's picture is thousands of fresh pages, each a fault when first touched, which costs
    // more than decoding into it: the memory is asked for first and hinted to take huge pages
    // (where the system allows them) before anything is written.
    image.Pixels.reserve(pixels);
    const auto start = reinterpret_cast<std::uintptr_t>(image.Pixels.data());
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (start + pixels * sizeof(std::uint32_t)) & ~(HugePage - 1);
    if (end > first)
      madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // only a hint
    image.Pixels.resize(pixels);
  } catch (const std::bad_alloc&) {
    return make_error_code(TPictureError::TooLarge);
  }
  image.Width = width;
  image.Height = height;
  return image;
}

std::uint32_t* AllocateInto(void* context, std::int32_t width, std::int32_t height) noexcept {
  auto& image = *static_cast<TResult<TPixelImage>*>(context);
  image = AllocateImage(width, height);
  return image ? image.Value().Pixels.data() : nullptr;
}

void ComposeOver(TPixelImage& image, std::uint32_t background) {
  const std::uint32_t backRed = (background >> 16) & 0xFF, backGreen = (background >> 8) & 0xFF,
                      backBlue = background & 0xFF;
  for (std::uint32_t& pixel : image.Pixels) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0xFF)
      continue;
    // Rounded (x * a + y * (255 - a)) / 255 per channel.
    const auto mix = [alpha](std::uint32_t front, std::uint32_t back) {
      const std::uint32_t sum = front * alpha + back * (255 - alpha) + 128;
      return (sum + (sum >> 8)) >> 8;
    };
    pixel = 0xFF000000u | mix((pixel >> 16) & 0xFF, backRed) << 16 | mix((pixel >> 8) & 0xFF, backGreen) << 8 |
            mix(pixel & 0xFF, backBlue);
  }
}

TScaledSize ScaledCover(std::int32_t width, std::int32_t height, std::int32_t minWidth, std::int32_t minHeight) {
  if (width <= 0 || height <= 0)
    return {width, height};
  minWidth = std::clamp(minWidth, 1, width);
  minHeight = std::clamp(minHeight, 1, height);
  // The larger of the two factors minWidth / width and minHeight / height, sides rounded up.
  const auto up = [](std::int64_t a, std::int64_t b, std::int64_t c) {
    return static_cast<std::int32_t>((a * b + c - 1) / c);
  };
  if (static_cast<std::int64_t>(minWidth) * height >= static_cast<std::int64_t>(minHeight) * width)
    return {minWidth, std::clamp(up(height, minWidth, width), minHeight, height)};
  return {std::clamp(up(width, minHeight, height), minWidth, width), minHeight};
}

std::string BitsText(unsigned bits) { return std::to_string(bits) + "bit"; }

} // namespace valtura::linuxcodecs
