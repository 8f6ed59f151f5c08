#include "picture/Picture.h"

namespace valtura {

// No decoder of a further format yet: their pictures are skipped like undecodable bitmaps.
IPictureCodec* PlatformCodec(TPictureFormat) { return nullptr; }

} // namespace valtura
