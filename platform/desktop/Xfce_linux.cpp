// Xfce: every backdrop gets the picture, so it shows on every monitor and workspace; each is read
// back, since xfconf-query may report a write that went nowhere.

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

namespace valtura {

namespace {

// Sets wallpapers through xfconf-query commands run by the base class's Tools(). Every write is
// confirmed by reading the property back.
class TXfceBackend final : public TToolBackend {
public:
  // Either function may be empty; Screens and Apply test them before calling.
  TXfceBackend(std::shared_ptr<IProgramRunner> runner,
               std::function<std::string(const TDesktopSession&)> firstMonitorName,
               std::function<std::vector<TScreen>(const TDesktopSession&)> screens)
      : TToolBackend({"XFCE"}, "the Xfce desktop settings (xfconf-query) did not take the picture", std::move(runner)),
        FirstMonitorName(std::move(firstMonitorName)), ScreenList(std::move(screens)) {}

  std::vector<TScreen> Screens(const TDesktopSession& session) noexcept override {
    try {
      // Returns no screens when there is no screen function or when Serves rejects the session.
      return ScreenList && Serves(session) ? ScreenList(session) : std::vector<TScreen>();
    } catch (...) {
      return {};
    }
  }

  // Each monitor's backdrops, on every workspace, get that monitor's picture.
  TResult<void> ShowEach(const std::vector<TScreenPicture>& pictures, const TDesktopSession&) noexcept override {
    try {
      // Runs the listing once and reuses its output for every picture. If the listing fails,
      // nothing is set.
      const TProgramRun list = Tools().Run(XfceListCommand());
      if (!list.Succeeded())
        return TFailure(Refusal);
      for (const TScreenPicture& picture : pictures) {
        // A path that does not start with '/' is refused. The loop stops at the first failure, and
        // monitors already done keep their new picture. The message names the monitor, as in `...
        // for "<name>"`.
        if (!picture.Path.starts_with('/') || !SetBackdrops(XfceMonitorImageProperties(list.Output, picture.Screen.Name),
                                                           picture.Path, picture.Mode))
          return TFailure(Refusal + " for \"" + picture.Screen.Name + "\"");
      }
      return TResult<void>();
    } catch (...) {
      // Any exception becomes the plain refusal, which keeps the noexcept promise.
      return TFailure(Refusal);
    }
  }

private:
  const std::string Refusal = "the Xfce desktop settings (xfconf-query) did not take the picture";

  // Sets every listed property, then reads it back. The read must be exactly the path plus a
  // newline: for /a.png the output must be "/a.png\n". With no properties it sets nothing and
  // returns true.
  bool SetBackdrops(const std::vector<std::string>& images, const std::string& path, TWallpaperMode mode) {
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

  // Puts one picture on every backdrop. If the listing finds none, it writes the single property
  // built from the first monitor's name, or from an empty name when there is no name function.
  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) override {
    const TProgramRun list = Tools().Run(XfceListCommand());
    if (!list.Succeeded())
      return false;
    std::vector<std::string> images = XfceImageProperties(list.Output);
    if (images.empty())
      images.push_back(XfceFirstImageProperty(FirstMonitorName ? FirstMonitorName(session) : std::string()));
    return SetBackdrops(images, path, mode);
  }

  std::function<std::string(const TDesktopSession&)> FirstMonitorName;
  std::function<std::vector<TScreen>(const TDesktopSession&)> ScreenList;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeXfceBackend(
    std::shared_ptr<IProgramRunner> runner, std::function<std::string(const TDesktopSession&)> firstMonitorName,
    std::function<std::vector<TScreen>(const TDesktopSession&)> screens) {
  return std::make_unique<TXfceBackend>(std::move(runner), std::move(firstMonitorName), std::move(screens));
}

} // namespace valtura
