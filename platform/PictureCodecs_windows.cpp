// The further picture formats through the Windows Imaging Component: PNG and JPEG on every
// Windows, WebP and JPEG XL where their codecs are installed, SVG never (it has no decoder there).
//
// COM: every call of a codec initialises COM on the calling thread (CoInitializeEx, multithreaded
// apartment) and uninitialises it before it returns, so no caller needs to know about COM; the
// thumbnail reader's own thread may call at any time. A thread that already lives in a
// single-threaded apartment (a window's thread) keeps it: the imaging factory works in either kind,
// and that thread's own initialisation is left alone. A thread that decodes many pictures may
// initialise COM itself for its whole life; the codec's calls then only count COM's use up and
// down, and the imaging library stays loaded between pictures.
//
// The imaging library (windowscodecs.dll) is created through COM, not linked: programs that show
// no picture of these formats never load it.

#include "picture/Picture.h"
#include "picture/PictureHeader.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace valtura {

namespace {

// Not in MinGW-w64's headers: the container of JPEG XL (the codec from the Microsoft Store) and the
// interface through which a decoder decodes straight at a smaller size (the JPEG decoder's DCT
// scaling), declared as the Windows SDK declares them.
constexpr GUID ContainerFormatJpegXl = {0xfec14e3f, 0x427a, 0x4736, {0xaa, 0xe6, 0x27, 0xed, 0x84, 0xf6, 0x93, 0x22}};
constexpr GUID IidBitmapSourceTransform = {0x3b16811b, 0x6a43, 0x4ec9, {0xb7, 0x13, 0x3d, 0x5a, 0x0c, 0x13, 0xb9, 0x40}};

struct IWICBitmapSourceTransform : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                               WICPixelFormatGUID* format, WICBitmapTransformOptions transform,
                                               UINT stride, UINT bufferSize, BYTE* buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
  virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) = 0;
};

// One reference to a COM object, released when it goes.
template <class T>
class TComRef {
public:
  TComRef() = default;
  explicit TComRef(T* adopted) : Object(adopted) {}
  TComRef(const TComRef&) = delete;
  TComRef& operator=(const TComRef&) = delete;
  ~TComRef() { Reset(); }

  T* operator->() const { return Object; }
  T* Get() const { return Object; }
  explicit operator bool() const { return Object != nullptr; }
  // Where a call stores a new reference; the one held so far is released first.
  T** Put() {
    Reset();
    return &Object;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Reset() noexcept {
    if (Object)
      Object->Release();
    Object = nullptr;
  }

private:
  T* Object = nullptr;
};

// COM on the calling thread for the life of this object. RPC_E_CHANGED_MODE: the thread is in a
// single-threaded apartment already; it is used as it is and not uninitialised here.
class TComScope {
public:
  TComScope() : Result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;
  ~TComScope() {
    if (SUCCEEDED(Result))
      CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(Result) || Result == RPC_E_CHANGED_MODE; }

private:
  HRESULT Result;
};

// The bytes of an IByteSource as the read-only stream the decoders read. It notes what went wrong
// underneath the decoder, which reports only that it failed: a read of the source that failed, or
// a read that wanted more than the file holds.
class TSourceStream final : public IStream {
public:
  explicit TSourceStream(IByteSource& source) : Source(&source), Size(source.Length()) {}
  TSourceStream(const TSourceStream&) = delete;
  TSourceStream& operator=(const TSourceStream&) = delete;

