// Linux: JPEG through libjpeg-turbo, loaded on first use. Thumbnails and the desktop take the
// DCT's scaled decode: a 3840x2160 picture for a 1920x1080 screen is decoded at half size, for a
// thumbnail cell at an eighth, which saves most of the work.

#include "platform/picture/CodecSupport_linux.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <bit>

#include <jerror.h>
#include <jpeglib.h>

namespace valtura::linuxcodecs {

namespace {

static_assert(std::endian::native == std::endian::little, "the pixel layout assumes a little-endian machine");

struct TJpegApi : TLibraryFunctions {
  decltype(&jpeg_std_error) StdError = nullptr;
  decltype(&jpeg_CreateDecompress) CreateDecompress = nullptr;
  decltype(&jpeg_destroy_decompress) DestroyDecompress = nullptr;
  decltype(&jpeg_mem_src) MemSrc = nullptr;
  decltype(&jpeg_read_header) ReadHeader = nullptr;
  decltype(&jpeg_calc_output_dimensions) CalcOutputDimensions = nullptr;
  decltype(&jpeg_start_decompress) StartDecompress = nullptr;
  decltype(&jpeg_read_scanlines) ReadScanlines = nullptr;
  decltype(&jpeg_abort_decompress) AbortDecompress = nullptr;

  TJpegApi() : TLibraryFunctions{"libjpeg.so.62"} {
    Ready = Bind(StdError, "jpeg_std_error",
                 CreateDecompress, "jpeg_CreateDecompress",
                 DestroyDecompress, "jpeg_destroy_decompress",
                 MemSrc, "jpeg_mem_src",
                 ReadHeader, "jpeg_read_header",
                 CalcOutputDimensions, "jpeg_calc_output_dimensions",
                 StartDecompress, "jpeg_start_decompress",
                 ReadScanlines, "jpeg_read_scanlines",
                 AbortDecompress, "jpeg_abort_decompress");
  }
};

const TJpegApi& Api() { return Functions<TJpegApi>(); }

// A progressive file can hold any number of scans, each a pass over the whole picture: beyond
// this many the file is hostile (a few hundred bytes could otherwise cost minutes).
constexpr int MaxScans = 500;

// Everything one decode needs, kept in one plain struct: between setjmp and the jump back from the
// library's error handler, only this and the library's own frames live, and nothing in them has a
// destructor to skip.
struct TJpegRun {
  jpeg_decompress_struct Info;
  jpeg_error_mgr Errors;
  jpeg_progress_mgr Progress;
  std::jmp_buf Jump;
  TPictureError Failure = TPictureError::Corrupt;
  // In: the bytes, the smallest wanted size (0 for the whole picture), whether only the facts
  // are wanted, and the limits. Out: the facts and the output size.
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  std::int32_t MinWidth = 0, MinHeight = 0;
  bool FactsOnly = false;
  TDecodeLimits Limits;
  std::int32_t Width = 0, Height = 0, OutWidth = 0, OutHeight = 0;
  int Components = 0;
  bool Cmyk = false;
  // Where the rows go: given by Allocate, which the caller supplies (a plain function, so no
  // C++ object of this frame is ever jumped over).
  std::uint32_t* (*Allocate)(void* context, std::int32_t width, std::int32_t height) = nullptr;
  void* AllocateContext = nullptr;
  std::uint8_t* CmykRow = nullptr;
};

TJpegRun& RunOf(j_common_ptr info) {
  return *reinterpret_cast<TJpegRun*>(reinterpret_cast<char*>(info) - offsetof(TJpegRun, Info));
}

[[noreturn]] void ErrorExit(j_common_ptr info) {
  TJpegRun& run = RunOf(info);
  run.Failure = info->err->msg_code == JERR_OUT_OF_MEMORY ? TPictureError::TooLarge : TPictureError::Corrupt;
  std::longjmp(run.Jump, 1);
}

void EmitMessage(j_common_ptr info, int level) {
  // A file that ends early is decoded by the library as grey: here it is an error. Other
  // warnings (stray bytes between markers and the like) are common in cameras' files and harmless.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    RunOf(info).Failure = TPictureError::Truncated;
    std::longjmp(RunOf(info).Jump, 1);
  }
}

void OutputMessage(j_common_ptr) {}

void ProgressMonitor(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > MaxScans) {
    RunOf(info).Failure = TPictureError::Corrupt;
    std::longjmp(RunOf(info).Jump, 1);
  }
}

