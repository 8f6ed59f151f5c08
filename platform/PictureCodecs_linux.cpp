/*
 * Maps each picture format to its linuxcodecs codec. Bitmap gets nullptr here, and so does any
 * value outside the listed cases.
 */
#include "picture/Picture.h"
#include "platform/picture/CodecSupport_linux.h"

namespace valtura {

IPictureCodec* PlatformCodec(TPictureFormat format) {
  switch (format) {
  case TPictureFormat::Bitmap: return nullptr;
  case TPictureFormat::Png: return linuxcodecs::PngCodec();
  case TPictureFormat::Jpeg: return linuxcodecs::JpegCodec();
  case TPictureFormat::Webp: return linuxcodecs::WebpCodec();
  case TPictureFormat::JpegXl: return linuxcodecs::JpegXlCodec();
  case TPictureFormat::Svg: return linuxcodecs::SvgCodec();
  }
  return nullptr;
}

} // namespace valtura