  // A decoder could keep its reference beyond the call that made the stream; from here on the
  // stream reads nothing, so it never touches a source that is gone.
  void Detach() { Source = nullptr; }
  bool ReadFailed() const { return SourceFailed; }
  bool ReadPastEnd() const { return PastEnd; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out)
      return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
      *out = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --References;
    if (left == 0)
      delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* done) override {
    if (done)
      *done = 0;
    if (!buffer)
      return STG_E_INVALIDPOINTER;
    const std::uint64_t left = Position < Size ? Size - Position : 0;
    const ULONG wanted = static_cast<ULONG>(std::min<std::uint64_t>(count, left));
    if (wanted < count)
      PastEnd = true;
    if (wanted > 0) {
      if (!Source || !Source->ReadAt(Position, {static_cast<std::uint8_t*>(buffer), wanted})) {
        SourceFailed = true;
        return STG_E_READFAULT;
      }
      Position += wanted;
    }
    if (done)
      *done = wanted;
    return wanted == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::uint64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = Position; break;
    case STREAM_SEEK_END: base = Size; break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // A position before the start is refused; one beyond the end is allowed, as for any stream,
    // and reads nothing there.
    const std::int64_t offset = move.QuadPart;
    std::uint64_t target = 0;
    if (offset < 0) {
      const std::uint64_t back = 0 - static_cast<std::uint64_t>(offset);
      if (back > base)
        return STG_E_INVALIDFUNCTION;
      target = base - back;
    } else {
      if (static_cast<std::uint64_t>(offset) > std::numeric_limits<std::uint64_t>::max() - base)
        return STG_E_INVALIDFUNCTION;
      target = base + static_cast<std::uint64_t>(offset);
    }
    Position = target;
    if (newPosition)
      newPosition->QuadPart = Position;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat)
      return STG_E_INVALIDPOINTER;
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = Size;
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (out)
      *out = nullptr;
    return E_NOTIMPL;
  }

private:
  ~TSourceStream() = default;

  IByteSource* Source;
  const std::uint64_t Size;
  std::uint64_t Position = 0;
  std::atomic<ULONG> References{1};
  bool SourceFailed = false;
  bool PastEnd = false;
};

// Whether the file starts as every file of `format` does. Checked before the system's decoder sees
// the file, so that a file of another format is reported as such whatever that decoder says of it.
std::error_code CheckSignature(IByteSource& source, TPictureFormat format) {
  using namespace std::string_view_literals;
  std::array<std::uint8_t, 12> head{};
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(source.Length(), head.size()));
  if (length == 0)
    return TPictureError::Truncated;
  if (!source.ReadAt(0, {head.data(), length}))
    return TPictureError::ReadFailed;
  const auto at = [&](std::size_t offset, std::string_view bytes) {
    return offset + bytes.size() <= length && std::memcmp(head.data() + offset, bytes.data(), bytes.size()) == 0;
  };
  bool matches = false;
  switch (format) {
  case TPictureFormat::Png: matches = at(0, "\x89PNG\r\n\x1A\n"sv); break;
  case TPictureFormat::Jpeg: matches = at(0, "\xFF\xD8\xFF"sv); break;
  case TPictureFormat::Webp: matches = at(0, "RIFF"sv) && at(8, "WEBP"sv); break;
  // A bare code stream, or the ISO box container.
  case TPictureFormat::JpegXl: matches = at(0, "\xFF\x0A"sv) || at(0, "\0\0\0\x0CJXL \r\n\x87\n"sv); break;
  case TPictureFormat::Bitmap:
  case TPictureFormat::Svg: break;
  }
  return matches ? std::error_code() : make_error_code(TPictureError::NotPicture);
}

const GUID* ContainerOf(TPictureFormat format) {
  switch (format) {
  case TPictureFormat::Png: return &GUID_ContainerFormatPng;
  case TPictureFormat::Jpeg: return &GUID_ContainerFormatJpeg;
  case TPictureFormat::Webp: return &GUID_ContainerFormatWebp;
  case TPictureFormat::JpegXl: return &ContainerFormatJpegXl;
  default: return nullptr;
  }
}

