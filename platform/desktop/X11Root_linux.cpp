// Drawing the wallpaper on the root window of an X11 display, for sessions whose desktop has no
// wallpaper service of its own. The drawing is a pixmap that becomes the root window's background
// and is announced through the root-pixmap atoms: _XROOTPMAP_ID (read by compositors and
// pseudo-transparent terminals) and ESETROOT_PMAP_ID. Setters agree that when both atoms name the
// same pixmap, its owner may be killed to free it: a setter keeps its pixmap alive after it exits
// with RetainPermanent, so nobody else could free it otherwise.

#include "bitmap/BmpPixels.h"
#include "bitmap/TentScale.h"
#include "platform/desktop/Backends.h"
#include "platform/desktop/RootWindow.h"
#include "platform/desktop/Xlib_linux.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <tuple>
#include <optional>
#include <utility>

namespace valtura {

namespace {

// Xlib reports errors through one process-wide handler; while a TErrorTrap lives, errors are
// counted here instead of ending the program.
int ErrorCount = 0;

int CountError(Display*, XErrorEvent*) {
  ++ErrorCount;
  return 0;
}

class TErrorTrap {
public:
  explicit TErrorTrap(const TXlib& x) : X(x), Previous(x.SetErrorHandler(CountError)) { ErrorCount = 0; }
  TErrorTrap(const TErrorTrap&) = delete;
  TErrorTrap& operator=(const TErrorTrap&) = delete;
  ~TErrorTrap() { X.SetErrorHandler(Previous); }
  // Waits until the server has handled every request so far; true when none failed.
  bool Clean(Display* display) {
    X.Sync(display, False);
    const bool clean = ErrorCount == 0;
    ErrorCount = 0;
    return clean;
  }

private:
  const TXlib& X;
  XErrorHandler Previous;
};

class TDisplay {
public:
  TDisplay(const TXlib& x, const std::string& name) : X(x), Handle(x.OpenDisplay(name.c_str())) {}
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;
  ~TDisplay() {
    if (Handle)
      X.CloseDisplay(Handle);
  }
  Display* Get() const { return Handle; }

private:
  const TXlib& X;
  Display* Handle;
};

class TGc {
public:
  TGc(const TXlib& x, Display* display, Drawable drawable)
      : X(x), Dpy(display), Handle(x.CreateGC(display, drawable, 0, nullptr)) {}
  TGc(const TGc&) = delete;
  TGc& operator=(const TGc&) = delete;
  ~TGc() { X.FreeGC(Dpy, Handle); }
  GC Get() const { return Handle; }

private:
  const TXlib& X;
  Display* Dpy;
  GC Handle;
};

class TPixmap {
public:
  TPixmap(const TXlib& x, Display* display, Drawable root, int width, int height, int depth)
      : X(x), Dpy(display),
        Handle(x.CreatePixmap(display, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              static_cast<unsigned>(depth))) {}
  TPixmap(const TPixmap&) = delete;
  TPixmap& operator=(const TPixmap&) = delete;
  ~TPixmap() {
    if (Handle != None)
      X.FreePixmap(Dpy, Handle);
  }
  Pixmap Get() const { return Handle; }
  // Hands the pixmap over to the server's keeping.
  Pixmap Release() { return std::exchange(Handle, static_cast<Pixmap>(None)); }

private:
  const TXlib& X;
  Display* Dpy;
  Pixmap Handle;
};

struct TArea {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

TArea Intersect(const TArea& a, const TArea& b) {
  const int left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
  const int right = std::min(a.X + a.Width, b.X + b.Width), bottom = std::min(a.Y + a.Height, b.Y + b.Height);
  return {left, top, right - left, bottom - top};
}

// The parts of `areas` outside `cut` (each area gives at most four pieces).
std::vector<TArea> Subtract(const std::vector<TArea>& areas, const TArea& cut) {
  std::vector<TArea> pieces;
  for (const TArea& a : areas) {
    const TArea common = Intersect(a, cut);
    if (common.Empty()) {
      pieces.push_back(a);
      continue;
    }
    const TArea candidates[] = {
        {a.X, a.Y, a.Width, common.Y - a.Y},                                            // above
        {a.X, common.Y + common.Height, a.Width, a.Y + a.Height - common.Y - common.Height}, // below
        {a.X, common.Y, common.X - a.X, common.Height},                                 // left
        {common.X + common.Width, common.Y, a.X + a.Width - common.X - common.Width, common.Height}, // right
    };
    for (const TArea& piece : candidates)
      if (!piece.Empty())
        pieces.push_back(piece);
  }
  return pieces;
}

// How pixels of the root window's depth are laid out.
struct TPixelLayout {
  int Depth = 0;
  int BitsPerPixel = 0;
  int ScanlinePad = 0;
  unsigned long Red = 0, Green = 0, Blue = 0;
  // 32-bit pixels with 8-bit channels where 0xFFRRGGBB sits: the picture's own memory is sent.
  bool Native() const { return BitsPerPixel == 32 && Red == 0xFF0000 && Green == 0xFF00 && Blue == 0xFF; }
};

bool LayoutOf(const TXlib& x, Display* display, int screen, TPixelLayout& layout) {
  const Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor)
    return false;
  layout.Depth = DefaultDepth(display, screen);
  layout.Red = visual->red_mask;
  layout.Green = visual->green_mask;
  layout.Blue = visual->blue_mask;
  int count = 0;
  XPixmapFormatValues* formats = x.ListPixmapFormats(display, &count);
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == layout.Depth) {
      layout.BitsPerPixel = formats[i].bits_per_pixel;
      layout.ScanlinePad = formats[i].scanline_pad;
    }
  }
  if (formats)
    x.Free(formats);
  return layout.BitsPerPixel == 8 || layout.BitsPerPixel == 16 || layout.BitsPerPixel == 24 ||
         layout.BitsPerPixel == 32;
}

