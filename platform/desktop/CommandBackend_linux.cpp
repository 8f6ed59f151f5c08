// The desktops whose own tool changes the wallpaper with one command: the command's exit status
// says whether it took, and where the tool exits with 0 all the same, a mark in its output does.
//  - LXQt's desktop is drawn by its file manager, whose command line sets the wallpaper (a running
//    desktop takes it over at once).
//  - KDE Plasma keeps the wallpaper in the configuration of each desktop containment; the shell's
//    scripting interface (evaluateScript on /PlasmaShell) changes it live, and the script prints
//    whether every write took.
//  - sway draws its outputs' backgrounds itself; "output * bg FILE MODE" changes them all at once,
//    and swaymsg fails when sway refuses the command.

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

#include <optional>

namespace valtura {

namespace {

struct TCommandRow {
  const char* Session;
  const char* Refusal;
  std::optional<std::vector<std::string>> (*Command)(std::string_view path, TWallpaperMode mode);
  std::string_view ShownMark; // empty: the exit status says it all
};

// In the order of TCommandDesktop.
const TCommandRow CommandTable[] = {
    {"KDE", "the Plasma shell (dbus-send) did not take the picture",
     [](std::string_view path, TWallpaperMode mode) { return std::optional(PlasmaCommand(path, mode)); },
     PlasmaShownMark},
    {"LXQt", "the LXQt desktop (pcmanfm-qt) did not take the picture",
     [](std::string_view path, TWallpaperMode mode) { return std::optional(LxqtCommand(path, mode)); }, {}},
    {"sway", "sway (swaymsg) did not take the picture", SwayCommand, {}},
};

class TCommandBackend final : public TToolBackend {
public:
  TCommandBackend(const TCommandRow& row, std::shared_ptr<IProgramRunner> runner)
      : TToolBackend({row.Session}, row.Refusal, std::move(runner)), Row(row) {}

private:
  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession&) override {
    const auto command = Row.Command(path, mode);
    if (!command)
      return false;
    const TProgramRun run = Tools().Run(*command);
    return run.Succeeded() && run.Output.find(Row.ShownMark) != std::string::npos;
  }

  const TCommandRow& Row;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeCommandBackend(TCommandDesktop desktop, std::shared_ptr<IProgramRunner> runner) {
  return std::make_unique<TCommandBackend>(CommandTable[static_cast<int>(desktop)], std::move(runner));
}

} // namespace valtura