// The depth column for the pixels a frame holds, counted as for the files whose headers are read
// here: a palette and grey of up to 8 bits are "8bit", otherwise the bits of all channels
// ("32bit" for colour with alpha); formats that only pad a pixel (32bppBGR) count the bits used.
std::string DepthTextOf(IWICImagingFactory& factory, const WICPixelFormatGUID& format) {
  struct TDepth {
    const GUID* Format;
    const char* Text;
  };
  static const std::array<TDepth, 22> Depths{{
      {&GUID_WICPixelFormatBlackWhite, "8bit"},    {&GUID_WICPixelFormat1bppIndexed, "8bit"},
      {&GUID_WICPixelFormat2bppGray, "8bit"},      {&GUID_WICPixelFormat2bppIndexed, "8bit"},
      {&GUID_WICPixelFormat4bppGray, "8bit"},      {&GUID_WICPixelFormat4bppIndexed, "8bit"},
      {&GUID_WICPixelFormat8bppGray, "8bit"},      {&GUID_WICPixelFormat8bppIndexed, "8bit"},
      {&GUID_WICPixelFormat16bppGray, "16bit"},    {&GUID_WICPixelFormat24bppBGR, "24bit"},
      {&GUID_WICPixelFormat24bppRGB, "24bit"},     {&GUID_WICPixelFormat32bppBGR, "24bit"},
      {&GUID_WICPixelFormat32bppRGB, "24bit"},     {&GUID_WICPixelFormat32bppBGRA, "32bit"},
      {&GUID_WICPixelFormat32bppRGBA, "32bit"},    {&GUID_WICPixelFormat32bppPBGRA, "32bit"},
      {&GUID_WICPixelFormat32bppPRGBA, "32bit"},   {&GUID_WICPixelFormat32bppCMYK, "32bit"},
      {&GUID_WICPixelFormat48bppRGB, "48bit"},     {&GUID_WICPixelFormat48bppBGR, "48bit"},
      {&GUID_WICPixelFormat64bppRGBA, "64bit"},    {&GUID_WICPixelFormat64bppBGRA, "64bit"},
  }};
  for (const TDepth& depth : Depths)
    if (IsEqualGUID(*depth.Format, format))
      return depth.Text;
  // Any other layout a codec may report: its bits per pixel, as the system describes it.
  TComRef<IWICComponentInfo> info;
  TComRef<IWICPixelFormatInfo> pixelInfo;
  UINT bits = 0;
  if (SUCCEEDED(factory.CreateComponentInfo(format, info.Put())) &&
      SUCCEEDED(info->QueryInterface(IID_IWICPixelFormatInfo, pixelInfo.PutVoid())) &&
      SUCCEEDED(pixelInfo->GetBitsPerPixel(&bits)) && bits > 0)
    return std::to_string(bits) + "bit";
  return "andere";
}

// 0xAARRGGBB pixels made opaque over `background`, each channel rounded to the nearest.
void ComposeOver(std::vector<std::uint32_t>& pixels, std::uint32_t background) {
  for (std::uint32_t& pixel : pixels) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0xFF)
      continue;
    std::uint32_t composed = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t colour = (pixel >> shift) & 0xFF;
      const std::uint32_t under = (background >> shift) & 0xFF;
      composed |= ((colour * alpha + under * (0xFF - alpha) + 127) / 255) << shift;
    }
    pixel = composed;
  }
}

// Whether a picture of width x height may be decoded under `limits`, whatever size it is decoded
// at: its pixels, and the bytes of the result beside the decoder's own copy of the frame (a decoder
// that decodes a whole frame at once holds it in its own layout: up to 8 bytes a pixel, 16 bits a
// channel with alpha). The result must also fit the 32-bit sizes of the imaging component's calls.
std::error_code CheckLimits(std::uint64_t width, std::uint64_t height, const TDecodeLimits& limits) {
  const std::uint64_t pixels = width * height;  // both below 2^31: no overflow
  if (pixels > limits.MaxPixels || pixels * 4 > UINT_MAX || pixels * (4 + 8) > limits.MaxBytes)
    return TPictureError::TooLarge;
  return {};
}

// The facts of the formats whose headers are read here, before the system's decoder sees the
// file; nullopt for the others.
std::optional<TResult<TPictureFacts>> OwnHeaderFacts(IByteSource& source, TPictureFormat format) {
  switch (format) {
  case TPictureFormat::Png: return ReadPngHeader(source);
  case TPictureFormat::Jpeg: return ReadJpegHeader(source);
  default: return std::nullopt;
  }
}