// The size of the image requests sent.
constexpr std::size_t RequestBytes = 256 << 10;
// The most memory one band of source rows takes while a picture is scaled.
constexpr std::size_t BandBytes = 16 << 20;

unsigned long Channel(std::uint32_t value8, unsigned long mask) {
  if (mask == 0)
    return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long scaled = bits <= 8 ? value8 >> (8 - bits) : static_cast<unsigned long>(value8) << (bits - 8);
  return (scaled << shift) & mask;
}

bool InitImage(const TXlib& x, XImage& image, const TPixelLayout& layout, int width, int height, char* data,
               int bytesPerLine) {
  image = XImage{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = data;
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = MSBFirst;
  image.bitmap_pad = layout.ScanlinePad;
  image.depth = layout.Depth;
  image.bytes_per_line = bytesPerLine;
  image.bits_per_pixel = layout.BitsPerPixel;
  image.red_mask = layout.Red;
  image.green_mask = layout.Green;
  image.blue_mask = layout.Blue;
  return x.InitImage(&image) != 0;
}

// Sends the `area` of a picture of width x height pixels (`stride` pixels apart per row) to
// (toX, toY) of `target`.
bool PutPixels(const TXlib& x, Display* display, Drawable target, GC gc, const TPixelLayout& layout,
               const std::uint32_t* pixels, int width, int height, TArea area, int toX, int toY) {
  XImage image;
  if (layout.Native()) {
    // Xlib only reads the data, and swaps bytes itself when the server's order differs.
    if (!InitImage(x, image, layout, width, height, reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels)),
                   width * 4))
      return false;
    // In bands of rows: the server reads each request whole into a buffer of the connection, and
    // a band it can reuse costs less than one buffer as large as the picture, made anew for every
    // run of this program.
    const int band = std::max(1, static_cast<int>(RequestBytes / (static_cast<std::size_t>(area.Width) * 4)));
    for (int top = 0; top < area.Height; top += band)
      x.PutImage(display, target, gc, &image, area.X, area.Y + top, toX, toY + top, static_cast<unsigned>(area.Width),
                 static_cast<unsigned>(std::min(band, area.Height - top)));
    return true;
  }
  // Any other true-colour layout: converted pixel by pixel, a band of rows at a time.
  const int pad = std::max(8, layout.ScanlinePad);
  const int bytesPerLine = ((area.Width * layout.BitsPerPixel + pad - 1) / pad) * (pad / 8);
  const int band = std::max(1, std::min(area.Height, static_cast<int>(RequestBytes) / std::max(1, bytesPerLine)));
  std::vector<char> buffer(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(band));
  for (int top = 0; top < area.Height; top += band) {
    const int rows = std::min(band, area.Height - top);
    if (!InitImage(x, image, layout, area.Width, rows, buffer.data(), bytesPerLine))
      return false;
    for (int row = 0; row < rows; ++row) {
      const std::uint32_t* source = pixels + static_cast<std::size_t>(area.Y + top + row) * width + area.X;
      for (int column = 0; column < area.Width; ++column) {
        const std::uint32_t p = source[column];
        XPutPixel(&image, column, row,
                  Channel((p >> 16) & 0xFF, layout.Red) | Channel((p >> 8) & 0xFF, layout.Green) |
                      Channel(p & 0xFF, layout.Blue));
      }
    }
    x.PutImage(display, target, gc, &image, 0, 0, toX, toY + top, static_cast<unsigned>(area.Width),
               static_cast<unsigned>(rows));
  }
  return true;
}