// Adobe's CMYK files store the inks inverted, so a channel times the key is the colour.
void CmykToPixels(const std::uint8_t* cmyk, std::uint32_t* out, std::int32_t width) {
  for (std::int32_t x = 0; x < width; ++x, cmyk += 4) {
    const std::uint32_t k = cmyk[3];
    const auto ink = [k](std::uint32_t c) { return (c * k + 127) / 255; };
    out[x] = 0xFF000000u | ink(cmyk[0]) << 16 | ink(cmyk[1]) << 8 | ink(cmyk[2]);
  }
}

// False with run.Failure set when the file cannot be decoded. Free of C++ objects: see TJpegRun.
bool Run(TJpegRun& run) {
  const TJpegApi& api = Api();
  run.Info.err = api.StdError(&run.Errors);
  run.Errors.error_exit = ErrorExit;
  run.Errors.emit_message = EmitMessage;
  run.Errors.output_message = OutputMessage;
  if (setjmp(run.Jump)) {
    api.DestroyDecompress(&run.Info);
    std::free(run.CmykRow);
    run.CmykRow = nullptr;
    return false;
  }
  api.CreateDecompress(&run.Info, JPEG_LIB_VERSION, sizeof(run.Info));
  // The library's own allocations (a progressive file's coefficients are a whole picture's
  // worth) stay within the budget; beyond it the library reports running out of memory.
  run.Info.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(run.Limits.MaxBytes, 0x7FFFFFFF));
  run.Progress.progress_monitor = ProgressMonitor;
  run.Info.progress = &run.Progress;
  api.MemSrc(&run.Info, run.Data, static_cast<unsigned long>(run.Size));
  if (api.ReadHeader(&run.Info, TRUE) != JPEG_HEADER_OK) {
    run.Failure = TPictureError::Truncated;
    std::longjmp(run.Jump, 1);
  }
  run.Width = static_cast<std::int32_t>(run.Info.image_width);
  run.Height = static_cast<std::int32_t>(run.Info.image_height);
  run.Components = run.Info.num_components;
  run.Cmyk = run.Info.jpeg_color_space == JCS_CMYK || run.Info.jpeg_color_space == JCS_YCCK;
  if (run.FactsOnly) {
    api.DestroyDecompress(&run.Info);
    return true;
  }
  if (CheckSize(run.Info.image_width, run.Info.image_height, run.Limits)) {
    run.Failure = TPictureError::TooLarge;
    std::longjmp(run.Jump, 1);
  }
  // The smallest of the scales 1/8 .. 8/8 that still gives at least the wanted size.
  unsigned numerator = 8;
  if (run.MinWidth > 0 && run.MinHeight > 0)
    for (unsigned n = 1; n < 8; ++n)
      if ((static_cast<std::uint64_t>(run.Width) * n + 7) / 8 >= static_cast<std::uint64_t>(run.MinWidth) &&
          (static_cast<std::uint64_t>(run.Height) * n + 7) / 8 >= static_cast<std::uint64_t>(run.MinHeight)) {
        numerator = n;
        break;
      }
  run.Info.scale_num = numerator;
  run.Info.scale_denom = 8;
  run.Info.out_color_space = run.Cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  run.Info.dct_method = JDCT_ISLOW;
  // A reduced decode is a thumbnail or a picture scaled down further afterwards: the chroma's
  // smooth upsampling and a progressive file's smoothing of its first coarse scans would be lost in
  // that scaling, and each costs a pass over every row.
  if (numerator < 8) {
    run.Info.do_fancy_upsampling = FALSE;
    run.Info.do_block_smoothing = FALSE;
  }
  api.CalcOutputDimensions(&run.Info);
  run.OutWidth = static_cast<std::int32_t>(run.Info.output_width);
  run.OutHeight = static_cast<std::int32_t>(run.Info.output_height);
  std::uint32_t* pixels = run.Allocate(run.AllocateContext, run.OutWidth, run.OutHeight);
  if (!pixels) {
    run.Failure = TPictureError::TooLarge;
    std::longjmp(run.Jump, 1);
  }
  if (run.Cmyk) {
    run.CmykRow = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(run.OutWidth) * 4));
    if (!run.CmykRow) {
      run.Failure = TPictureError::TooLarge;
      std::longjmp(run.Jump, 1);
    }
  }
  api.StartDecompress(&run.Info);
  while (run.Info.output_scanline < run.Info.output_height) {
    std::uint32_t* row = pixels + static_cast<std::size_t>(run.Info.output_scanline) * static_cast<std::size_t>(run.OutWidth);
    JSAMPROW target = run.Cmyk ? run.CmykRow : reinterpret_cast<JSAMPROW>(row);
    if (api.ReadScanlines(&run.Info, &target, 1) != 1) {
      run.Failure = TPictureError::Truncated;
      std::longjmp(run.Jump, 1);
    }
    if (run.Cmyk)
      CmykToPixels(run.CmykRow, row, run.OutWidth);
  }
  // The rest of the file (markers after the last scan) is of no interest.
  api.AbortDecompress(&run.Info);
  api.DestroyDecompress(&run.Info);
  std::free(run.CmykRow);
  run.CmykRow = nullptr;
  return true;
}