// One picture opened through the imaging component: its stream, decoder and first frame.
class TWicPicture {
public:
  explicit TWicPicture(IByteSource& source) : Source(source), Stream(new TSourceStream(source)) {}
  TWicPicture(const TWicPicture&) = delete;
  TWicPicture& operator=(const TWicPicture&) = delete;
  ~TWicPicture() {
    Frame.Reset();
    Decoder.Reset();
    Stream->Detach();
  }

  // Opens the picture as `format`; reads its headers only.
  std::error_code Open(TPictureFormat format) {
    if (const std::error_code refused = CheckSignature(Source, format))
      return refused;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      Factory.PutVoid());
    if (FAILED(result))
      return TPictureError::NoCodec;
    result = Factory->CreateDecoder(*ContainerOf(format), nullptr, Decoder.Put());
    if (FAILED(result))
      return result == WINCODEC_ERR_COMPONENTNOTFOUND ? TPictureError::NoCodec : Failure(result);
    if (FAILED(result = Decoder->Initialize(Stream.Get(), WICDecodeMetadataCacheOnDemand)))
      return Failure(result);
    UINT frames = 0;
    if (FAILED(result = Decoder->GetFrameCount(&frames)))
      return Failure(result);
    if (frames == 0)
      return TPictureError::Corrupt;
    if (FAILED(result = Decoder->GetFrame(0, Frame.Put())))
      return Failure(result);
    UINT width = 0, height = 0;
    if (FAILED(result = Frame->GetSize(&width, &height)) || FAILED(result = Frame->GetPixelFormat(&PixelFormat)))
      return Failure(result);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
      return TPictureError::Corrupt;
    Width = static_cast<std::int32_t>(width);
    Height = static_cast<std::int32_t>(height);
    return {};
  }

  std::int32_t FrameWidth() const { return Width; }
  std::int32_t FrameHeight() const { return Height; }
  TPictureFacts Facts() const { return {Width, Height, true, DepthTextOf(*Factory.Get(), PixelFormat)}; }

  // What a failed call of the imaging component means, from what the stream saw beneath it. The
  // file's signature was checked already, so a decoder that calls the data no picture of its
  // format (as some say of any damage) has found it damaged.
  std::error_code Failure(HRESULT result) const {
    if (Stream->ReadFailed())
      return TPictureError::ReadFailed;
    if (result == WINCODEC_ERR_COMPONENTNOTFOUND)
      return TPictureError::NoCodec;
    // The decoder's own sums of sizes overflowed, or its buffers could not be had.
    if (result == E_OUTOFMEMORY || result == HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW))
      return TPictureError::TooLarge;
    return Stream->ReadPastEnd() ? TPictureError::Truncated : TPictureError::Corrupt;
  }

  // The whole frame, converted to 32 bits with alpha and made opaque over limits.Background.
  TResult<TPixelImage> DecodeWhole(const TDecodeLimits& limits) {
    TComRef<IWICFormatConverter> converter;
    HRESULT result = Factory->CreateFormatConverter(converter.Put());
    if (FAILED(result))
      return Failure(result);
    result = converter->Initialize(Frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    if (FAILED(result))
      return Failure(result);
    TPixelImage image{Width, Height, {}};
    image.Pixels.resize(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    const UINT stride = static_cast<UINT>(Width) * 4;
    result = converter->CopyPixels(nullptr, stride, static_cast<UINT>(image.Pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(image.Pixels.data()));
    if (FAILED(result))
      return Failure(result);
    ComposeOver(image.Pixels, limits.Background);
    return image;
  }

  // The frame decoded straight at a smaller size of at least minWidth x minHeight, where its
  // decoder can (JPEG's DCT scaling: an eighth, a quarter or half of each side, rounded up).
  // nullopt where it cannot, or where no such size is smaller than the whole.
  std::optional<TResult<TPixelImage>> DecodeScaled(std::int32_t minWidth, std::int32_t minHeight,
                                                   const TDecodeLimits& limits) {
    TComRef<IWICBitmapSourceTransform> transform;
    if (FAILED(Frame->QueryInterface(IidBitmapSourceTransform, transform.PutVoid())) || !transform)
      return std::nullopt;
    BOOL supported = FALSE;
    if (FAILED(transform->DoesSupportTransform(WICBitmapTransformRotate0, &supported)) || !supported)
      return std::nullopt;
    for (const std::int32_t denominator : {8, 4, 2}) {
      UINT width = static_cast<UINT>((Width + denominator - 1) / denominator);
      UINT height = static_cast<UINT>((Height + denominator - 1) / denominator);
      if (width < static_cast<UINT>(minWidth) || height < static_cast<UINT>(minHeight))
        continue;
      if (FAILED(transform->GetClosestSize(&width, &height)))
        return std::nullopt;
      // The decoder's nearest size must still be large enough, and smaller than the whole.
      const UINT wholeWidth = static_cast<UINT>(Width);
      const UINT wholeHeight = static_cast<UINT>(Height);
      if (width < static_cast<UINT>(minWidth) || height < static_cast<UINT>(minHeight) || width > wholeWidth ||
          height > wholeHeight || (width == wholeWidth && height == wholeHeight))
        continue;
      WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
      if (FAILED(transform->GetClosestPixelFormat(&format)))
        return std::nullopt;
      const bool withAlpha = IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA);
      const bool padded = IsEqualGUID(format, GUID_WICPixelFormat32bppBGR);
      const bool packed = IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
      if (!withAlpha && !padded && !packed)
        return std::nullopt;
      return CopyTransformed(*transform.Get(), width, height, format, limits);
    }
    return std::nullopt;
  }

private:
  TResult<TPixelImage> CopyTransformed(IWICBitmapSourceTransform& transform, UINT width, UINT height,
                                       WICPixelFormatGUID format, const TDecodeLimits& limits) {
    TPixelImage image{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), {}};
    const std::size_t count = std::size_t{width} * height;
    image.Pixels.resize(count);
    HRESULT result = S_OK;
    if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
      const UINT stride = (width * 3 + 3) & ~3u;
      std::vector<BYTE> rows(std::size_t{stride} * height);
      result = transform.CopyPixels(nullptr, width, height, &format, WICBitmapTransformRotate0, stride,
                                    static_cast<UINT>(rows.size()), rows.data());
      for (std::size_t y = 0; SUCCEEDED(result) && y < height; ++y) {
        const BYTE* row = rows.data() + y * stride;
        for (std::size_t x = 0; x < width; ++x, row += 3)
          image.Pixels[y * width + x] = 0xFF000000u | std::uint32_t{row[2]} << 16 | std::uint32_t{row[1]} << 8 | row[0];
      }
    } else {
      result = transform.CopyPixels(nullptr, width, height, &format, WICBitmapTransformRotate0, width * 4,
                                    static_cast<UINT>(count * 4), reinterpret_cast<BYTE*>(image.Pixels.data()));
      if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGR))
        for (std::uint32_t& pixel : image.Pixels)
          pixel |= 0xFF000000u;
    }
    if (FAILED(result))
      return Failure(result);
    ComposeOver(image.Pixels, limits.Background);
    return image;
  }

  IByteSource& Source;
  // Released by its own count; the reference made here is this object's.
  TComRef<TSourceStream> Stream;
  TComRef<IWICImagingFactory> Factory;
  TComRef<IWICBitmapDecoder> Decoder;
  TComRef<IWICBitmapFrameDecode> Frame;
  WICPixelFormatGUID PixelFormat{};
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

