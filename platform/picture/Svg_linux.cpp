// Linux: SVG through librsvg, loaded on first use, drawn with cairo straight at the size asked
// for. The handle is made from memory without a base file or URL: librsvg then loads no other
// file and no URL (pictures, style sheets and entities outside the file are left out), and keeps its
// limits on elements and nesting (the "unlimited" flag is never given).

#include "platform/picture/CodecSupport_linux.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

namespace valtura::linuxcodecs {

namespace {

struct TSvgApi : TLibraryFunctions {
  decltype(&rsvg_handle_new_from_stream_sync) NewFromStream = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) IntrinsicSize = nullptr;
  decltype(&rsvg_handle_render_document) RenderDocument = nullptr;
  decltype(&g_memory_input_stream_new_from_data) MemoryStream = nullptr;
  decltype(&g_object_unref) Unref = nullptr;
  decltype(&g_error_free) ErrorFree = nullptr;
  decltype(&cairo_image_surface_create_for_data) SurfaceForData = nullptr;
  decltype(&cairo_surface_destroy) SurfaceDestroy = nullptr;
  decltype(&cairo_surface_flush) SurfaceFlush = nullptr;
  decltype(&cairo_create) CairoCreate = nullptr;
  decltype(&cairo_destroy) CairoDestroy = nullptr;
  decltype(&cairo_status) CairoStatus = nullptr;
  decltype(&cairo_scale) CairoScale = nullptr;