TResult<TPictureFacts> FactsOf(const TSourceBytes& bytes) {
  auto run = std::make_unique<TJpegRun>();
  run->Data = bytes.data();
  run->Size = bytes.size();
  run->FactsOnly = true;
  if (!Run(*run))
    return make_error_code(run->Failure);
  // Grey is one channel of 8 bits; CMYK four.
  return TPictureFacts{run->Width, run->Height, true, BitsText(8 * static_cast<unsigned>(run->Components))};
}

class TJpegCodec final : public TScaledPictureCodec {
public:
  TResult<TPictureFacts> ReadFacts(IByteSource& source) override {
    // The frame header follows the metadata, which seldom fills the file's first 64 KiB: a file's
    // head is read first, and the whole only when its header lies further on.
    constexpr std::uint64_t HeadBytes = 64 * 1024;
    if (source.Length() > HeadBytes && !dynamic_cast<const TMemorySource*>(&source)) {
      std::vector<std::uint8_t> head(HeadBytes);
      if (!source.ReadAt(0, head))
        return make_error_code(TPictureError::ReadFailed);
      TResult<TPictureFacts> facts = FactsOf(TSourceBytes(std::move(head)));
      if (facts || facts.Error() != TPictureError::Truncated)
        return facts;
    }
    TResult<TSourceBytes> bytes = ReadWhole(source, TDecodeLimits{});
    if (!bytes)
      return bytes.Error();
    return FactsOf(bytes.Value());
  }

  TResult<TPixelImage> DecodeForSize(IByteSource& source, std::int32_t minWidth, std::int32_t minHeight,
                                     const TDecodeLimits& limits) override {
    TResult<TSourceBytes> bytes = ReadWhole(source, limits);
    if (!bytes)
      return bytes.Error();
    TResult<TPixelImage> image = make_error_code(TPictureError::Corrupt);
    auto run = std::make_unique<TJpegRun>();
    run->Data = bytes.Value().data();
    run->Size = bytes.Value().size();
    run->MinWidth = minWidth;
    run->MinHeight = minHeight;
    run->Limits = limits;
    run->Allocate = AllocateInto;
    run->AllocateContext = &image;
    if (!Run(*run))
      return make_error_code(run->Failure);
    return image;
  }
};

} // namespace

IPictureCodec* JpegCodec() { return ReadyCodec<TJpegCodec, TJpegApi>(); }

} // namespace valtura::linuxcodecs
