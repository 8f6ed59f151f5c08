// KDE Plasma keeps the wallpaper in the configuration of each desktop containment; the shell's
// scripting interface (evaluateScript on /PlasmaShell) changes it live. The script
// prints whether every write took.

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

namespace valtura {

namespace {

class TPlasmaBackend final : public IDesktopBackend {
public:
  explicit TPlasmaBackend(std::shared_ptr<IProgramRunner> runner) : Runner(std::move(runner)) {}

  bool Serves(const TDesktopSession& session) const override { return SessionIs(session, "KDE"); }

  TShowResult Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    return Apply(path, mode) ? TShowResult::Shown()
                             : TShowResult::Failed("the Plasma shell (dbus-send) did not take the picture");
  }

  bool Apply(const std::string& path, TWallpaperMode mode) noexcept {
    try {
      if (!path.starts_with('/')) // a file URI needs the absolute path
        return false;
      const TProgramRun run = Runner->Run(PlasmaCommand(path, mode));
      return run.Succeeded() && run.Output.find(PlasmaShownMark) != std::string::npos;
    } catch (...) {
      return false;
    }
  }

private:
  std::shared_ptr<IProgramRunner> Runner;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakePlasmaBackend(std::shared_ptr<IProgramRunner> runner) {
  return std::make_unique<TPlasmaBackend>(std::move(runner));
}

} // namespace valtura
