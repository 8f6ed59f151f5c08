/*
 * Runs a private X server for Linux tests and checks what it draws. TXvfb spawns Xvfb, reads the
 * display number it reports through a pipe, and then defines the requested RandR monitors. Each
 * helper opens its own connection to the display, acts, and closes it. RootMismatch builds what
 * every monitor should show with ExpectedView, using the double-precision tent reference for
 * scaled modes, and compares that pixel by pixel with the root window read through XGetImage.
 */
#include "tests/support/Xvfb.h"

#include "tests/bitmap/BmpFixtures.h"
#include "tests/support/TentReference.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp receives this, so Xvfb runs with the test's environment.
extern char** environ;

namespace valtura::test {

namespace {


// Counts X errors while PixmapExists runs. Installing it replaces Xlib's default handler, which
// would end the process on the error.
int ErrorsSeen = 0;
int CountError(Display*, XErrorEvent*) {
  ++ErrorsSeen;
  return 0;
}

} // namespace

// A monitor with zero outputs belongs to no output. The physical size in millimetres is a quarter
// of the pixel size, so 1920 pixels give 480 mm.
std::string AddMonitor(const std::string& display, const std::string& name, const TMonitorRect& area) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d)
    return "cannot open " + display;
  XRRMonitorInfo* monitor = XRRAllocateMonitor(d, 0);
  monitor->name = XInternAtom(d, name.c_str(), False);
  monitor->x = area.X;
  monitor->y = area.Y;
  monitor->width = area.Width;
  monitor->height = area.Height;
  monitor->mwidth = area.Width / 4;
  monitor->mheight = area.Height / 4;
  XRRSetMonitor(d, DefaultRootWindow(d), monitor);
  XFree(monitor);
  // XSync makes the server handle the request before the connection closes.
  XSync(d, False);
  XCloseDisplay(d);
  return {};
}

std::string RemoveMonitor(const std::string& display, const std::string& name) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d)
    return "cannot open " + display;
  XRRDeleteMonitor(d, DefaultRootWindow(d), XInternAtom(d, name.c_str(), False));
  XSync(d, False);
  XCloseDisplay(d);
  return {};
}

std::string DefineMonitors(const std::string& name, const std::vector<TMonitorRect>& monitors) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display)
    return "cannot open " + name;
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResources(display, root);
  // The screen's first output, or None when the screen has none.
  RROutput output = resources && resources->noutput > 0 ? resources->outputs[0] : None;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // Only the first monitor gets an output slot, and only when the screen has an output to give
    // it.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display, i == 0 && output != None ? 1 : 0);
    const std::string monitorName = "test-monitor-" + std::to_string(i);
    monitor->name = XInternAtom(display, monitorName.c_str(), False);
    monitor->x = monitors[i].X;
    monitor->y = monitors[i].Y;
    monitor->width = monitors[i].Width;
    monitor->height = monitors[i].Height;
    monitor->mwidth = monitors[i].Width / 4;
    monitor->mheight = monitors[i].Height / 4;
    // The first monitor takes over the screen's output, so the server's own monitor goes.
    if (monitor->noutput == 1)
      monitor->outputs[0] = output;
    XRRSetMonitor(display, root, monitor);
    XFree(monitor);
  }
  if (resources)
    XRRFreeScreenResources(resources);
  XSync(display, False);
  int count = 0;
  // With get_active True, the server counts the monitors now in effect. If the server's own
  // monitor survived, the count differs from the list and an error is returned. An empty list is
  // not checked.
  XRRMonitorInfo* defined = XRRGetMonitors(display, root, True, &count);
  XRRFreeMonitors(defined);
  XCloseDisplay(display);
  if (!monitors.empty() && count != static_cast<int>(monitors.size()))
    return "the server shows " + std::to_string(count) + " monitors";
  return {};
}


TXvfb::TXvfb(int width, int height, const std::vector<TMonitorRect>& monitors) {
  int fds[2];
  if (pipe(fds) != 0) {
    Problem = "pipe failed";
    return;
  }
  // The read end is marked close-on-exec so Xvfb does not inherit it; the write end reaches Xvfb
  // as descriptor 3.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd 3 lets Xvfb choose a free display and write its number, ending in a newline, to
  // descriptor 3. -nolisten tcp keeps clients local. The screen string reads like 800x600x24.
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen};
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, read returns 0 once Xvfb closes its own copy or exits, which
  // ends the wait early.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    Problem = "cannot start Xvfb";
    return;
  }
  Pid = pid;
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  // Polls in steps of 100 ms until a newline arrives, the pipe ends, or 30 seconds pass; a poll
  // timeout just checks the deadline again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0)
      continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Problem = "Xvfb did not report a display";
    return;
  }
  // A report of 12 followed by a newline gives the display name :12.
  Name = ":" + number.substr(0, number.find('\n'));
  // If the monitor setup fails, Name is cleared so Display() is empty, while Pid stays set so the
  // destructor still stops the server.
  Problem = DefineMonitors(Name, monitors);
  if (!Problem.empty())
    Name.clear();
}