// The part `part` of the picture scaled to scaledWidth x scaledHeight with the tent filter. The
// source is read in bands of rows, each only as wide as the part needs, so memory stays near the
// screen's size whatever size the picture has.
TBmpResult<TPicture> Scale(IPictureSource& picture, std::int64_t scaledWidth, std::int64_t scaledHeight,
                           const TPixelRect& part) {
  if (scaledWidth == picture.Width() && scaledHeight == picture.Height())
    return picture.Select(IndexRange(static_cast<std::uint32_t>(part.Left), static_cast<std::uint32_t>(part.Width())),
                          IndexRange(static_cast<std::uint32_t>(part.Top), static_cast<std::uint32_t>(part.Height())));
  const TTentScale scale(picture.Width(), picture.Height(), scaledWidth, scaledHeight, part);
  const std::vector<std::uint32_t> columns =
      IndexRange(static_cast<std::uint32_t>(scale.FirstColumn()), static_cast<std::uint32_t>(scale.ColumnCount()));
  const std::int32_t bandRows = static_cast<std::int32_t>(
      std::clamp<std::size_t>(BandBytes / (static_cast<std::size_t>(scale.ColumnCount()) * 4), 1,
                              static_cast<std::size_t>(scale.RowCount())));
  TPicture band;
  std::int32_t bandTop = 0;
  TBmpError failure{}; // none yet (X11 takes the name None for a macro)
  TPicture out(part.Width(), part.Height());
  const bool made = scale.Run(
      [&](std::int32_t row) -> const std::uint32_t* {
        if (band.Height() == 0 || row >= bandTop + band.Height()) {
          bandTop = row;
          const std::int32_t rows = std::min(bandRows, scale.FirstRow() + scale.RowCount() - row);
          TBmpResult<TPicture> taken = picture.Select(
              columns, IndexRange(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(rows)));
          if (!taken) {
            failure = taken.Error();
            return nullptr;
          }
          band = std::move(taken).Value();
        }
        return band.Row(row - bandTop);
      },
      out.Row(0), static_cast<std::size_t>(part.Width()));
  if (!made)
    return failure;
  return out;
}

// The part of the picture from (x, y) on, width x height pixels, which must lie inside it.
TBmpResult<TPicture> CutOut(IPictureSource& picture, int x, int y, int width, int height) {
  return picture.Select(IndexRange(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(width)),
                        IndexRange(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(height)));
}

