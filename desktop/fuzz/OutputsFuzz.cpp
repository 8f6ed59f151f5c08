// Any bytes through the readers of sway's outputs and Hyprland's monitors. Besides the sanitizers'
// findings, a screen read without a name or with an empty area is a finding, and so is a Hyprland
// monitor whose name could not be handed to hyprpaper or whose commands cannot be built. Seeds:
// seeds/.

#include "bitmap/fuzz/FuzzCheck.h"
#include "desktop/Commands.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valtura;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const TOutputArea& output : ParseSwayOutputs(text))
    fuzz::Check(!output.Name.empty() && output.Width > 0 && output.Height > 0);
  std::vector<THyprpaperPicture> pictures;
  for (const TOutputArea& monitor : ParseHyprlandMonitors(text)) {
    fuzz::Check(HyprpaperMonitorNameUsable(monitor.Name) && monitor.Width > 0 && monitor.Height > 0);
    pictures.push_back({monitor.Name, "/p/a,b.bmp", TWallpaperMode::Tiled});
  }
  fuzz::Check(HyprpaperMonitorCommands(pictures).has_value());
  return 0;
}
