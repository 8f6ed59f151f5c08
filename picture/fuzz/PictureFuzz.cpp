// Any bytes through one further format's codec: facts, thumbnail and whole decode. Besides the
// sanitizers' findings, a decode that disagrees with the facts, or a pixel that is not opaque, is a
// finding too. PICTURE_FORMAT names the format (a TPictureFormat member).

#include "bitmap/fuzz/FuzzCheck.h"
#include "picture/Picture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valtura;
  using namespace valtura::fuzz;
  constexpr TPictureFormat Format = TPictureFormat::PICTURE_FORMAT;
  TMemorySource source({data, size});
  const TResult<TPictureFacts> facts = ReadPictureFacts(source, Format);
  const TResult<TPictureThumbnail> thumbnail = MakePictureThumbnail(source, Format, 32, 32);
  if (thumbnail) {
    Check(facts.operator bool());
    Check(thumbnail.Value().Cell.Width == 32 && thumbnail.Value().Cell.Height == 32);
    for (const std::uint32_t pixel : thumbnail.Value().Cell.Pixels)
      Check(pixel >> 24 == 0xFF);
  }
  if (!facts || !facts.Value().HasSize)
    return 0;
  TDecodeLimits limits;
  limits.MaxPixels = MaxDecodedPixels;
  limits.Background = 0xFF123456u;
  const TResult<TPixelImage> image = PlatformCodec(Format)->Decode(source, limits);
  if (!image)
    return 0;
  Check(static_cast<std::uint64_t>(image.Value().Width) * static_cast<std::uint64_t>(image.Value().Height) <=
        MaxDecodedPixels);
  Check(image.Value().Width == facts.Value().Width && image.Value().Height == facts.Value().Height);
  Check(image.Value().Pixels.size() ==
        static_cast<std::size_t>(image.Value().Width) * static_cast<std::size_t>(image.Value().Height));
  for (const std::uint32_t pixel : image.Value().Pixels)
    Check(pixel >> 24 == 0xFF);
  return 0;
}
