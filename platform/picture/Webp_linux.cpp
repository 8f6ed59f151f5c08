// Linux: WebP through libwebp, loaded on first use. Thumbnails and the desktop take its scaled
// decode, which scales while decoding and never holds the whole picture.

#include "platform/picture/CodecSupport_linux.h"

#include <webp/decode.h>

namespace valtura::linuxcodecs {

namespace {

struct TWebpApi : TLibraryFunctions {
  decltype(&WebPGetFeaturesInternal) GetFeatures = nullptr;
  decltype(&WebPInitDecoderConfigInternal) InitDecoderConfig = nullptr;
  decltype(&WebPDecode) Decode = nullptr;
  decltype(&WebPFreeDecBuffer) FreeDecBuffer = nullptr;

  TWebpApi() : TLibraryFunctions{"libwebp.so.7"} {
    Ready = Bind(GetFeatures, "WebPGetFeaturesInternal",
                 InitDecoderConfig, "WebPInitDecoderConfigInternal",
                 Decode, "WebPDecode",
                 FreeDecBuffer, "WebPFreeDecBuffer");
  }
};

const TWebpApi& Api() { return Functions<TWebpApi>(); }

std::error_code FailureOf(VP8StatusCode status) {
  switch (status) {
  case VP8_STATUS_OUT_OF_MEMORY: return TPictureError::TooLarge;
  case VP8_STATUS_NOT_ENOUGH_DATA: return TPictureError::Truncated;
  case VP8_STATUS_BITSTREAM_ERROR: return TPictureError::NotPicture;
  default: return TPictureError::Corrupt;
  }
}

class TWebpCodec final : public TScaledPictureCodec {
public:
  TResult<TPictureFacts> ReadFacts(IByteSource& source) override {
    // The size is in the first chunks; 64 KiB leaves room for any metadata before them.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(source.Length(), 64 * 1024)));
    if (!source.ReadAt(0, head))
      return make_error_code(TPictureError::ReadFailed);
    WebPBitstreamFeatures features{};
    const VP8StatusCode status = Api().GetFeatures(head.data(), head.size(), &features, WEBP_DECODER_ABI_VERSION);
    if (status != VP8_STATUS_OK)
      return FailureOf(status);
    return TPictureFacts{features.width, features.height, true, features.has_alpha ? "32bit" : "24bit"};
  }

  TResult<TPixelImage> DecodeForSize(IByteSource& source, std::int32_t minWidth, std::int32_t minHeight,
                                     const TDecodeLimits& limits) override {
    TResult<TSourceBytes> bytes = ReadWhole(source, limits);
    if (!bytes)
      return bytes.Error();
    const TSourceBytes& data = bytes.Value();
    WebPDecoderConfig config;
    if (!Api().InitDecoderConfig(&config, WEBP_DECODER_ABI_VERSION))
      return make_error_code(TPictureError::NoCodec);
    VP8StatusCode status = Api().GetFeatures(data.data(), data.size(), &config.input, WEBP_DECODER_ABI_VERSION);
    if (status != VP8_STATUS_OK)
      return FailureOf(status);
    // The decoder's own buffers are a few rows; the picture's pixel count bounds the rest.
    if (const std::error_code tooLarge = CheckSize(static_cast<std::uint32_t>(config.input.width),
                                                   static_cast<std::uint32_t>(config.input.height), limits))
      return tooLarge;
    TScaledSize size{config.input.width, config.input.height};
    if (minWidth > 0 && minHeight > 0) {
      size = ScaledCover(config.input.width, config.input.height, minWidth, minHeight);
      if (size.Width != config.input.width || size.Height != config.input.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.Width;
        config.options.scaled_height = size.Height;
      }
    }
    TResult<TPixelImage> image = AllocateImage(size.Width, size.Height);
    if (!image)
      return image.Error();
    TPixelImage& pixels = image.Value();
    // B, G, R, A bytes: a 0xAARRGGBB word on a little-endian machine, written straight into the
    // picture.
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(pixels.Pixels.data());
    config.output.u.RGBA.stride = size.Width * 4;
    config.output.u.RGBA.size = pixels.Pixels.size() * 4;
    status = Api().Decode(data.data(), data.size(), &config);
    Api().FreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
      return FailureOf(status);
    ComposeOver(pixels, limits.Background);
    return image;
  }
};

} // namespace

IPictureCodec* WebpCodec() { return ReadyCodec<TWebpCodec, TWebpApi>(); }

} // namespace valtura::linuxcodecs
