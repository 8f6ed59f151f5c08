// Xfce: every backdrop gets the picture, so it shows on every monitor and workspace; each is read
// back, since xfconf-query may report a write that went nowhere.

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

namespace valtura {

namespace {

class TXfceBackend final : public TToolBackend {
public:
  TXfceBackend(std::shared_ptr<IProgramRunner> runner,
               std::function<std::string(const TDesktopSession&)> firstMonitorName)
      : TToolBackend({"XFCE"}, "the Xfce desktop settings (xfconf-query) did not take the picture", std::move(runner)),
        FirstMonitorName(std::move(firstMonitorName)) {}

private:
  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) override {
    const TProgramRun list = Tools().Run(XfceListCommand());
    if (!list.Succeeded())
      return false;
    std::vector<std::string> images = XfceImageProperties(list.Output);
    if (images.empty())
      images.push_back(XfceFirstImageProperty(FirstMonitorName ? FirstMonitorName(session) : std::string()));
    for (const std::string& image : images) {
      for (const auto& command : XfceSetCommands(image, path, mode))
        if (!Tools().Run(command).Succeeded())
          return false;
      const TProgramRun check = Tools().Run(XfceGetCommand(image));
      if (!check.Succeeded() || check.Output != path + "\n")
        return false;
    }
    return true;
  }

  std::function<std::string(const TDesktopSession&)> FirstMonitorName;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeXfceBackend(
    std::shared_ptr<IProgramRunner> runner, std::function<std::string(const TDesktopSession&)> firstMonitorName) {
  return std::make_unique<TXfceBackend>(std::move(runner), std::move(firstMonitorName));
}

} // namespace valtura
