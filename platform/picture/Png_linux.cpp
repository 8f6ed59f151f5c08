// Linux: PNG through libpng, loaded on first use. PNG has no cheaper smaller decode: thumbnails
// decode the whole picture and scale it.

#include "platform/picture/CodecSupport_linux.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

namespace valtura::linuxcodecs {

namespace {

struct TPngApi : TLibraryFunctions {
  decltype(&png_create_read_struct) CreateReadStruct = nullptr;
  decltype(&png_create_info_struct) CreateInfoStruct = nullptr;
  decltype(&png_destroy_read_struct) DestroyReadStruct = nullptr;
  decltype(&png_set_read_fn) SetReadFn = nullptr;
  decltype(&png_get_io_ptr) GetIoPtr = nullptr;
  decltype(&png_get_error_ptr) GetErrorPtr = nullptr;
  decltype(&png_error) Error = nullptr;
  decltype(&png_read_info) ReadInfo = nullptr;
  decltype(&png_get_IHDR) GetIhdr = nullptr;
  decltype(&png_get_valid) GetValid = nullptr;
  decltype(&png_set_expand) SetExpand = nullptr;
  decltype(&png_set_strip_16) SetStrip16 = nullptr;
  decltype(&png_set_gray_to_rgb) SetGrayToRgb = nullptr;
  decltype(&png_set_filler) SetFiller = nullptr;
  decltype(&png_set_bgr) SetBgr = nullptr;
  decltype(&png_set_interlace_handling) SetInterlaceHandling = nullptr;
  decltype(&png_read_update_info) ReadUpdateInfo = nullptr;
  decltype(&png_read_row) ReadRow = nullptr;
  decltype(&png_set_user_limits) SetUserLimits = nullptr;
  decltype(&png_set_chunk_malloc_max) SetChunkMallocMax = nullptr;
  decltype(&png_set_chunk_cache_max) SetChunkCacheMax = nullptr;

  TPngApi() : TLibraryFunctions{"libpng16.so.16"} {
    Ready = Bind(CreateReadStruct, "png_create_read_struct",
                 CreateInfoStruct, "png_create_info_struct",
                 DestroyReadStruct, "png_destroy_read_struct",
                 SetReadFn, "png_set_read_fn",
                 GetIoPtr, "png_get_io_ptr",
                 GetErrorPtr, "png_get_error_ptr",
                 Error, "png_error",
                 ReadInfo, "png_read_info",
                 GetIhdr, "png_get_IHDR",
                 GetValid, "png_get_valid",
                 SetExpand, "png_set_expand",
                 SetStrip16, "png_set_strip_16",
                 SetGrayToRgb, "png_set_gray_to_rgb",
                 SetFiller, "png_set_filler",
                 SetBgr, "png_set_bgr",
                 SetInterlaceHandling, "png_set_interlace_handling",
                 ReadUpdateInfo, "png_read_update_info",
                 ReadRow, "png_read_row",
                 SetUserLimits, "png_set_user_limits",
                 SetChunkMallocMax, "png_set_chunk_malloc_max",
                 SetChunkCacheMax, "png_set_chunk_cache_max");
  }
};

const TPngApi& Api() { return Functions<TPngApi>(); }

// Text, colour profiles and the like are of no interest; a chunk of them larger than this, or more
// of them than this, is refused rather than unpacked.
constexpr png_alloc_size_t MaxChunkBytes = 8u << 20;
constexpr png_uint_32 MaxCachedChunks = 1000;

// Everything one decode needs, in one plain struct: between setjmp and the error handler's jump
// back, only this and libpng's frames live, and nothing in them has a destructor to skip.
struct TPngRun {
  std::jmp_buf Jump;
  TPictureError Failure = TPictureError::Corrupt;
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  std::size_t Position = 0;
  bool FactsOnly = false;
  TDecodeLimits Limits;
  png_uint_32 Width = 0, Height = 0;
  int BitDepth = 0, ColourType = 0;
  std::uint32_t* (*Allocate)(void* context, std::int32_t width, std::int32_t height) = nullptr;
  void* AllocateContext = nullptr;
};

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  auto* run = static_cast<TPngRun*>(Api().GetErrorPtr(png));
  std::longjmp(run->Jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t length) {
  auto* run = static_cast<TPngRun*>(Api().GetIoPtr(png));
  if (length > run->Size - run->Position) {
    run->Failure = TPictureError::Truncated;
    Api().Error(png, "truncated");
  }
  std::memcpy(out, run->Data + run->Position, length);
  run->Position += length;
}

// False with run.Failure set when the file cannot be decoded. Free of C++ objects: see TPngRun.
bool Run(TPngRun& run) {
  const TPngApi& api = Api();
  if (run.Size < 8 || std::memcmp(run.Data, "\x89PNG\r\n\x1a\n", 8) != 0) {
    run.Failure = TPictureError::NotPicture;
    return false;
  }
  png_structp png = api.CreateReadStruct(PNG_LIBPNG_VER_STRING, &run, OnError, OnWarning);
  if (!png)
    return false;
  png_infop info = api.CreateInfoStruct(png);
  if (!info) {
    api.DestroyReadStruct(&png, nullptr, nullptr);
    return false;
  }
  // png and info are not changed after setjmp, so their values are defined after the jump.
  if (setjmp(run.Jump)) {
    api.DestroyReadStruct(&png, &info, nullptr);
    return false;
  }
  api.SetReadFn(png, &run, OnRead);
  api.SetUserLimits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  api.SetChunkMallocMax(png, MaxChunkBytes);
  api.SetChunkCacheMax(png, MaxCachedChunks);
  api.ReadInfo(png, info);
  int interlace = 0;
  api.GetIhdr(png, info, &run.Width, &run.Height, &run.BitDepth, &run.ColourType, &interlace, nullptr, nullptr);
  if (run.FactsOnly) {
    api.DestroyReadStruct(&png, &info, nullptr);
    return true;
  }
  if (CheckSize(run.Width, run.Height, run.Limits)) {
    run.Failure = TPictureError::TooLarge;
    std::longjmp(run.Jump, 1);
  }
  // Every kind of pixel to 8-bit B, G, R, A bytes: a 0xAARRGGBB word on a little-endian machine.
  api.SetExpand(png);
  api.SetStrip16(png);
  api.SetGrayToRgb(png);
  api.SetFiller(png, 0xFF, PNG_FILLER_AFTER);
  api.SetBgr(png);
  const int passes = api.SetInterlaceHandling(png);
  api.ReadUpdateInfo(png, info);
  std::uint32_t* pixels = run.Allocate(run.AllocateContext, static_cast<std::int32_t>(run.Width),
                                       static_cast<std::int32_t>(run.Height));
  if (!pixels) {
    run.Failure = TPictureError::TooLarge;
    std::longjmp(run.Jump, 1);
  }
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < run.Height; ++y)
      api.ReadRow(png, reinterpret_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * run.Width), nullptr);
  api.DestroyReadStruct(&png, &info, nullptr);
  return true;
}

