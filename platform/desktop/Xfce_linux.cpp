// Xfce keeps one backdrop per monitor and workspace in the xfce4-desktop channel of its settings
// daemon; the desktop redraws as soon as a backdrop's "last-image" changes. Every backdrop gets
// the picture, so it shows on every monitor and workspace.

#include "platform/desktop/Backends.h"

namespace valtura {

namespace {

constexpr std::string_view ImageSuffix = "/last-image";

std::vector<std::string> Query(std::initializer_list<std::string> args) {
  std::vector<std::string> command{"xfconf-query", "-c", "xfce4-desktop"};
  command.insert(command.end(), args);
  return command;
}

// xfdesktop's image styles.
const char* StyleOf(TWallpaperMode mode) {
  switch (mode) {
  case TWallpaperMode::Tiled:
    return "2";
  case TWallpaperMode::Stretched:
    return "3";
  case TWallpaperMode::Centred:
    break;
  }
  return "1";
}

class TXfceBackend final : public IDesktopBackend {
public:
  TXfceBackend(std::shared_ptr<IProgramRunner> runner,
               std::function<std::string(const TDesktopSession&)> firstMonitorName)
      : Runner(std::move(runner)), FirstMonitorName(std::move(firstMonitorName)) {}

  bool Serves(const TDesktopSession& session) const override { return SessionIs(session, "XFCE"); }

  TShowResult Show(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) noexcept override {
    return Apply(path, mode, session) ? TShowResult::Shown()
                                      : TShowResult::Failed("the Xfce desktop settings (xfconf-query) did not take the picture");
  }

  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) noexcept {
    try {
      if (!path.starts_with('/')) // so it is never taken for an option
        return false;
      const TProgramRun list = Runner->Run(Query({"-l"}));
      if (!list.Succeeded())
        return false;
      std::vector<std::string> images;
      for (std::size_t start = 0; start < list.Output.size();) {
        std::size_t end = list.Output.find('\n', start);
        if (end == std::string::npos)
          end = list.Output.size();
        const std::string_view line(list.Output.data() + start, end - start);
        if (line.starts_with("/backdrop/") && line.ends_with(ImageSuffix))
          images.emplace_back(line);
        start = end + 1;
      }
      if (images.empty()) {
        // A desktop that never had a picture set has no backdrop yet: make the first monitor's.
        const std::string monitor = FirstMonitorName ? FirstMonitorName(session) : std::string();
        images.push_back("/backdrop/screen0/monitor" + (monitor.empty() ? std::string("0") : monitor) +
                         "/workspace0/last-image");
      }
      for (const std::string& image : images) {
        const std::string style = image.substr(0, image.size() - ImageSuffix.size()) + "/image-style";
        // The style first, so the desktop never draws the new picture in the old style.
        if (!Runner->Run(Query({"-p", style, "-n", "-t", "int", "-s", StyleOf(mode)})).Succeeded() ||
            !Runner->Run(Query({"-p", image, "-n", "-t", "string", "-s", path})).Succeeded())
          return false;
        const TProgramRun check = Runner->Run(Query({"-p", image}));
        if (!check.Succeeded() || check.Output != path + "\n")
          return false;
      }
      return true;
    } catch (...) {
      return false;
    }
  }

private:
  std::shared_ptr<IProgramRunner> Runner;
  std::function<std::string(const TDesktopSession&)> FirstMonitorName;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeXfceBackend(
    std::shared_ptr<IProgramRunner> runner, std::function<std::string(const TDesktopSession&)> firstMonitorName) {
  return std::make_unique<TXfceBackend>(std::move(runner), std::move(firstMonitorName));
}

} // namespace valtura
