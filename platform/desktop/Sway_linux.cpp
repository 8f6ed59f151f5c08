// sway draws its outputs' backgrounds itself; "output * bg FILE MODE" changes them all at once.

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

namespace valtura {

namespace {

class TSwayBackend final : public IDesktopBackend {
public:
  explicit TSwayBackend(std::shared_ptr<IProgramRunner> runner) : Runner(std::move(runner)) {}

  bool Serves(const TDesktopSession& session) const override { return SessionIs(session, "sway"); }

  TShowResult Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    return Apply(path, mode) ? TShowResult::Shown()
                             : TShowResult::Failed("sway (swaymsg) did not take the picture");
  }

  bool Apply(const std::string& path, TWallpaperMode mode) noexcept {
    try {
      if (!path.starts_with('/')) // sway would look for a relative name in its own folder
        return false;
      const auto command = SwayCommand(path, mode);
      // swaymsg fails when sway refuses the command.
      return command && Runner->Run(*command).Succeeded();
    } catch (...) {
      return false;
    }
  }

private:
  std::shared_ptr<IProgramRunner> Runner;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeSwayBackend(std::shared_ptr<IProgramRunner> runner) {
  return std::make_unique<TSwayBackend>(std::move(runner));
}

} // namespace valtura