// What the file holds: a palette and grey of up to 8 bits are "8bit", otherwise the channels'
// bits ("24bit", "32bit" with alpha, "48bit" for 16 bits per channel).
std::string DepthText(int colourType, int bitDepth) {
  const unsigned depth = bitDepth < 8 ? 8 : static_cast<unsigned>(bitDepth);
  switch (colourType) {
  case PNG_COLOR_TYPE_PALETTE: return "8bit";
  case PNG_COLOR_TYPE_GRAY: return BitsText(depth);
  case PNG_COLOR_TYPE_GRAY_ALPHA: return BitsText(2 * depth);
  case PNG_COLOR_TYPE_RGB: return BitsText(3 * depth);
  default: return BitsText(4 * depth);
  }
}

class TPngCodec final : public TWholePictureCodec {
public:
  TResult<TPictureFacts> ReadFacts(IByteSource& source) override {
    // The header is in the first 33 bytes; libpng reads on to the first pixel data, so the rest is
    // given too (files are read whole in any case).
    TResult<TSourceBytes> bytes = ReadWhole(source, TDecodeLimits{});
    if (!bytes)
      return bytes.Error();
    auto run = std::make_unique<TPngRun>();
    run->Data = bytes.Value().data();
    run->Size = bytes.Value().size();
    run->FactsOnly = true;
    if (!Run(*run))
      return make_error_code(run->Failure);
    return TPictureFacts{static_cast<std::int32_t>(run->Width), static_cast<std::int32_t>(run->Height), true,
                         DepthText(run->ColourType, run->BitDepth)};
  }

  TResult<TPixelImage> Decode(IByteSource& source, const TDecodeLimits& limits) override {
    TResult<TSourceBytes> bytes = ReadWhole(source, limits);
    if (!bytes)
      return bytes.Error();
    TResult<TPixelImage> image = make_error_code(TPictureError::Corrupt);
    auto run = std::make_unique<TPngRun>();
    run->Data = bytes.Value().data();
    run->Size = bytes.Value().size();
    run->Limits = limits;
    run->Allocate = AllocateInto;
    run->AllocateContext = &image;
    if (!Run(*run))
      return make_error_code(run->Failure);
    ComposeOver(image.Value(), limits.Background);
    return image;
  }
};

} // namespace

IPictureCodec* PngCodec() { return ReadyCodec<TPngCodec, TPngApi>(); }

} // namespace valtura::linuxcodecs
