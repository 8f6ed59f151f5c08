// The desktops whose own tool changes the wallpaper with one command: the command's exit status
// says whether it took, and where the tool exits with 0 all the same, a mark in its output does.
//  - LXQt's desktop is drawn by its file manager, whose command line sets the wallpaper (a running
//    desktop takes it over at once).
//  - KDE Plasma keeps the wallpaper in the configuration of each desktop containment; the shell's
//    scripting interface (evaluateScript on /PlasmaShell) changes it live, and the script prints
//    whether every write took. Its screens have no names in the script: the screens the backend
//    is given (by connector) and the shell's screens are matched by their order on the desktop,
//    which scaling keeps where it would change their geometry.
//  - sway draws its outputs' backgrounds itself; "output * bg FILE MODE" changes them all at once,
//    and swaymsg fails when sway refuses the command.

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

#include <algorithm>
#include <optional>

namespace valtura {

namespace {

struct TCommandRow {
  const char* Session;
  const char* Refusal;
  std::optional<std::vector<std::string>> (*Command)(std::string_view path, TWallpaperMode mode);
  std::string_view ShownMark; // empty: the exit status says it all
  // A desktop that shows a picture per screen: how its screens are listed and one is set; null
  // for one that cannot tell its screens.
  std::vector<TOutputArea> (*ParseScreens)(std::string_view listing) = nullptr;
  std::vector<std::string> (*ScreensCommand)() = nullptr;
  std::optional<std::vector<std::string>> (*ScreenCommand)(std::string_view screen, std::string_view path,
                                                           TWallpaperMode mode) = nullptr;
  // A desktop that sets every screen's picture with one command, its screens told from outside:
  // the command, and the mark it prints when it found other screens and changed nothing.
  std::vector<std::string> (*AllScreensCommand)(const std::vector<TScreenPicture>& pictures) = nullptr;
  std::string_view ScreensDifferMark = {};
};

std::vector<std::string> PlasmaScreensCommandOf(const std::vector<TScreenPicture>& pictures) {
  std::vector<TPlasmaPicture> plasma;
  for (const TScreenPicture& picture : pictures)
    plasma.push_back({picture.Path, picture.Mode});
  return PlasmaScreensCommand(plasma);
}

// In the order of TCommandDesktop.
const TCommandRow CommandTable[] = {
    {"KDE", "the Plasma shell (dbus-send) did not take the picture",
     [](std::string_view path, TWallpaperMode mode) { return std::optional(PlasmaCommand(path, mode)); },
     PlasmaShownMark, nullptr, nullptr, nullptr, PlasmaScreensCommandOf, PlasmaScreensDifferMark},
    {"LXQt", "the LXQt desktop (pcmanfm-qt) did not take the picture",
     [](std::string_view path, TWallpaperMode mode) { return std::optional(LxqtCommand(path, mode)); }, {}},
    {"sway", "sway (swaymsg) did not take the picture", SwayCommand, {}, ParseSwayOutputs, SwayOutputsCommand,
     SwayOutputCommand},
};

class TCommandBackend final : public TToolBackend {
public:
  TCommandBackend(const TCommandRow& row, std::shared_ptr<IProgramRunner> runner, TScreenLister screens)
      : TToolBackend({row.Session}, row.Refusal, std::move(runner)), Row(row), ListScreens(std::move(screens)) {}

private:
  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession&) override {
    const auto command = Row.Command(path, mode);
    if (!command)
      return false;
    const TProgramRun run = Tools().Run(*command);
    return run.Succeeded() && run.Output.find(Row.ShownMark) != std::string::npos;
  }

  std::vector<TScreen> Screens(const TDesktopSession& session) noexcept override {
    try {
      if (!Serves(session))
        return {};
      if (Row.AllScreensCommand)
        return ListScreens ? ListScreens(session) : std::vector<TScreen>();
      if (!Row.ParseScreens)
        return {};
      const TProgramRun run = Tools().Run(Row.ScreensCommand());
      if (!run.Succeeded())
        return {};
      std::vector<TScreen> screens;
      for (const TOutputArea& area : Row.ParseScreens(run.Output))
        screens.push_back({area.Name, area.X, area.Y, area.Width, area.Height});
      return screens;
    } catch (...) {
      return {};
    }
  }

  TResult<void> ShowEach(const std::vector<TScreenPicture>& pictures, const TDesktopSession& session) noexcept override {
    if (Row.AllScreensCommand && ListScreens && !pictures.empty())
      return ShowAll(pictures, session);
    if (!Row.ScreenCommand)
      return TToolBackend::ShowEach(pictures, session);
    try {
      for (const TScreenPicture& picture : pictures) {
        const auto command = picture.Path.starts_with('/')
                                 ? Row.ScreenCommand(picture.Screen.Name, picture.Path, picture.Mode)
                                 : std::nullopt;
        if (!command || !Tools().Run(*command).Succeeded())
          return TFailure(std::string(Row.Refusal) + " for \"" + picture.Screen.Name + "\"");
      }
      return TResult<void>();
    } catch (...) {
      return TFailure(Row.Refusal);
    }
  }

  TResult<void> ShowAll(const std::vector<TScreenPicture>& pictures, const TDesktopSession& session) noexcept {
    try {
      if (std::ranges::any_of(pictures, [](const TScreenPicture& picture) { return !picture.Path.starts_with('/'); }))
        return TFailure(Row.Refusal);
      const TProgramRun run = Tools().Run(Row.AllScreensCommand(pictures));
      if (run.Succeeded() && run.Output.find(Row.ShownMark) != std::string::npos)
        return TResult<void>();
      // The desktop counts its screens otherwise than they were told: one picture on all, as
      // where the screens cannot be told.
      if (run.Succeeded() && run.Output.find(Row.ScreensDifferMark) != std::string::npos)
        return TToolBackend::ShowEach(pictures, session);
    } catch (...) {
      // A tool that could not be run is one that did not take the pictures.
    }
    return TFailure(Row.Refusal);
  }

  const TCommandRow& Row;
  TScreenLister ListScreens;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeCommandBackend(TCommandDesktop desktop, std::shared_ptr<IProgramRunner> runner,
                                                    TScreenLister screens) {
  return std::make_unique<TCommandBackend>(CommandTable[static_cast<int>(desktop)], std::move(runner),
                                           std::move(screens));
}

} // namespace valtura
