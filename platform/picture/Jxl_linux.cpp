// Linux: JPEG XL through libjxl, loaded on first use. Its soname carries the minor version
// (Debian 12 ships 0.7, Debian 13 a later one); only calls present in all of them are used.
// Debian's builds print their own lines about a damaged file to standard error. The library has no
// call to turn them off, and closing standard error around a decode would also swallow what the
// program's other threads write there meanwhile, so they are left as they are.

#include "platform/picture/CodecSupport_linux.h"

#include <jxl/decode.h>

namespace valtura::linuxcodecs {

namespace {

struct TJxlApi : TLibraryFunctions {
  decltype(&JxlDecoderCreate) Create = nullptr;
  decltype(&JxlDecoderDestroy) Destroy = nullptr;
  decltype(&JxlDecoderSubscribeEvents) SubscribeEvents = nullptr;
  decltype(&JxlDecoderSetInput) SetInput = nullptr;
  decltype(&JxlDecoderCloseInput) CloseInput = nullptr;
  decltype(&JxlDecoderProcessInput) ProcessInput = nullptr;
  decltype(&JxlDecoderGetBasicInfo) GetBasicInfo = nullptr;
  decltype(&JxlDecoderImageOutBufferSize) ImageOutBufferSize = nullptr;
  decltype(&JxlDecoderSetImageOutBuffer) SetImageOutBuffer = nullptr;

  TJxlApi()
      : TLibraryFunctions{"libjxl.so.0.11", "libjxl.so.0.12", "libjxl.so.0.10", "libjxl.so.0.9", "libjxl.so.0.8",
                          "libjxl.so.0.7"} {
    Ready = Bind(Create, "JxlDecoderCreate",
                 Destroy, "JxlDecoderDestroy",
                 SubscribeEvents, "JxlDecoderSubscribeEvents",
                 SetInput, "JxlDecoderSetInput",
                 CloseInput, "JxlDecoderCloseInput",
                 ProcessInput, "JxlDecoderProcessInput",
                 GetBasicInfo, "JxlDecoderGetBasicInfo",
                 ImageOutBufferSize, "JxlDecoderImageOutBufferSize",
                 SetImageOutBuffer, "JxlDecoderSetImageOutBuffer");
  }
};

const TJxlApi& Api() { return Functions<TJxlApi>(); }

struct TDecoderDeleter {
  void operator()(JxlDecoder* decoder) const { Api().Destroy(decoder); }
};
using TDecoder = std::unique_ptr<JxlDecoder, TDecoderDeleter>;

// The size the picture is shown at: orientations 5 to 8 turn it by a quarter.
TScaledSize ShownSize(const JxlBasicInfo& info) {
  const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
  return {static_cast<std::int32_t>(turned ? info.ysize : info.xsize),
          static_cast<std::int32_t>(turned ? info.xsize : info.ysize)};
}

// Runs the decoder over the whole file up to its basic facts (and, with `image`, the first frame's
// pixels as 0xAARRGGBB).
std::error_code Run(const TSourceBytes& data, JxlBasicInfo& info, TResult<TPixelImage>* image,
                    const TDecodeLimits& limits) {
  const TJxlApi& api = Api();
  const TDecoder decoder(api.Create(nullptr));
  if (!decoder)
    return TPictureError::TooLarge;
  int events = JXL_DEC_BASIC_INFO;
  if (image)
    events |= JXL_DEC_FULL_IMAGE;
  if (api.SubscribeEvents(decoder.get(), events) != JXL_DEC_SUCCESS ||
      api.SetInput(decoder.get(), data.data(), data.size()) != JXL_DEC_SUCCESS)
    return TPictureError::Corrupt;
  api.CloseInput(decoder.get());
  // R, G, B, A bytes; swapped to 0xAARRGGBB once decoded.
  const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  for (;;) {
    switch (api.ProcessInput(decoder.get())) {
    case JXL_DEC_BASIC_INFO: {
      if (api.GetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
        return TPictureError::Corrupt;
      if (!image)
        return {};
      if (const std::error_code tooLarge = CheckSize(info.xsize, info.ysize, limits))
        return tooLarge;
      break;
    }
    case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
      const TScaledSize size = ShownSize(info);
      *image = AllocateImage(size.Width, size.Height);
      if (!*image)
        return image->Error();
      std::size_t needed = 0;
      TPixelImage& pixels = image->Value();
      if (api.ImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
          needed != pixels.Pixels.size() * 4 ||
          api.SetImageOutBuffer(decoder.get(), &format, pixels.Pixels.data(), needed) != JXL_DEC_SUCCESS)
        return TPictureError::Corrupt;
      break;
    }
    case JXL_DEC_FULL_IMAGE: {
      // The first frame of an animation is the picture.
      for (std::uint32_t& pixel : image->Value().Pixels)
        pixel = (pixel & 0xFF00FF00u) | (pixel & 0xFF) << 16 | ((pixel >> 16) & 0xFF);
      return {};
    }
    case JXL_DEC_SUCCESS: return image && *image ? std::error_code() : TPictureError::Truncated;
    case JXL_DEC_NEED_MORE_INPUT: return TPictureError::Truncated;
    case JXL_DEC_ERROR: return data.size() < 2 ? TPictureError::Truncated : TPictureError::Corrupt;
    default: break;
    }
  }
}

class TJxlCodec final : public TWholePictureCodec {
public:
  TResult<TPictureFacts> ReadFacts(IByteSource& source) override {
    TResult<TSourceBytes> bytes = ReadWhole(source, TDecodeLimits{});
    if (!bytes)
      return bytes.Error();
    JxlBasicInfo info{};
    if (const std::error_code failure = Run(bytes.Value(), info, nullptr, TDecodeLimits{}))
      return failure;
    const TScaledSize size = ShownSize(info);
    const unsigned channels = info.num_color_channels + (info.alpha_bits > 0 ? 1 : 0);
    return TPictureFacts{size.Width, size.Height, true, BitsText(channels * info.bits_per_sample)};
  }

  TResult<TPixelImage> Decode(IByteSource& source, const TDecodeLimits& limits) override {
    TResult<TSourceBytes> bytes = ReadWhole(source, limits);
    if (!bytes)
      return bytes.Error();
    JxlBasicInfo info{};
    TResult<TPixelImage> image = make_error_code(TPictureError::Truncated);
    if (const std::error_code failure = Run(bytes.Value(), info, &image, limits))
      return failure;
    ComposeOver(image.Value(), limits.Background);
    return image;
  }
};

} // namespace

IPictureCodec* JpegXlCodec() { return ReadyCodec<TJxlCodec, TJxlApi>(); }

} // namespace valtura::linuxcodecs