// waitpid is retried only when a signal interrupts it, so the server has been reaped before the
// object goes.
TXvfb::~TXvfb() {
  if (Pid > 0) {
    kill(Pid, SIGTERM);
    int status = 0;
    while (waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// width and height are set as soon as the display opens, even if XGetImage then fails and the
// result comes back empty. Each pixel is masked to its low 24 bits.
std::vector<std::uint32_t> ReadRootPixels(const std::string& name, int& width, int& height) {
  std::vector<std::uint32_t> pixels;
  Display* display = XOpenDisplay(name.c_str());
  if (!display)
    return pixels;
  const int screen = DefaultScreen(display);
  width = DisplayWidth(display, screen);
  height = DisplayHeight(display, screen);
  XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixels;
}

unsigned long RootPixmapProperty(const std::string& name, const char* atom) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display)
    return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long pixmap = 0;
  // The value counts only if the property has type PIXMAP with exactly one item. Xlib hands back
  // 32-bit property data as longs, which is why it is read as an unsigned long.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, atom, False), 0, 1, False,
                         XA_PIXMAP, &type, &format, &count, &after, &data) == Success &&
      type == XA_PIXMAP && count == 1 && data)
    pixmap = *reinterpret_cast<unsigned long*>(data);
  if (data)
    XFree(data);
  XCloseDisplay(display);
  return pixmap;
}

bool PixmapExists(const std::string& name, unsigned long pixmap) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display)
    return false;
  const XErrorHandler previous = XSetErrorHandler(CountError);
  ErrorsSeen = 0;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // On a freed pixmap, XGetGeometry fails and raises an error. XSync makes sure that error has
  // been delivered while CountError is still installed.
  const Status found = XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return found != 0 && ErrorsSeen == 0;
}

// Each channel follows its own formula of x and y modulo 256, so pixel (1, 2) is 0xFF081807.
TPixelImage PatternPicture(int width, int height) {
  TPixelImage picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>((x * 7 + 1) & 0xFF) << 16 |
                               static_cast<std::uint32_t>((y * 11 + 2) & 0xFF) << 8 |
                               static_cast<std::uint32_t>((x + 3 * y) & 0xFF));
  return picture;
}

void WriteBitmap24(const std::string& path, const TPixelImage& picture) {
  TBmpLayout layout;
  layout.Width = picture.Width;
  layout.Height = picture.Height;
  // The alpha byte is dropped before the rows are packed.
  layout.Pixels = PackRows(picture.Width, picture.Height, 24, false,
                           [&](std::int32_t x, std::int32_t y) { return picture.At(x, y) & 0xFFFFFF; });
  const std::vector<std::uint8_t> file = BuildBmp(layout);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                               static_cast<std::streamsize>(file.size()));
}

