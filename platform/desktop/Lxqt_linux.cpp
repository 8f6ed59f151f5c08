// LXQt's desktop is drawn by its file manager, whose command line sets the wallpaper (a running
// desktop takes it over at once).

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

namespace valtura {

namespace {

class TLxqtBackend final : public IDesktopBackend {
public:
  explicit TLxqtBackend(std::shared_ptr<IProgramRunner> runner) : Runner(std::move(runner)) {}

  bool Serves(const TDesktopSession& session) const override { return SessionIs(session, "LXQt"); }

  TShowResult Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    return Apply(path, mode) ? TShowResult::Shown()
                             : TShowResult::Failed("the LXQt desktop (pcmanfm-qt) did not take the picture");
  }

  bool Apply(const std::string& path, TWallpaperMode mode) noexcept {
    try {
      // Only an absolute path is sure never to be taken for an option.
      return path.starts_with('/') && Runner->Run(LxqtCommand(path, mode)).Succeeded();
    } catch (...) {
      return false;
    }
  }

private:
  std::shared_ptr<IProgramRunner> Runner;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeLxqtBackend(std::shared_ptr<IProgramRunner> runner) {
  return std::make_unique<TLxqtBackend>(std::move(runner));
}

} // namespace valtura