  TSvgApi() : TLibraryFunctions{"librsvg-2.so.2"} {
    // GLib, GIO and cairo are librsvg's own dependencies: their symbols are found through it.
    Ready = Bind(NewFromStream, "rsvg_handle_new_from_stream_sync",
                 IntrinsicSize, "rsvg_handle_get_intrinsic_size_in_pixels",
                 RenderDocument, "rsvg_handle_render_document",
                 MemoryStream, "g_memory_input_stream_new_from_data",
                 Unref, "g_object_unref",
                 ErrorFree, "g_error_free",
                 SurfaceForData, "cairo_image_surface_create_for_data",
                 SurfaceDestroy, "cairo_surface_destroy",
                 SurfaceFlush, "cairo_surface_flush",
                 CairoCreate, "cairo_create",
                 CairoDestroy, "cairo_destroy",
                 CairoStatus, "cairo_status",
                 CairoScale, "cairo_scale");
  }
};

const TSvgApi& Api() { return Functions<TSvgApi>(); }

struct TUnref {
  void operator()(void* object) const { Api().Unref(object); }
};
using THandle = std::unique_ptr<RsvgHandle, TUnref>;

// The parsed file, or why it cannot be parsed.
TResult<std::shared_ptr<RsvgHandle>> Parse(IByteSource& source, const TDecodeLimits& limits) {
  TResult<TSourceBytes> bytes = ReadWhole(source, limits);
  if (!bytes)
    return bytes.Error();
  const TSvgApi& api = Api();
  const TSourceBytes& data = bytes.Value();
  // The stream refers to the bytes, which live until the handle is made: librsvg reads the whole
  // document at once.
  const std::unique_ptr<GInputStream, TUnref> stream(
      api.MemoryStream(data.data(), static_cast<gssize>(data.size()), nullptr));
  if (!stream)
    return make_error_code(TPictureError::TooLarge);
  GError* error = nullptr;
  // No base file: nothing outside the document is ever loaded.
  RsvgHandle* handle = api.NewFromStream(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  if (error)
    api.ErrorFree(error);
  if (!handle)
    return make_error_code(TPictureError::Corrupt);
  return std::shared_ptr<RsvgHandle>(handle, TUnref());
}

// The intrinsic size in pixels, when the document gives one (width and height in absolute units).
std::optional<std::pair<double, double>> IntrinsicSize(RsvgHandle* handle) {
  double width = 0, height = 0;
  if (!Api().IntrinsicSize(handle, &width, &height) || !(width > 0) || !(height > 0) || !std::isfinite(width) ||
      !std::isfinite(height))
    return std::nullopt;
  return std::pair{width, height};
}

std::int32_t Pixels(double length) { return static_cast<std::int32_t>(std::clamp(std::ceil(length - 1e-6), 1.0, 2147483647.0)); }

// The document drawn on width x height pixels: a document with a size of its own is scaled to
// cover them exactly (the sizes asked for are its own proportions rounded to whole pixels, and a
// fit with bars of a fraction of a pixel would blend the edges with the background); one without
// is fitted in as its viewBox says.
TResult<TPixelImage> Render(RsvgHandle* handle, std::int32_t width, std::int32_t height, const TDecodeLimits& limits,
                            std::optional<std::pair<double, double>> own) {
  if (const std::error_code tooLarge = CheckSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), limits))
    return tooLarge;
  TResult<TPixelImage> image = AllocateImage(width, height);
  if (!image)
    return image.Error();
  TPixelImage& pixels = image.Value();
  // Drawn over the background: cairo's premultiplied pixels over an opaque ground are the
  // composed colours themselves.
  std::fill(pixels.Pixels.begin(), pixels.Pixels.end(), limits.Background | 0xFF000000u);
  const TSvgApi& api = Api();
  cairo_surface_t* surface = api.SurfaceForData(reinterpret_cast<unsigned char*>(pixels.Pixels.data()),
                                                CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cairo = api.CairoCreate(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  if (own) {
    api.CairoScale(cairo, width / own->first, height / own->second);
    viewport.width = own->first;
    viewport.height = own->second;
  }
  GError* error = nullptr;
  const bool drawn = api.RenderDocument(handle, cairo, &viewport, &error) && api.CairoStatus(cairo) == CAIRO_STATUS_SUCCESS;
  if (error)
    api.ErrorFree(error);
  api.CairoDestroy(cairo);
  api.SurfaceFlush(surface);
  api.SurfaceDestroy(surface);
  if (!drawn)
    return make_error_code(TPictureError::Corrupt);
  return image;
}

// One SVG at a time across the thumbnail reader's threads: separate handles still share GLib's
// and the font machinery's state inside librsvg, whose locking is not ours to rely on (and not
// visible to the thread checker). It costs only SVG thumbnails their second thread.
std::mutex SvgLock;

class TSvgCodec final : public IPictureCodec {
public:
  TResult<TPictureFacts> ReadFacts(IByteSource& source) override {
    const std::lock_guard<std::mutex> lock(SvgLock);
    TResult<std::shared_ptr<RsvgHandle>> handle = Parse(source, TDecodeLimits{});
    if (!handle)
      return handle.Error();
    const auto size = IntrinsicSize(handle.Value().get());
    if (!size)
      return TPictureFacts{0, 0, false, "SVG"};
    return TPictureFacts{Pixels(size->first), Pixels(size->second), true, "SVG"};
  }

  TResult<TPixelImage> Decode(IByteSource& source, const TDecodeLimits& limits) override {
    const std::lock_guard<std::mutex> lock(SvgLock);
    TResult<std::shared_ptr<RsvgHandle>> handle = Parse(source, limits);
    if (!handle)
      return handle.Error();
    const auto size = IntrinsicSize(handle.Value().get());
    if (!size)
      return make_error_code(TPictureError::NoSize);
    return Render(handle.Value().get(), Pixels(size->first), Pixels(size->second), limits, size);
  }

  TResult<TPixelImage> DecodeForSize(IByteSource& source, std::int32_t minWidth, std::int32_t minHeight,
                                     const TDecodeLimits& limits) override {
    const std::lock_guard<std::mutex> lock(SvgLock);
    TResult<std::shared_ptr<RsvgHandle>> handle = Parse(source, limits);
    if (!handle)
      return handle.Error();
    minWidth = std::max(minWidth, 1);
    minHeight = std::max(minHeight, 1);
    const auto size = IntrinsicSize(handle.Value().get());
    if (!size)
      return Render(handle.Value().get(), minWidth, minHeight, limits, std::nullopt);
    // Rendered at the size that covers the one asked for, keeping the picture's proportions:
    // sharp at any size, larger or smaller than its own.
    const double factor = std::max(minWidth / size->first, minHeight / size->second);
    // Rounded to the nearest pixel, not up, so that a thumbnail's own fit of the size comes out
    // exactly and needs no scaling after the drawing.
    const auto nearest = [](double length) { return static_cast<std::int32_t>(std::clamp(std::round(length), 1.0, 2147483647.0)); };
    return Render(handle.Value().get(), std::max(nearest(size->first * factor), minWidth),
                  std::max(nearest(size->second * factor), minHeight), limits, size);
  }
};

} // namespace

IPictureCodec* SvgCodec() { return ReadyCodec<TSvgCodec, TSvgApi>(); }

} // namespace valtura::linuxcodecs