namespace {

// Halves with rounding toward minus infinity, where C++ division rounds toward zero: 5 gives 2 and
// -5 gives -3.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// What one monitor shows: the expected colour of each of its pixels, three channels of a double
// each, or -1 where black must show.
struct TMonitorView {
  TMonitorRect Area;
  std::vector<double> Channels;
};

TMonitorView ExpectedView(const TPixelImage& picture, TWallpaperMode mode, const TMonitorRect& m) {
  TMonitorView view{m, std::vector<double>(static_cast<std::size_t>(m.Width) * m.Height * 3, -1.0)};
  const auto set = [&](int x, int y, double r, double g, double b) {
    double* to = &view.Channels[(static_cast<std::size_t>(y) * m.Width + x) * 3];
    to[0] = r;
    to[1] = g;
    to[2] = b;
  };
  const auto setPixel = [&](int x, int y, std::uint32_t p) {
    set(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  if (mode == TWallpaperMode::Tiled || mode == TWallpaperMode::Centred) {
    for (int y = 0; y < m.Height; ++y)
      for (int x = 0; x < m.Width; ++x) {
        // Tiled: the picture repeats from the monitor's top-left, so x = 10 on a 4-pixel-wide
        // picture uses column 2.
        int px = x % picture.Width, py = y % picture.Height;
        if (mode == TWallpaperMode::Centred) {
          // Centred: a 5-pixel picture on a 10-pixel monitor starts at 2. A 12-pixel picture
          // starts at -1, so its first column is cut. Pixels it does not cover keep -1, which
          // means black.
          px = x - FloorHalf(m.Width - picture.Width);
          py = y - FloorHalf(m.Height - picture.Height);
          if (px < 0 || py < 0 || px >= picture.Width || py >= picture.Height)
            continue;
        }
        setPixel(x, y, picture.At(px, py));
      }
    return view;
  }
  // Scaled: the whole picture scaled to w x h, placed at (left, top) of the monitor.
  std::int64_t w = m.Width, h = m.Height;
  if (mode != TWallpaperMode::Stretched) {
    // Fit meets the screen's edges with the side that is relatively larger, fill with the other.
    const bool wider = std::int64_t{picture.Width} * m.Height >= std::int64_t{m.Width} * picture.Height;
    const bool meetsWidth = (mode == TWallpaperMode::Fit) == wider;
    // Rounds to the nearest integer, with a minimum of 1. A 400x300 picture fitted to 1000x1000 is
    // wider, so w stays 1000 and h becomes 750.
    const auto round = [](std::int64_t n, std::int64_t d) {
      return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::nearbyint(static_cast<double>(n) / d)));
    };
    if (meetsWidth)
      h = round(std::int64_t{picture.Height} * m.Width, picture.Width);
    else
      w = round(std::int64_t{picture.Width} * m.Height, picture.Height);
  }
  const std::vector<double> scaled = ReferenceTent(picture, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
  // The offsets are rounded down, as FloorHalf does. When the scaled picture is larger than the
  // monitor, they go negative and the overflow is cut on both sides: w = 1333 on 1000 gives left =
  // -167.
  const std::int64_t left = (m.Width - w) >= 0 ? (m.Width - w) / 2 : -((w - m.Width + 1) / 2);
  const std::int64_t top = (m.Height - h) >= 0 ? (m.Height - h) / 2 : -((h - m.Height + 1) / 2);
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x) {
      const std::int64_t sx = x - left, sy = y - top;
      if (sx < 0 || sy < 0 || sx >= w || sy >= h)
        continue;
      const double* from = &scaled[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) * 3];
      set(x, y, from[0], from[1], from[2]);
    }
  return view;
}

} // namespace

std::string RootMismatch(const std::string& display, const TPixelImage& picture, TWallpaperMode mode,
                         const std::vector<TMonitorRect>& monitors) {
  // Every monitor shows the same picture in the same mode.
  return RootMismatch(display, monitors, std::vector<TMonitorShows>(monitors.size(), {&picture, mode}));
}

// shows must have one entry for each monitor, matched by index.
std::string RootMismatch(const std::string& display, const std::vector<TMonitorRect>& monitors,
                         const std::vector<TMonitorShows>& shows) {
  int width = 0, height = 0;
  const std::vector<std::uint32_t> shown = ReadRootPixels(display, width, height);
  if (shown.empty())
    return "cannot read the root window";
  std::vector<TMonitorView> views;
  for (std::size_t i = 0; i < monitors.size(); ++i)
    views.push_back(ExpectedView(*shows[i].Picture, shows[i].Mode, monitors[i]));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double want[3] = {0, 0, 0};
      // Monitors are checked in order, and the first that contains the pixel decides, so where
      // monitors overlap the earlier one wins. A pixel outside every monitor wants 0.
      for (const TMonitorView& v : views) {
        const TMonitorRect& m = v.Area;
        if (x < m.X || y < m.Y || x >= m.X + m.Width || y >= m.Y + m.Height)
          continue;
        const double* from = &v.Channels[(static_cast<std::size_t>(y - m.Y) * m.Width + (x - m.X)) * 3];
        if (from[0] >= 0)
          std::copy_n(from, 3, want);
        break;
      }
      const std::uint32_t got = shown[static_cast<std::size_t>(y) * width + x];
      const double channels[3] = {double((got >> 16) & 0xFF), double((got >> 8) & 0xFF), double(got & 0xFF)};
      // Scaled pixels are rounded from exact means; everything else must match exactly.
      for (int c = 0; c < 3; ++c)
        if (std::abs(channels[c] - want[c]) > 1.0) {
          char text[128];
          // The message gives the shown pixel as 0xRRGGBB and the expected channels as decimals.
          std::snprintf(text, sizeof text, "at (%d, %d): 0x%06X, expected (%.1f, %.1f, %.1f)", x, y, got, want[0],
                        want[1], want[2]);
          return text;
        }
    }
  return {};
}

} // namespace valtura::test
