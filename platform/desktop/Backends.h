#pragma once
// Linux: the backends that show a picture on the running desktop, one per desktop family. Each
// settings-based backend builds its commands with the pure functions of desktop/Commands.h and
// starts them through an IProgramRunner; each reads its writes back where the tool may report
// success for a write that went nowhere.

#include "desktop/Commands.h"
#include "platform/ProgramStarter.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/RootWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// True when XDG_CURRENT_DESKTOP of `session` names `desktop` (ASCII case ignored).
bool SessionIs(const TDesktopSession& session, std::string_view desktop);

// A backend that drives a desktop through the desktop's own tools: it serves the sessions whose
// XDG_CURRENT_DESKTOP names one of `sessions`, takes only an absolute path (so a name is never
// taken for an option, and a URI or a tool's folder never decides what a relative one means), and
// reports `refusal` when the tools did not take the picture.
class TToolBackend : public IDesktopBackend {
public:
  TToolBackend(std::vector<const char*> sessions, std::string refusal, std::shared_ptr<IProgramRunner> runner)
      : Sessions(std::move(sessions)), Refusal(std::move(refusal)), Runner(std::move(runner)) {}

  bool Serves(const TDesktopSession& session) const final;
  TResult<void> Show(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) noexcept final;

protected:
  // Whether the tools took the absolute `path`. May throw; that counts as not taken.
  virtual bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession& session) = 0;
  IProgramRunner& Tools() const { return *Runner; }

private:
  std::vector<const char*> Sessions;
  std::string Refusal;
  std::shared_ptr<IProgramRunner> Runner;
};

// The folder for pictures this program makes: $XDG_CACHE_HOME/valtura, else ~/.cache/valtura;
// empty when neither is known.
std::string ScreensCacheFolder();
// One picture of the screens' pictures, each drawn in its mode where its screen lies (black
// between them), written as a bitmap into `folder` (made when missing) under a new name each time,
// so that a desktop that keeps pictures by name loads it anew; the ones made before are removed.
// Its path, or why it could not be made.
TResult<std::string> ComposeScreens(const std::vector<TScreenPicture>& pictures, const TPictureLoader& loader,
                                    const std::string& folder);
// Makes the one picture of the screens' pictures; its path.
using TScreenComposer = std::function<TResult<std::string>(const std::vector<TScreenPicture>& pictures)>;

// GNOME and its relatives, Cinnamon and MATE: their background settings, through gsettings. With
// `screens` and `compose`, a picture per screen shows as one picture made of them, spanned across
// the monitors.
std::unique_ptr<IDesktopBackend> MakeGSettingsBackend(TGSettingsDesktop desktop,
                                                      std::shared_ptr<IProgramRunner> runner,
                                                      std::function<std::vector<TScreen>(const TDesktopSession&)> screens = {},
                                                      TScreenComposer compose = {});

// Xfce: every backdrop's "last-image" of the xfce4-desktop channel, through xfconf-query.
// `firstMonitorName` names the monitor whose backdrop is made when the channel has none yet
// (xfdesktop names a backdrop after its monitor's output, as "monitorHDMI-1").
// `screens` tells the monitors (by output name) whose backdrops get a picture each; none given, or
// none told, shows one picture on every backdrop.
std::unique_ptr<IDesktopBackend> MakeXfceBackend(
    std::shared_ptr<IProgramRunner> runner, std::function<std::string(const TDesktopSession&)> firstMonitorName,
    std::function<std::vector<TScreen>(const TDesktopSession&)> screens = {});

// The desktops one command of their own tool changes, each a row of the table in
// CommandBackend_linux.cpp: KDE Plasma (a script for the shell's scripting interface, sent over
// D-Bus with dbus-send), LXQt (the desktop program's own command line) and sway (an "output * bg"
// command sent with swaymsg). sway tells its outputs itself; Plasma shows a picture per screen
// when `screens` tells them (by connector, as the X server does), else one picture on all.
enum class TCommandDesktop { Plasma, Lxqt, Sway };
using TScreenLister = std::function<std::vector<TScreen>(const TDesktopSession&)>;
std::unique_ptr<IDesktopBackend> MakeCommandBackend(TCommandDesktop desktop, std::shared_ptr<IProgramRunner> runner,
                                                    TScreenLister screens = {});


// COSMIC: the entry "all" of its background settings under `configHome()` (the user's
// configuration folder), written whole; its background service watches it.
std::unique_ptr<IDesktopBackend> MakeCosmicBackend(std::shared_ptr<IProgramRunner> runner,
                                                   std::function<std::string()> configHome);

// Clients that stay to draw the background (swaybg), started apart from this program.
class IBackgroundClients {
public:
  virtual ~IBackgroundClients() = default;
  virtual bool IsInstalled(const std::string& program) = 0;
  // Starts args[0] (looked up in PATH) in a session of its own, not as a child of this program,
  // without a shell; its process id, or nullopt when it could not be started.
  virtual std::optional<int> StartDetached(const std::vector<std::string>& args) = 0;
  // Whether the started client is still running a moment later (it ends at once when it cannot draw).
  virtual bool StillRuns(int pid) = 0;
  // Whether `pid` is a running `program` (by its executable), so that a reused id is never signalled.
  virtual bool IsProgram(int pid, std::string_view program) = 0;
  // Whether a process of this user runs `program` (by its executable, as IsProgram tells).
  virtual bool AnyRuns(std::string_view program) = 0;
  virtual void Terminate(int pid) = 0;
};
std::shared_ptr<IBackgroundClients> SystemBackgroundClients();

// Hyprland with hyprpaper running: hyprctl hyprpaper preload, then wallpaper on every monitor (and
// on each that `hyprctl monitors` lists by name). While `clients` tell that hyprpaper runs, its
// screens are those monitors, and each can get its own picture.
std::unique_ptr<IDesktopBackend> MakeHyprpaperBackend(std::shared_ptr<IProgramRunner> runner,
                                                      std::shared_ptr<IBackgroundClients> clients);

// Any other Wayland session (labwc, Wayfire, river, Hyprland without hyprpaper, a compositor not
// known by name): swaybg, started apart so that it outlives the switch; the swaybg of the switch
// before is ended by its process id, kept in the session's runtime folder (SwaybgPidFile).
std::unique_ptr<IDesktopBackend> MakeSwaybgBackend(std::shared_ptr<IBackgroundClients> clients);
std::string SwaybgPidFile(const TDesktopSession& session);

// Any other X11 session: the picture, read by `loader`, drawn on the root window of the session's
// display. Serves X11 sessions only (not an X server beside a Wayland compositor, whose root
// window nobody sees).
std::unique_ptr<IDesktopBackend> MakeX11RootBackend(TPictureLoader loader);
// The name of the first monitor of an X11 display (the primary one when there is one); empty
// when the display cannot be reached or names none.
std::string FirstX11MonitorName(const std::string& display);

} // namespace valtura