class TWicCodec final : public IPictureCodec {
public:
  explicit TWicCodec(TPictureFormat format) : Format(format) {}

  TResult<TPictureFacts> ReadFacts(IByteSource& source) override {
    if (auto header = OwnHeaderFacts(source, Format))
      return std::move(*header);
    return Guarded<TPictureFacts>([&](TWicPicture& picture) -> TResult<TPictureFacts> {
      if (const std::error_code failed = picture.Open(Format))
        return failed;
      return picture.Facts();
    }, source);
  }

  TResult<TPixelImage> Decode(IByteSource& source, const TDecodeLimits& limits) override {
    return Guarded<TPixelImage>([&](TWicPicture& picture) -> TResult<TPixelImage> {
      if (const std::error_code failed = Open(picture, source, limits))
        return failed;
      return picture.DecodeWhole(limits);
    }, source);
  }

  TResult<TPixelImage> DecodeForSize(IByteSource& source, std::int32_t minWidth, std::int32_t minHeight,
                                     const TDecodeLimits& limits) override {
    return Guarded<TPixelImage>([&](TWicPicture& picture) -> TResult<TPixelImage> {
      if (const std::error_code failed = Open(picture, source, limits))
        return failed;
      if (auto scaled = picture.DecodeScaled(std::max(minWidth, 1), std::max(minHeight, 1), limits))
        return std::move(*scaled);
      return picture.DecodeWhole(limits);
    }, source);
  }

private:
  // Runs `work` on the picture in `source` with COM initialised on this thread. The sizes were
  // checked against the limits, so memory that is still not there is the picture's being too large
  // for this machine, not a fault.
  template <class T, class TWork>
  static TResult<T> Guarded(TWork work, IByteSource& source) {
    const TComScope com;
    if (!com.Usable())
      return make_error_code(TPictureError::NoCodec);
    try {
      TWicPicture picture(source);
      return work(picture);
    } catch (const std::bad_alloc&) {
      return make_error_code(TPictureError::TooLarge);
    }
  }

