// Any bytes through the PNG and JPEG header readers and the JPEG's walk to its end. Besides the sanitizers' findings, facts that
// no picture can have, or a verdict that changes with bytes the reader has no need of, are
// findings too.

#include "bitmap/fuzz/FuzzCheck.h"
#include "picture/PictureHeader.h"

#include <cstdint>
#include <vector>

namespace {

using valtura::fuzz::Check;

void CheckFacts(const valtura::TResult<valtura::TPictureFacts>& facts) {
  if (!facts)
    return;
  const valtura::TPictureFacts& value = facts.Value();
  Check(value.Width > 0 && value.Height > 0 && value.HasSize);
  Check(value.DepthText == "8bit" || value.DepthText == "16bit" || value.DepthText == "24bit" ||
        value.DepthText == "32bit" || value.DepthText == "48bit" || value.DepthText == "64bit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valtura;
  TMemorySource source({data, size});
  const TResult<TPictureFacts> png = ReadPngHeader(source);
  const TResult<TPictureFacts> jpeg = ReadJpegHeader(source);
  CheckFacts(png);
  CheckFacts(jpeg);
  // Whatever follows the headers cannot change what they say.
  std::vector<std::uint8_t> longer(data, data + size);
  longer.push_back(0xFF);
  TMemorySource longerSource(longer);
  if (png) {
    const TResult<TPictureFacts> again = ReadPngHeader(longerSource);
    Check(again && again.Value().Width == png.Value().Width && again.Value().DepthText == png.Value().DepthText);
  }
  if (jpeg) {
    const TResult<TPictureFacts> again = ReadJpegHeader(longerSource);
    Check(again && again.Value().Width == jpeg.Value().Width && again.Value().Height == jpeg.Value().Height);
  }
  // A JPEG that reaches its end marker still does with bytes after it.
  if (!CheckJpegComplete(source))
    Check(!CheckJpegComplete(longerSource));
  return 0;
}
