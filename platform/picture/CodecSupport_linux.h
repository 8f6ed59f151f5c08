#pragma once
// Linux: what the codecs of the further picture formats share. Each format's library is opened
// with dlopen when the first picture of that format is decoded, so a program that never decodes
// one (the log-on step, the deferred switch) never loads it; only the -dev packages' headers are
// needed to build.

#include "picture/Picture.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace valtura::linuxcodecs {

// An opened shared library; its symbols are looked up in it and in the libraries it needs.
class TLibrary {
public:
  // The first of `sonames` that opens; none loaded when none does.
  explicit TLibrary(std::initializer_list<const char*> sonames);
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
  ~TLibrary() = default;  // kept loaded: decoders may run until the program ends

  bool Loaded() const { return Handle != nullptr; }
  // Sets `function` to the symbol `name`; false (and `function` null) when it is missing.
  template <typename F>
  bool Bind(F& function, const char* name) {
    function = reinterpret_cast<F>(Symbol(name));
    return function != nullptr;
  }

private:
  void* Symbol(const char* name) const;
  void* Handle = nullptr;
};

// What a codec takes from its format's library: a struct derived from this one holds the function
// pointers and binds them in its constructor with Bind; Ready tells whether every one was found.
struct TLibraryFunctions {
  explicit TLibraryFunctions(std::initializer_list<const char*> sonames) : Library(sonames) {}
  // Binds each function to its symbol, given as pairs (function, name); false when one is missing.
  template <typename F, typename... TRest>
  bool Bind(F& function, const char* name, TRest&&... rest) {
    if (!Library.Bind(function, name))
      return false;
    if constexpr (sizeof...(rest) == 0)
      return true;
    else
      return Bind(std::forward<TRest>(rest)...);
  }
  TLibrary Library;
  bool Ready = false;
};

// The functions of TFunctions, its library opened on the first call from any thread.
template <typename TFunctions>
const TFunctions& Functions() {
  static const TFunctions functions;
  return functions;
}

// The codec of a format, or nullptr when its library (or a function the codec takes) is missing.
template <typename TCodec, typename TFunctions>
IPictureCodec* ReadyCodec() {
  static TCodec codec;
  return Functions<TFunctions>().Ready ? &codec : nullptr;
}

// A codec whose format has no cheaper smaller decode: asked for a size, it decodes the whole picture.
class TWholePictureCodec : public IPictureCodec {
public:
  TResult<TPixelImage> DecodeForSize(IByteSource& source, std::int32_t, std::int32_t,
                                     const TDecodeLimits& limits) final {
    return Decode(source, limits);
  }
};

// A codec whose whole picture is its decode for no particular size (0 x 0).
class TScaledPictureCodec : public IPictureCodec {
public:
  TResult<TPixelImage> Decode(IByteSource& source, const TDecodeLimits& limits) final {
    return DecodeForSize(source, 0, 0, limits);
  }
};

// The largest picture file read: compressed data beyond this is not a wallpaper.
inline constexpr std::uint64_t MaxPictureFileBytes = std::uint64_t{1} << 30;

// The bytes of a whole source in memory: a memory source's own (the thumbnail reader has read the
// file once already, and a copy of it for each call would cost as much as a small decode), any
// other source's read into a buffer of their own.
class TSourceBytes {
public:
  explicit TSourceBytes(std::span<const std::uint8_t> bytes) : View(bytes) {}
  explicit TSourceBytes(std::vector<std::uint8_t> bytes) : Owned(std::move(bytes)), View(Owned) {}
  // A vector moved keeps its buffer, so the view stays on it.
  TSourceBytes(TSourceBytes&&) noexcept = default;
  TSourceBytes& operator=(TSourceBytes&&) noexcept = default;
  const std::uint8_t* data() const { return View.data(); }
  std::size_t size() const { return View.size(); }

private:
  std::vector<std::uint8_t> Owned;
  std::span<const std::uint8_t> View;
};

// The whole of `source` in memory, or why not (too long for the limits, or a read that failed).
TResult<TSourceBytes> ReadWhole(IByteSource& source, const TDecodeLimits& limits);

// Whether a picture of width x height may be decoded under `limits`, counting `bytesPerPixel`
// bytes of working memory per pixel besides the 4 of the result.
std::error_code CheckSize(std::uint64_t width, std::uint64_t height, const TDecodeLimits& limits,
                          std::uint64_t bytesPerPixel = 0);

// An image of width x height, zero-filled, or TooLarge / memory exhausted as an error. The caller
// has checked the size with CheckSize.
TResult<TPixelImage> AllocateImage(std::int32_t width, std::int32_t height);

// For a decode that may not hold C++ objects (it runs between setjmp and a library's longjmp): makes
// the picture into `context`, a TResult<TPixelImage>, and returns its pixels, or null when it
// cannot be made.
std::uint32_t* AllocateInto(void* context, std::int32_t width, std::int32_t height) noexcept;

// The pixels of `image`, read as 0xAARRGGBB, composed over `background` into opaque 0xFFRRGGBB.
void ComposeOver(TPixelImage& image, std::uint32_t background);

// The size at least minWidth x minHeight that a picture of width x height scaled by one factor
// down reaches (its own size when it is not larger).
struct TScaledSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};
TScaledSize ScaledCover(std::int32_t width, std::int32_t height, std::int32_t minWidth, std::int32_t minHeight);

// "24bit" for 24 bits and so on.
std::string BitsText(unsigned bits);

// The codecs of the formats, each made on first use.
IPictureCodec* JpegCodec();
IPictureCodec* PngCodec();
IPictureCodec* WebpCodec();
IPictureCodec* JpegXlCodec();
IPictureCodec* SvgCodec();

} // namespace valtura::linuxcodecs
