/*
 * Reads the session from the process environment and hands pictures to the running desktop through
 * the backends given, in their order. SetWallpaperNow and ShowOnScreens first record the path as
 * "Wallpaper" in the desktop key where one exists. Every picture must open before a backend sees
 * it, and each backend that serves the session is tried until one takes it, the others' refusals
 * gathered into one message. MakeDesktop reads the session once, so later changes to the
 * environment are not seen.
 */
#include "platform/desktop/DesktopBackend.h"

#include "platform/FileReader.h"
#include "store/DesktopKey.h"
#include "store/Store.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace valtura {

namespace {

// An unset variable and an empty one both give the empty string.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

} // namespace

TDesktopSession CurrentDesktopSession() {
  TDesktopSession session;
  const std::string desktops = Environment("XDG_CURRENT_DESKTOP");
  // Splits at ':' and drops empty parts: "ubuntu:GNOME" gives "ubuntu" (end 6, start 7), then
  // "GNOME" (end clamped to 12, start 13 ends the loop); "a::b" gives a and b, and an empty value
  // gives none.
  for (std::size_t start = 0; start <= desktops.size();) {
    const std::size_t end = std::min(desktops.find(':', start), desktops.size());
    if (end > start)
      session.CurrentDesktops.push_back(desktops.substr(start, end - start));
    start = end + 1;
  }
  session.WaylandDisplay = Environment("WAYLAND_DISPLAY");
  session.X11Display = Environment("DISPLAY");
  // The first variable set, in this order, names the compositor: with both
  // HYPRLAND_INSTANCE_SIGNATURE and SWAYSOCK set it is Hyprland.
  const std::pair<const char*, const char*> compositors[] = {{"HYPRLAND_INSTANCE_SIGNATURE", "Hyprland"},
                                                             {"SWAYSOCK", "sway"},
                                                             {"WAYFIRE_CONFIG_FILE", "Wayfire"},
                                                             {"LABWC_PID", "labwc"}};
  for (const auto& [variable, name] : compositors) {
    if (!Environment(variable).empty()) {
      session.Compositor = name;
      break;
    }
  }
  if (session.CurrentDesktops.empty() && !session.Compositor.empty())
    session.CurrentDesktops.push_back(session.Compositor);
  // A relative value is ignored, leaving RuntimeFolder empty.
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (runtime.starts_with('/'))
    session.RuntimeFolder = runtime;
  return session;
}

TLinuxDesktop::TLinuxDesktop(IStoreBackend& store, std::vector<std::unique_ptr<IDesktopBackend>> backends,
                             TDesktopSession session)
    : Store(store), Backends(std::move(backends)), Session(std::move(session)) {}

TResult<void> TLinuxDesktop::SetWallpaperNow(const std::string& path) noexcept {
  try {
    // Centred stands when there is no desktop key; otherwise the key's mode is read after the
    // write.
    TWallpaperMode mode = TWallpaperMode::Centred;
    // A refused write still lets the running desktop show the picture, as on Windows.
    if (std::optional<TDesktopKey> key = TDesktopKey::Open(TStore(Store))) {
      (void)key->TryWriteWallpaper(path);
      mode = key->Mode();
    }
    return ShowPicture(path, mode);
  } catch (const std::exception& e) {
    return TFailure(e.what());
  } catch (...) {
    return TFailure("unexpected error");
  }
}

TResult<void> TLinuxDesktop::ShowPicture(const std::string& path, TWallpaperMode mode) noexcept {
  try {
    {
      const TFileReader file(path);
      if (!file.IsOpen())
        return TFailure(file.OpenError().message());
    }
    // A desktop may have several ways in (its own settings, then the root window): the next one is
    // tried when one fails.
    std::string reasons;
    for (const auto& backend : Backends) {
      if (!backend->Serves(Session))
        continue;
      const TResult<void> shown = backend->Show(path, mode, Session);
      if (shown)
        return shown;
      // Refusals are joined with "; " in backend order, and the first success returns without
      // them.
      reasons += (reasons.empty() ? "" : "; ") + shown.Message();
    }
    // Empty reasons mean no backend served this session, so the message names the variables the
    // session was told by.
    if (reasons.empty()) {
      std::string desktops;
      for (const std::string& name : Session.CurrentDesktops)
        desktops += (desktops.empty() ? "" : ":") + name;
      return TFailure("no way is known to reach the desktop of this session (XDG_CURRENT_DESKTOP \"" +
                                 desktops + "\", WAYLAND_DISPLAY \"" + Session.WaylandDisplay + "\", DISPLAY \"" +
                                 Session.X11Display + "\")");
    }
    return TFailure(reasons);
  } catch (const std::exception& e) {
    return TFailure(e.what());
  } catch (...) {
    return TFailure("unexpected error");
  }
}

// Only the first serving backend answers, even with an empty list; later ones are not asked.
std::vector<TScreen> TLinuxDesktop::Screens() noexcept {
  for (const auto& backend : Backends)
    if (backend->Serves(Session))
      return backend->Screens(Session);
  return {};
}

TResult<void> TLinuxDesktop::ShowOnScreens(const std::vector<TScreenPicture>& pictures) noexcept {
  try {
    if (pictures.empty())
      return TResult<void>();
    if (std::optional<TDesktopKey> key = TDesktopKey::Open(TStore(Store)))
      (void)key->TryWriteWallpaper(pictures.front().Path);
    // The first picture that does not open fails the call with its path, before any backend is
    // tried.
    for (const TScreenPicture& picture : pictures) {
      const TFileReader file(picture.Path);
      if (!file.IsOpen())
        return TFailure("\"" + picture.Path + "\": " + file.OpenError().message());
    }
    std::string reasons;
    for (const auto& backend : Backends) {
      if (!backend->Serves(Session))
        continue;
      const TResult<void> shown = backend->ShowEach(pictures, Session);
      if (shown)
        return shown;
      reasons += (reasons.empty() ? "" : "; ") + shown.Message();
    }
    return TFailure(reasons.empty() ? std::string("no way is known to reach the desktop of this session") : reasons);
  } catch (const std::exception& e) {
    return TFailure(e.what());
  } catch (...) {
    return TFailure("unexpected error");
  }
}

std::unique_ptr<IDesktop> MakeDesktop(IStoreBackend& store) {
  return std::make_unique<TLinuxDesktop>(store, MakeDesktopBackends(), CurrentDesktopSession());
}

} // namespace valtura