  // Opens the picture for decoding under `limits`. A size read from the headers here is checked
  // before the system's decoder is given the file, and its frame must have that size. A JPEG must
  // reach its end marker: a decoder may show a cut one with grey where its data stops.
  std::error_code Open(TWicPicture& picture, IByteSource& source, const TDecodeLimits& limits) const {
    const std::optional<TResult<TPictureFacts>> header = OwnHeaderFacts(source, Format);
    if (header) {
      if (!*header)
        return header->Error();
      if (const std::error_code refused = CheckLimits(header->Value().Width, header->Value().Height, limits))
        return refused;
    }
    if (Format == TPictureFormat::Jpeg)
      if (const std::error_code cut = CheckJpegComplete(source))
        return cut;
    if (const std::error_code failed = picture.Open(Format))
      return failed;
    if (header && (picture.FrameWidth() != header->Value().Width || picture.FrameHeight() != header->Value().Height))
      return TPictureError::Corrupt;
    return CheckLimits(picture.FrameWidth(), picture.FrameHeight(), limits);
  }

  const TPictureFormat Format;
};

// Whether this system's imaging component has a decoder for `format`.
bool SystemDecodes(TPictureFormat format) {
  const TComScope com;
  if (!com.Usable())
    return false;
  TComRef<IWICImagingFactory> factory;
  TComRef<IWICBitmapDecoder> decoder;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    factory.PutVoid())) &&
         SUCCEEDED(factory->CreateDecoder(*ContainerOf(format), nullptr, decoder.Put()));
}

// The codec of `Format`, or nullptr where the system has none. Each is looked for once per run: a
// codec installed while a program runs is seen from its next start.
template <TPictureFormat Format>
IPictureCodec* CodecIfPresent() {
  static TWicCodec codec(Format);
  static const bool present = SystemDecodes(Format);
  return present ? &codec : nullptr;
}

} // namespace

IPictureCodec* PlatformCodec(TPictureFormat format) {
  switch (format) {
  case TPictureFormat::Png: return CodecIfPresent<TPictureFormat::Png>();
  case TPictureFormat::Jpeg: return CodecIfPresent<TPictureFormat::Jpeg>();
  case TPictureFormat::Webp: return CodecIfPresent<TPictureFormat::Webp>();
  case TPictureFormat::JpegXl: return CodecIfPresent<TPictureFormat::JpegXl>();
  case TPictureFormat::Bitmap:
  case TPictureFormat::Svg: break;
  }
  return nullptr;
}

} // namespace valtura
