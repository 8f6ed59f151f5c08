// Xfce keeps one backdrop per monitor and workspace in the xfce4-desktop channel of its settings
// daemon; the desktop redraws as soon as a backdrop's "last-image" changes.

#include "desktop/Commands.h"

#include <algorithm>

namespace valtura {

namespace {

constexpr std::string_view ImageSuffix = "/last-image";

std::vector<std::string> Query(std::initializer_list<std::string> args) {
  std::vector<std::string> command{"xfconf-query", "-c", "xfce4-desktop"};
  command.insert(command.end(), args);
  return command;
}

// xfdesktop's image styles: 1 centred, 2 tiled, 3 stretched, 4 scaled (fit), 5 zoomed (fill).
const char* StyleOf(TWallpaperMode mode) { return WordOf({"1", "2", "3", "4", "5"}, mode); }

} // namespace

std::vector<std::string> XfceListCommand() { return Query({"-l"}); }

std::vector<std::string> XfceImageProperties(std::string_view listing) {
  std::vector<std::string> images;
  for (std::size_t start = 0; start < listing.size();) {
    const std::size_t end = std::min(listing.find('\n', start), listing.size());
    const std::string_view line = listing.substr(start, end - start);
    if (line.starts_with("/backdrop/") && line.ends_with(ImageSuffix))
      images.emplace_back(line);
    start = end + 1;
  }
  return images;
}

std::vector<std::string> XfceMonitorImageProperties(std::string_view listing, std::string_view monitor) {
  std::vector<std::string> images;
  const std::string prefix = "/monitor" + std::string(monitor) + "/";
  for (std::string& image : XfceImageProperties(listing))
    // "/backdrop/screenN/monitorNAME/workspaceM/last-image": the monitor is the third part.
    if (const std::size_t start = image.find('/', std::string_view("/backdrop/").size());
        start != std::string::npos && std::string_view(image).substr(start).starts_with(prefix))
      images.push_back(std::move(image));
  if (images.empty())
    images.push_back(XfceFirstImageProperty(monitor));
  return images;
}

std::string XfceFirstImageProperty(std::string_view monitor) {
  return "/backdrop/screen0/monitor" + (monitor.empty() ? std::string("0") : std::string(monitor)) +
         "/workspace0/last-image";
}

std::vector<std::vector<std::string>> XfceSetCommands(std::string_view imageProperty, std::string_view path,
                                                      TWallpaperMode mode) {
  const std::string style =
      std::string(imageProperty.substr(0, imageProperty.size() - std::min(imageProperty.size(), ImageSuffix.size()))) +
      "/image-style";
  // The style first, so the desktop never draws the new picture in the old style.
  return {Query({"-p", style, "-n", "-t", "int", "-s", StyleOf(mode)}),
          Query({"-p", std::string(imageProperty), "-n", "-t", "string", "-s", std::string(path)})};
}

std::vector<std::string> XfceGetCommand(std::string_view property) { return Query({"-p", std::string(property)}); }

} // namespace valtura
