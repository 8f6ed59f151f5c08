#pragma once
// Linux: the XDG autostart entry that starts the log-on step (valtura-logon) at every log-on,
// which is how the desktop key and the Run key of the hive take effect there, as on Windows.

#include "store/WindowsKeyHook.h"

#include <optional>
#include <string>
#include <string_view>

namespace valtura {

inline constexpr const char* LogonEntryName = "valtura-logon.desktop";

// One argument of an Exec line, quoted as the desktop-entry format asks (double quotes around an
// argument with a reserved character, "%" doubled) and escaped as a value of that format (so a
// backslash is written four times inside quotes). nullopt when the text is not UTF-8.
std::optional<std::string> DesktopExecArgument(std::string_view argument);

// The whole entry for the log-on program at `program`; nullopt when its path cannot be written
// in an entry (not UTF-8). The entry installed for every user (data/valtura-logon.desktop.in) is
// the same text, so that a user's own copy differs from it only where the program does.
std::optional<std::string> LogonAutostartEntry(std::string_view program);

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart.
std::string UserAutostartFolder();

// The log-on program: the valtura-logon beside the running program when there is one (a build
// tree, or an installation moved as a whole), otherwise the installed one; empty when neither
// exists.
std::string LogonProgramPath();

// Puts the entry for `program` into `folder` (made with mode 0700 when missing), replacing an
// older entry of ours. An entry the user switched off (Hidden=true, or its GNOME form
// X-GNOME-Autostart-enabled=false) is left alone, and so is anything at the entry's name that is
// no regular file or is longer than 64 KiB (then the result is false). True when the folder now
// holds an entry the user will see (or chose not to); false when `program` is empty or the file
// cannot be written. Never throws.
bool WriteLogonAutostart(const std::string& folder, const std::string& program) noexcept;

// The hook the programs set on their store: the first change of a Windows key in a program run
// writes the entry for LogonProgramPath() into UserAutostartFolder(). Once per run is enough, and
// a user who switched the entry off keeps it switched off.
TWindowsKeyHook LogonAutostartHook();

} // namespace valtura
