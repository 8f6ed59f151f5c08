// Any bytes through the header parser, the thumbnail path and the full decoder. Besides the
// sanitizers' findings, a thumbnail that differs from the scaled full decode is a finding too.

#include "bitmap/Bitmap.h"
#include "bitmap/fuzz/FuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valtura;
  using namespace valtura::fuzz;
  TMemorySource source({data, size});
  const auto header = ParseBmpHeader(source);
  // The usual cell, and one of another shape that also enlarges small pictures.
  const std::int32_t cells[2][2] = {{32, 32}, {static_cast<std::int32_t>(1 + size % 61), static_cast<std::int32_t>(1 + size % 7 * 9)}};
  const auto thumbnail = MakeThumbnail(source, cells[0][0], cells[0][1]);
  const auto other = MakeThumbnail(source, cells[1][0], cells[1][1]);
  Check(thumbnail.Error() == other.Error());
  Check(!thumbnail || header);
  if (!header || static_cast<std::uint64_t>(header->Width) * static_cast<std::uint64_t>(header->Height) > MaxDecodedPixels)
    return 0;
  const auto decoded = DecodeBitmap(source);
  Check(decoded.Error() == thumbnail.Error());
  if (!decoded)
    return 0;
  Check(decoded->Info.Width > 0 && decoded->Info.Height > 0);
  (void)ColourDepthOf(decoded->Info);
  for (int i = 0; i < 2; ++i) {
    const TThumbnail& made = i == 0 ? thumbnail.Value() : other.Value();
    TPixelImage expected = MakeFilledImage(cells[i][0], cells[i][1], WhitePixel);
    DrawScaled(decoded->Image, expected, made.DrawRect);
    Check(made.DrawRect == FitRect(decoded->Info.Width, decoded->Info.Height, cells[i][0], cells[i][1]));
    Check(expected == made.Cell);
  }
  return 0;
}
