#pragma once
// Linux tests: a private X server (Xvfb) with RandR monitors, and what tests read back from it.

#include "bitmap/PixelImage.h"
#include "platform/desktop/DesktopBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace valtura::test {

struct TMonitorRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// Starts Xvfb on a free display number with one 24-bit screen of width x height, and defines the
// given RandR monitors on it (none: the server's own single monitor). The server runs with
// -noreset, so pixmaps kept by clients that have gone survive. Stopped when the object goes.
class TXvfb {
public:
  TXvfb(int width, int height, const std::vector<TMonitorRect>& monitors);
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  ~TXvfb();
  // ":N"; empty when the server did not start (then Error() says why).
  const std::string& Display() const { return Name; }
  const std::string& Error() const { return Problem; }

private:
  int Pid = -1;
  std::string Name;
  std::string Problem;
};

// The root window's pixels as 0xRRGGBB, row by row; empty when the display cannot be read.
std::vector<std::uint32_t> ReadRootPixels(const std::string& display, int& width, int& height);

// The pixmap a root-window property names (0 when none).
unsigned long RootPixmapProperty(const std::string& display, const char* atom);

// True when `pixmap` is still a live drawable on the display.
bool PixmapExists(const std::string& display, unsigned long pixmap);

// A picture whose pixels differ from their neighbours in every channel, so a shifted or scaled
// drawing shows.
TPixelImage PatternPicture(int width, int height);

// Writes `picture` as an uncompressed 24-bit bitmap file (bottom-up rows padded to 4 bytes).
void WriteBitmap24(const std::string& path, const TPixelImage& picture);

// Compares the root window with what `picture` in `mode` must look like on `monitors`: on each
// monitor tiled from its top-left corner, centred on black (offsets rounded down), or scaled
// (stretched to the monitor, fitted with black bars, or filling it and cut) as a double-precision
// tent resampler scales, within one level; black outside every monitor. Returns the first
// difference as a message, or "" when there is none.
std::string RootMismatch(const std::string& display, const TPixelImage& picture, TWallpaperMode mode,
                         const std::vector<TMonitorRect>& monitors);

// The same with each monitor showing its own picture in its own mode.
struct TMonitorShows {
  const TPixelImage* Picture;
  TWallpaperMode Mode;
};
std::string RootMismatch(const std::string& display, const std::vector<TMonitorRect>& monitors,
                         const std::vector<TMonitorShows>& shows);

// The monitors of a test server are named "test-monitor-0", "test-monitor-1", ... in the order
// given. These add a RandR monitor of `name` (without an output, as a split screen is) or remove
// one; "" when done, else why not.
std::string AddMonitor(const std::string& display, const std::string& name, const TMonitorRect& area);
std::string RemoveMonitor(const std::string& display, const std::string& name);
// Splits the display's screen into `monitors`, the first taking over the screen's output; "" when
// done, else why not.
std::string DefineMonitors(const std::string& display, const std::vector<TMonitorRect>& monitors);

} // namespace valtura::test
