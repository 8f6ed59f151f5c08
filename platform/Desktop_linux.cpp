/*
 * Shows a picture as the Linux desktop wallpaper and keeps its path in the store as the UTF-16LE
 * string value "Wallpaper" under a Windows-style desktop key. Show checks that the file opens as a
 * regular file, then reads TileWallpaper and WallpaperStyle from the same key to pick the mode. It
 * hands path and mode to each backend that serves the session, in order, until one succeeds. The
 * session comes from XDG_CURRENT_DESKTOP, WAYLAND_DISPLAY and DISPLAY, read once when the desktop
 * is made. Each entry point is noexcept and turns an exception into a failed result.
 */
#include "DesktopBackend.h"

#include "FileReader.h"
#include "Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace valtura {

namespace {

// The doubled backslash is one backslash, which separates the two levels of the key path.
constexpr const char* DesktopKey = "Control Panel\\desktop";

// The text of a string value: UTF-16LE up to its first zero.
std::string TextOf(const TRawValue& value) {
  // Other value kinds give empty text, which ShowStoredWallpaper treats as no picture named.
  if (value.Kind != Kind::Sz && value.Kind != Kind::ExpandSz)
    return {};
  // An odd trailing byte is dropped: 5 bytes make 2 code units.
  std::u16string wide(value.Data.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(value.Data[2 * i] | (value.Data[2 * i + 1] << 8));
  // Text ends at the first zero unit, which cuts the terminator and anything after it; data
  // without a zero is kept whole.
  if (const std::size_t zero = wide.find(u'\0'); zero != std::u16string::npos)
    wide.resize(zero);
  return Utf16ToUtf8(wide);
}

std::string ReadText(IStoreKey& key, std::string_view name) {
  TRawValue value;
  std::error_code ec;
  // A missing value or a failed query reads as empty, the same as an empty value.
  return key.QueryValue(name, value, ec) ? TextOf(value) : std::string();
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable reads as empty, the same as one set to nothing.
  return value ? value : "";
}

} // namespace

// WallpaperStyle is checked first: ("1", "2") gives Stretched, ("1", "0") gives Tiled, anything
// else gives Centred. The comparison is exact, so "02" is not "2".
TWallpaperMode WallpaperModeOf(std::string_view tileWallpaper, std::string_view wallpaperStyle) {
  if (wallpaperStyle == "2")
    return TWallpaperMode::Stretched;
  if (tileWallpaper == "1")
    return TWallpaperMode::Tiled;
  return TWallpaperMode::Centred;
}

TDesktopSession CurrentDesktopSession() {
  TDesktopSession session;
  const std::string desktops = Environment("XDG_CURRENT_DESKTOP");
  // Splits on ':' and skips empty parts. Because the loop runs while start <= size, the last part
  // is taken: "A::B" gives {"A", "B"}, and an empty variable gives nothing.
  for (std::size_t start = 0; start <= desktops.size();) {
    // When no ':' is left, find gives npos, which min clamps to the end of the string.
    const std::size_t end = std::min(desktops.find(':', start), desktops.size());
    if (end > start)
      session.CurrentDesktops.push_back(desktops.substr(start, end - start));
    start = end + 1;
  }
  session.WaylandDisplay = Environment("WAYLAND_DISPLAY");
  session.X11Display = Environment("DISPLAY");
  return session;
}

TLinuxDesktop::TLinuxDesktop(IStoreBackend& store, std::vector<std::unique_ptr<IDesktopBackend>> backends,
                             TDesktopSession session)
    : Store(store), Backends(std::move(backends)), Session(std::move(session)) {}

TShowResult TLinuxDesktop::SetWallpaperNow(const std::string& path) noexcept {
  try {
    std::error_code ec;
    if (auto key = Store.OpenKey(DesktopKey, false, ec)) {
      const std::u16string wide = Utf8ToUtf16(path);
      // One extra zero unit ends the string: "a.bmp" has 5 units, which make 12 bytes, the last
      // two zero.
      std::vector<std::uint8_t> data((wide.size() + 1) * 2, 0);
      for (std::size_t i = 0; i < wide.size(); ++i) {
        data[2 * i] = static_cast<std::uint8_t>(wide[i] & 0xFF);
        data[2 * i + 1] = static_cast<std::uint8_t>(wide[i] >> 8);
      }
      // A refused write still lets the running desktop show the picture, as on Windows.
      key->SetValue("Wallpaper", Kind::Sz, data, ec);
    }
    // The picture is shown even when the key could not be opened.
    return Show(path);
  } catch (const std::exception& e) {
    return TShowResult::Failed(e.what());
  } catch (...) {
    return TShowResult::Failed("unexpected error");
  }
}

TShowResult TLinuxDesktop::ShowStoredWallpaper() noexcept {
  try {
    std::error_code ec;
    auto key = Store.OpenKey(DesktopKey, false, ec);
    // No key, or no readable value, gives an empty path and so a failure.
    const std::string path = key ? ReadText(*key, "Wallpaper") : std::string();
    if (path.empty())
      return TShowResult::Failed("the desktop settings name no picture");
    return Show(path);
  } catch (const std::exception& e) {
    return TShowResult::Failed(e.what());
  } catch (...) {
    return TShowResult::Failed("unexpected error");
  }
}

TShowResult TLinuxDesktop::Show(const std::string& path) noexcept {
  try {
    {
      // The reader lives only in this block, so the file is closed again before any backend gets
      // the path.
      const TFileReader file(path);
      if (!file.IsOpen())
        return TShowResult::Failed(file.OpenError().message());
    }
    // Stays Centred when the key cannot be opened.
    TWallpaperMode mode = TWallpaperMode::Centred;
    std::error_code ec;
    if (auto key = Store.OpenKey(DesktopKey, false, ec))
      mode = WallpaperModeOf(ReadText(*key, "TileWallpaper"), ReadText(*key, "WallpaperStyle"));
    // A desktop may have several ways in (its own settings, then the root window): the next one is
    // tried when one fails.
    std::string reasons;
    for (const auto& backend : Backends) {
      // A backend that does not serve the session adds no reason.
      if (!backend->Serves(Session))
        continue;
      const TShowResult shown = backend->Show(path, mode, Session);
      if (shown)
        return shown;
      // Reasons are joined with "; " in backend order.
      reasons += (reasons.empty() ? "" : "; ") + shown.Reason();
    }
    // Empty when no backend served the session, or when those that did gave empty reasons.
    if (reasons.empty()) {
      std::string desktops;
      // The desktop names are joined again with ':', without the empty parts that were dropped.
      for (const std::string& name : Session.CurrentDesktops)
        desktops += (desktops.empty() ? "" : ":") + name;
      return TShowResult::Failed("no way is known to reach the desktop of this session (XDG_CURRENT_DESKTOP \"" +
                                 desktops + "\", WAYLAND_DISPLAY \"" + Session.WaylandDisplay + "\", DISPLAY \"" +
                                 Session.X11Display + "\")");
    }
    return TShowResult::Failed(reasons);
  } catch (const std::exception& e) {
    return TShowResult::Failed(e.what());
  } catch (...) {
    return TShowResult::Failed("unexpected error");
  }
}

std::unique_ptr<IDesktop> MakeDesktop(IStoreBackend& store) {
  // The session is read once, here, and kept for the life of the desktop.
  return std::make_unique<TLinuxDesktop>(store, MakeDesktopBackends(), CurrentDesktopSession());
}

} // namespace valtura