int FloorHalf(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

struct TNamedArea {
  std::string Name;
  TArea Area;
  bool Primary = false;
};

// The RandR monitors of the screen, each cut to the screen; the whole screen, unnamed, when there
// are none.
std::vector<TNamedArea> MonitorsOf(const TXlib& x, Display* display, Window root, const TArea& screen) {
  std::vector<TNamedArea> monitors;
  if (x.GetMonitors) {
    int count = 0;
    if (XRRMonitorInfo* info = x.GetMonitors(display, root, True, &count)) {
      for (int i = 0; i < count; ++i) {
        const TArea area = Intersect({info[i].x, info[i].y, info[i].width, info[i].height}, screen);
        if (area.Empty())
          continue;
        std::string name;
        if (char* text = info[i].name != None ? x.GetAtomName(display, info[i].name) : nullptr) {
          name = text;
          x.Free(text);
        }
        monitors.push_back({std::move(name), area, info[i].primary != 0});
      }
      x.FreeMonitors(info);
    }
  }
  if (monitors.empty())
    monitors.push_back({std::string(), screen});
  return monitors;
}

// The RandR monitors of the default screen of `display`, as MonitorsOf gives them; none when the
// X libraries, their monitor calls or the display are missing.
std::vector<TNamedArea> DisplayMonitors(const std::string& display) {
  const TXlib x;
  if (!x.Loaded() || !x.GetMonitors)
    return {};
  const TDisplay connection(x, display);
  if (!connection.Get())
    return {};
  TErrorTrap errors(x);
  Display* d = connection.Get();
  const int screenNumber = DefaultScreen(d);
  const TArea screen{0, 0, DisplayWidth(d, screenNumber), DisplayHeight(d, screenNumber)};
  return MonitorsOf(x, d, RootWindow(d, screenNumber), screen);
}

Pixmap PixmapProperty(const TXlib& x, Display* display, Window root, Atom name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap pixmap = None;
  if (x.GetWindowProperty(display, root, name, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_PIXMAP && format == 32 && count == 1 && data)
    pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
  if (data)
    x.Free(data);
  return pixmap;
}

// Where the picture's parts go on one X display.
struct TCanvas {
  const TXlib& X;
  Display* Dpy;
  Window Root;
  Pixmap Drawing;
  GC Gc;
  TPixelLayout Layout;
  TArea Screen;
  std::vector<TArea> Monitors;
};

const TResult<void> UnknownImageFormat = TFailure("the X display's image format is not supported");

TResult<void> Unreadable(TBmpError error) { return TFailure(std::string(BmpErrorText(error))); }

// What one monitor shows: a picture in a mode, or black when `Picture` is null.
struct TMonitorPicture {
  IPictureSource* Picture = nullptr;
  TWallpaperMode Mode = TWallpaperMode::Centred;
};

bool IsScaled(TWallpaperMode mode) {
  return mode == TWallpaperMode::Stretched || mode == TWallpaperMode::Fit || mode == TWallpaperMode::Fill;
}

// `shown` holds one entry per monitor of the canvas.
TResult<void> Paint(const TCanvas& c, const std::vector<TMonitorPicture>& shown, unsigned long black) {
  // A picture larger than the monitors need may decode smaller (a JPEG twice the screen's size at
  // half its size, which saves most of the decoding and the scaling); one that some monitor shows
  // at its own size is decoded whole.
  for (std::size_t i = 0; i < c.Monitors.size(); ++i) {
    IPictureSource* const picture = shown[i].Picture;
    if (!picture || std::find_if(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(i),
                                 [&](const TMonitorPicture& m) { return m.Picture == picture; }) !=
                        shown.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    std::int32_t neededWidth = 0, neededHeight = 0;
    bool ownSize = false;
    for (std::size_t k = i; k < c.Monitors.size(); ++k) {
      if (shown[k].Picture != picture)
        continue;
      if (!IsScaled(shown[k].Mode)) {
        ownSize = true;
        break;
      }
      const TArea& monitor = c.Monitors[k];
      const TScreenPlace place =
          shown[k].Mode == TWallpaperMode::Fit    ? FitPlace(picture->Width(), picture->Height(), monitor.Width, monitor.Height)
          : shown[k].Mode == TWallpaperMode::Fill ? FillPlace(picture->Width(), picture->Height(), monitor.Width, monitor.Height)
                                                  : TScreenPlace{monitor.Width, monitor.Height, {0, 0, monitor.Width, monitor.Height}, 0, 0};
      neededWidth = std::max(neededWidth, static_cast<std::int32_t>(std::min<std::int64_t>(place.ScaledWidth, 0x7FFFFFFF)));
      neededHeight = std::max(neededHeight, static_cast<std::int32_t>(std::min<std::int64_t>(place.ScaledHeight, 0x7FFFFFFF)));
    }
    if (TResult<void> prepared = ownSize ? picture->Prepare(0, 0) : picture->Prepare(neededWidth, neededHeight); !prepared)
      return prepared;
  }
  // Where the picture lies on each monitor: centred, or scaled and placed.
  std::vector<TArea> placed;
  std::vector<TScreenPlace> places;
  for (std::size_t i = 0; i < c.Monitors.size(); ++i) {
    const TArea& monitor = c.Monitors[i];
    const TMonitorPicture& m = shown[i];
    if (!m.Picture) {
      placed.push_back({monitor.X, monitor.Y, 0, 0});
      places.push_back({});
      continue;
    }
    IPictureSource& picture = *m.Picture;
    if (m.Mode == TWallpaperMode::Fit)
      places.push_back(FitPlace(picture.Width(), picture.Height(), monitor.Width, monitor.Height));
    else if (m.Mode == TWallpaperMode::Fill)
      places.push_back(FillPlace(picture.Width(), picture.Height(), monitor.Width, monitor.Height));
    else
      places.push_back({monitor.Width, monitor.Height, {0, 0, monitor.Width, monitor.Height}, 0, 0});
    const TScreenPlace& p = places.back();
    placed.push_back(IsScaled(m.Mode) ? TArea{monitor.X + p.Left, monitor.Y + p.Top, p.Shown.Width(), p.Shown.Height()}
                                      : TArea{monitor.X + FloorHalf(monitor.Width - picture.Width()),
                                              monitor.Y + FloorHalf(monitor.Height - picture.Height()),
                                              picture.Width(), picture.Height()});
  }
  // Black first, and only where no picture goes: outside every monitor, and around a centred or
  // fitted picture. Painting every pixel once matters on a large screen. No desktop tells this
  // program a background colour, so the bars are black as around a centred picture.
  std::vector<TArea> dark{c.Screen};
  for (const TArea& monitor : c.Monitors)
    dark = Subtract(dark, monitor);
  for (std::size_t i = 0; i < c.Monitors.size(); ++i)
    if (!shown[i].Picture || shown[i].Mode != TWallpaperMode::Tiled) {
      const std::vector<TArea> margins = Subtract({c.Monitors[i]}, placed[i]);
      dark.insert(dark.end(), margins.begin(), margins.end());
    }
  c.X.SetForeground(c.Dpy, c.Gc, black);
  for (const TArea& area : dark)
    c.X.FillRectangle(c.Dpy, c.Drawing, c.Gc, area.X, area.Y, static_cast<unsigned>(area.Width),
                      static_cast<unsigned>(area.Height));

  // Each part is sent whole to (toX, toY) of `target`.
  const auto put = [&](Drawable target, const TBmpResult<TPicture>& part, int toX, int toY) {
    if (!part)
      return Unreadable(part.Error());
    const TPicture& image = part.Value();
    return PutPixels(c.X, c.Dpy, target, c.Gc, c.Layout, image.Pixels(), image.Width(), image.Height(),
                     {0, 0, image.Width(), image.Height()}, toX, toY)
               ? TResult<void>()
               : UnknownImageFormat;
  };
  // One tile per picture that tiles, made once for every monitor that tiles it.
  std::list<std::pair<IPictureSource*, TPixmap>> tiles; // a list: a pixmap never moves
  for (std::size_t i = 0; i < c.Monitors.size(); ++i) {
    const TArea& monitor = c.Monitors[i];
    if (!shown[i].Picture)
      continue;
    IPictureSource& picture = *shown[i].Picture;
    const TWallpaperMode mode = shown[i].Mode;
    const bool tileShowsOnce = picture.Width() >= monitor.Width && picture.Height() >= monitor.Height;
    if (IsScaled(mode)) {
      const TScreenPlace& p = places[i];
      if (TResult<void> done =
              put(c.Drawing, Scale(picture, p.ScaledWidth, p.ScaledHeight, p.Shown), monitor.X + p.Left, monitor.Y + p.Top);
          !done)
        return done;
    } else if (mode == TWallpaperMode::Centred || tileShowsOnce) {
      const TArea place = mode == TWallpaperMode::Centred ? placed[i]
                                                          : TArea{monitor.X, monitor.Y, picture.Width(), picture.Height()};
      const TArea part = Intersect(place, monitor);
      if (part.Empty())
        continue;
      if (TResult<void> done = put(c.Drawing, CutOut(picture, part.X - place.X, part.Y - place.Y, part.Width, part.Height),
                                 part.X, part.Y);
          !done)
        return done;
    } else {
      auto tile = std::find_if(tiles.begin(), tiles.end(), [&](const auto& t) { return t.first == &picture; });
      if (tile == tiles.end()) {
        // The server repeats the tile; only as much of the picture as the largest monitor that
        // tiles it shows of it is sent.
        int tileWidth = 0, tileHeight = 0;
        for (std::size_t k = 0; k < c.Monitors.size(); ++k)
          if (shown[k].Picture == &picture && shown[k].Mode == TWallpaperMode::Tiled) {
            tileWidth = std::max(tileWidth, std::min(picture.Width(), c.Monitors[k].Width));
            tileHeight = std::max(tileHeight, std::min(picture.Height(), c.Monitors[k].Height));
          }
        tiles.emplace_back(std::piecewise_construct, std::forward_as_tuple(&picture),
                           std::forward_as_tuple(c.X, c.Dpy, c.Root, tileWidth, tileHeight, c.Layout.Depth));
        tile = std::prev(tiles.end());
        if (TResult<void> done = put(tile->second.Get(), CutOut(picture, 0, 0, tileWidth, tileHeight), 0, 0); !done)
          return done;
      }
      c.X.SetTile(c.Dpy, c.Gc, tile->second.Get());
      c.X.SetFillStyle(c.Dpy, c.Gc, FillTiled);
      c.X.SetTSOrigin(c.Dpy, c.Gc, monitor.X, monitor.Y);
      c.X.FillRectangle(c.Dpy, c.Drawing, c.Gc, monitor.X, monitor.Y, static_cast<unsigned>(monitor.Width),
                        static_cast<unsigned>(monitor.Height));
      c.X.SetFillStyle(c.Dpy, c.Gc, FillSolid);
    }
  }
  return TResult<void>();
}

// Makes `drawing` the root window's background and names it in the root-pixmap atoms, after
// freeing the previous setter's pixmap.
void Announce(const TXlib& x, Display* display, Window root, Pixmap drawing, TErrorTrap& errors) {
  const Atom rootPixmap = x.InternAtom(display, "_XROOTPMAP_ID", False);
  const Atom setRootPixmap = x.InternAtom(display, "ESETROOT_PMAP_ID", False);
  const Pixmap previous = PixmapProperty(x, display, root, rootPixmap);
  if (previous != None && previous == PixmapProperty(x, display, root, setRootPixmap)) {
    x.KillClient(display, previous);
    errors.Clean(display); // its owner may be gone already
  }
  x.ChangeProperty(display, root, rootPixmap, XA_PIXMAP, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(&drawing), 1);
  x.ChangeProperty(display, root, setRootPixmap, XA_PIXMAP, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(&drawing), 1);
  x.SetWindowBackgroundPixmap(display, root, drawing);
  x.ClearWindow(display, root);
}

const TResult<void> Refused = TFailure("the X server refused a request");

// What each monitor shows, by its name ("" for the whole screen when there are no monitors).
using TMonitorChoice = std::function<TMonitorPicture(const std::string& monitor)>;

TResult<void> Draw(const TXlib& x, Display* display, const TMonitorChoice& choose) {
  TErrorTrap errors(x);
  const int screenNumber = DefaultScreen(display);
  const Window root = RootWindow(display, screenNumber);
  const TArea screen{0, 0, DisplayWidth(display, screenNumber), DisplayHeight(display, screenNumber)};
  TPixelLayout layout;
  if (!LayoutOf(x, display, screenNumber, layout))
    return TFailure("the X display has no true-colour pixel format that is supported");
  TPixmap drawing(x, display, root, screen.Width, screen.Height, layout.Depth);
  {
    const TGc gc(x, display, drawing.Get());
    std::vector<TArea> areas;
    std::vector<TMonitorPicture> shown;
    for (const TNamedArea& monitor : MonitorsOf(x, display, root, screen)) {
      areas.push_back(monitor.Area);
      shown.push_back(choose(monitor.Name));
    }
    const TCanvas canvas{x, display, root, drawing.Get(), gc.Get(), layout, screen, std::move(areas)};
    if (TResult<void> painted = Paint(canvas, shown, BlackPixel(display, screenNumber)); !painted)
      return painted;
    if (!errors.Clean(display))
      return Refused;
  }
  Announce(x, display, root, drawing.Get(), errors);
  if (!errors.Clean(display))
    return Refused;
  // Everything this connection still owns (the drawing alone) outlives it.
  drawing.Release();
  x.SetCloseDownMode(display, RetainPermanent);
  return errors.Clean(display) ? TResult<void>() : Refused;
}

// Draw on a connection of its own to `display`.
TResult<void> DrawOnDisplay(const std::string& display, const TMonitorChoice& choose) {
  const TXlib x;
  if (!x.Loaded())
    return TFailure("the X libraries cannot be loaded");
  const TDisplay connection(x, display);
  if (!connection.Get())
    return TFailure("the X display \"" + display + "\" cannot be reached");
  return Draw(x, connection.Get(), choose);
}

// A picture already in memory, cut out and sampled as asked.
class TPictureInMemory final : public IPictureSource {
public:
  explicit TPictureInMemory(const TPicture& picture) : Picture(picture) {}
  std::int32_t Width() const override { return Picture.Width(); }
  std::int32_t Height() const override { return Picture.Height(); }
  TBmpResult<TPicture> Select(std::span<const std::uint32_t> columns, std::span<const std::uint32_t> rows) override {
    TPicture out(static_cast<std::int32_t>(columns.size()), static_cast<std::int32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::uint32_t* from = Picture.Pixels() + static_cast<std::size_t>(rows[r]) * Picture.Width();
      std::uint32_t* to = out.Row(static_cast<std::int32_t>(r));
      for (const std::uint32_t column : columns)
        *to++ = from[column];
    }
    return out;
  }

private:
  const TPicture& Picture;
};

class TX11RootBackend final : public IDesktopBackend {
public:
  explicit TX11RootBackend(TPictureLoader loader) : Loader(std::move(loader)) {}

  bool Serves(const TDesktopSession& session) const override {
    return !session.X11Display.empty() && session.WaylandDisplay.empty();
  }

  TResult<void> Show(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) noexcept override {
    try {
      const TOpenedPicture opened = Loader(path);
      if (!opened)
        return TFailure(opened.Message());
      return DrawOnRootWindow(session.X11Display, *opened.Value(), mode);
    } catch (const std::exception& e) {
      return TFailure(e.what());
    } catch (...) {
      return TFailure("unexpected error");
    }
  }

  std::vector<TScreen> Screens(const TDesktopSession& session) noexcept override {
    return X11Screens(session.X11Display);
  }

  TResult<void> ShowEach(const std::vector<TScreenPicture>& pictures, const TDesktopSession& session) noexcept override {
    try {
      // A picture shown on several screens is opened once.
      std::vector<std::pair<std::string, std::unique_ptr<IPictureSource>>> opened;
      std::vector<TRootPicture> drawn;
      for (const TScreenPicture& p : pictures) {
        auto found = std::find_if(opened.begin(), opened.end(), [&](const auto& o) { return o.first == p.Path; });
        if (found == opened.end()) {
          TOpenedPicture picture = Loader(p.Path);
          if (!picture)
            return TFailure("\"" + p.Path + "\": " + picture.Message());
          opened.emplace_back(p.Path, std::move(picture).Value());
          found = std::prev(opened.end());
        }
        drawn.push_back({p.Screen.Name, *found->second, p.Mode});
      }
      return DrawOnRootWindow(session.X11Display, drawn);
    } catch (const std::exception& e) {
      return TFailure(e.what());
    } catch (...) {
      return TFailure("unexpected error");
    }
  }

private:
  TPictureLoader Loader;
};

} // namespace

TResult<void> DrawOnRootWindow(const std::string& display, IPictureSource& picture, TWallpaperMode mode) noexcept {
  try {
    if (picture.Width() <= 0 || picture.Height() <= 0)
      return TFailure("the picture is empty");
    return DrawOnDisplay(display, [&](const std::string&) { return TMonitorPicture{&picture, mode}; });
  } catch (const std::exception& e) {
    return TFailure(e.what());
  } catch (...) {
    return TFailure("unexpected error");
  }
}

TResult<void> DrawOnRootWindow(const std::string& display, const TPicture& picture, TWallpaperMode mode) noexcept {
  TPictureInMemory source(picture);
  return DrawOnRootWindow(display, source, mode);
}

TResult<void> DrawOnRootWindow(const std::string& display, const std::vector<TRootPicture>& pictures) noexcept {
  try {
    for (const TRootPicture& p : pictures)
      if (p.Picture.Width() <= 0 || p.Picture.Height() <= 0)
        return TFailure("the picture for \"" + p.Screen + "\" is empty");
    return DrawOnDisplay(display, [&](const std::string& monitor) {
      for (const TRootPicture& p : pictures)
        if (p.Screen == monitor)
          return TMonitorPicture{&p.Picture, p.Mode};
      return TMonitorPicture{};
    });
  } catch (const std::exception& e) {
    return TFailure(e.what());
  } catch (...) {
    return TFailure("unexpected error");
  }
}

std::vector<TScreen> X11Screens(const std::string& display) {
  try {
    std::vector<TScreen> screens;
    for (TNamedArea& monitor : DisplayMonitors(display))
      if (!monitor.Name.empty())
        screens.push_back({std::move(monitor.Name), monitor.Area.X, monitor.Area.Y, monitor.Area.Width,
                           monitor.Area.Height});
    return screens;
  } catch (...) {
    return {};
  }
}

TResult<void> PaintInto(TPicture& canvas, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        IPictureSource& picture, TWallpaperMode mode) noexcept {
  try {
    const TArea monitor = Intersect({x, y, width, height}, {0, 0, canvas.Width(), canvas.Height()});
    if (monitor.Empty() || monitor.X != x || monitor.Y != y || monitor.Width != width || monitor.Height != height)
      return TFailure("the area lies outside the picture it is drawn into");
    if (picture.Width() <= 0 || picture.Height() <= 0)
      return TFailure("the picture is empty");
    const auto copy = [&](const TBmpResult<TPicture>& part, int toX, int toY) -> TResult<void> {
      if (!part)
        return Unreadable(part.Error());
      const TPicture& p = part.Value();
      for (std::int32_t row = 0; row < p.Height(); ++row) {
        const std::uint32_t* from = p.Pixels() + static_cast<std::size_t>(row) * static_cast<std::size_t>(p.Width());
        std::copy(from, from + p.Width(), canvas.Row(toY + row) + toX);
      }
      return TResult<void>();
    };
    if (IsScaled(mode)) {
      const TScreenPlace p = mode == TWallpaperMode::Fit    ? FitPlace(picture.Width(), picture.Height(), width, height)
                             : mode == TWallpaperMode::Fill ? FillPlace(picture.Width(), picture.Height(), width, height)
                                                            : TScreenPlace{width, height, {0, 0, width, height}, 0, 0};
      return copy(Scale(picture, p.ScaledWidth, p.ScaledHeight, p.Shown), x + p.Left, y + p.Top);
    }
    if (mode == TWallpaperMode::Centred) {
      const TArea place{x + FloorHalf(width - picture.Width()), y + FloorHalf(height - picture.Height()), picture.Width(),
                        picture.Height()};
      const TArea shown = Intersect(place, monitor);
      return copy(CutOut(picture, shown.X - place.X, shown.Y - place.Y, shown.Width, shown.Height), shown.X, shown.Y);
    }
    // Tiled from the area's top-left corner: the tile is read once and repeated.
    const int tileWidth = std::min(picture.Width(), width), tileHeight = std::min(picture.Height(), height);
    const TBmpResult<TPicture> tile = CutOut(picture, 0, 0, tileWidth, tileHeight);
    if (!tile)
      return Unreadable(tile.Error());
    for (int row = 0; row < height; ++row) {
      const std::uint32_t* from = tile.Value().Pixels() + static_cast<std::size_t>(row % tileHeight) * tileWidth;
      std::uint32_t* to = canvas.Row(y + row) + x;
      for (int column = 0; column < width; column += tileWidth)
        std::copy(from, from + std::min(tileWidth, width - column), to + column);
    }
    return TResult<void>();
  } catch (const std::exception& e) {
    return TFailure(e.what());
  } catch (...) {
    return TFailure("unexpected error");
  }
}

std::string FirstX11MonitorName(const std::string& display) {
  try {
    const std::vector<TNamedArea> monitors = DisplayMonitors(display);
    const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const TNamedArea& m) { return m.Primary; });
    if (primary != monitors.end())
      return primary->Name;
    return monitors.empty() ? std::string() : monitors.front().Name;
  } catch (...) {
    return {};
  }
}

std::unique_ptr<IDesktopBackend> MakeX11RootBackend(TPictureLoader loader) {
  return std::make_unique<TX11RootBackend>(std::move(loader));
}

} // namespace valtura
