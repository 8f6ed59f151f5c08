#include "logon/Autostart.h"

#include "text/Lines.h"
#include "text/Utf8.h"

#include "platform/ConfigHome.h"
#include "platform/FileReader.h"
#include "platform/FileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {

namespace {

// Far more than any entry of ours (a few hundred bytes) or one a user edits by hand.
constexpr std::uint64_t MaxEntryLength = 64 * 1024;

bool IsProgram(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// True when the entry's main group says the user switched it off.
bool SwitchedOff(const std::string& entry) {
  // No string stream here: the first one a program makes sets up the C++ locales, a cost the
  // auto program would pay at every switch for a file of a few lines.
  bool mainGroup = false;
  for (const std::string& line : SplitLines(entry)) {
    if (line.starts_with('[')) {
      mainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!mainGroup)
      continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    while (!key.empty() && key.back() == ' ')
      key.pop_back();
    while (!value.empty() && value.front() == ' ')
      value.erase(0, 1);
    if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
      return true;
  }
  return false;
}

} // namespace

std::optional<std::string> DesktopExecArgument(std::string_view argument) {
  if (!IsUtf8(argument))
    return std::nullopt;
  constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quoted = argument.empty() || argument.find_first_of(Reserved) != std::string_view::npos;
  // First the quoting of the Exec key, then the escapes every string value of the file has.
  std::string exec = quoted ? "\"" : "";
  for (const char c : argument) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
      exec += '\\';
    exec += c;
    if (c == '%')
      exec += '%'; // "%" starts a field code
  }
  if (quoted)
    exec += '"';
  std::string value;
  for (const char c : exec) {
    switch (c) {
    case '\\': value += "\\\\"; break;
    case '\n': value += "\\n"; break;
    case '\t': value += "\\t"; break;
    case '\r': value += "\\r"; break;
    default: value += c;
    }
  }
  return value;
}

std::optional<std::string> LogonAutostartEntry(std::string_view program) {
  const std::optional<std::string> exec = DesktopExecArgument(program);
  if (!exec)
    return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Valtura log-on\n"
         "Name[de]=Valtura-Anmeldung\n"
         "Comment=Shows the wallpaper of the desktop settings and starts the programs of the start-up list\n"
         "Comment[de]=Zeigt das Hintergrundbild der Desktop-Einstellungen und startet die Programme der "
         "Autostart-Liste\n"
         "Exec=" +
         *exec +
         "\n"
         "Terminal=false\n";
}

std::string UserAutostartFolder() {
  return UserConfigHome() + "/autostart";
}

std::string LogonProgramPath() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::string running(self, static_cast<std::size_t>(length));
    const std::string sibling = running.substr(0, running.find_last_of('/') + 1) + "valtura-logon";
    if (IsProgram(sibling))
      return sibling;
  }
  return IsProgram(VALTURA_INSTALLED_LOGON) ? std::string(VALTURA_INSTALLED_LOGON) : std::string();
}

bool WriteLogonAutostart(const std::string& folder, const std::string& program) noexcept {
  try {
    if (program.empty())
      return false;
    const std::optional<std::string> entry = LogonAutostartEntry(program);
    if (!entry)
      return false;
    const std::string file = folder + "/" + LogonEntryName;
    // Something at the entry's name that is no regular file (a FIFO, which would keep a reader
    // waiting, a link to a device) or is too long to be an entry was not made by this program and
    // cannot be checked for the user's switch: it is left as it is, and no entry is written.
    if (TFileReader existing(file); existing.IsOpen()) {
      if (existing.Length() > MaxEntryLength)
        return false;
      std::string text(static_cast<std::size_t>(existing.Length()), '\0');
      if (!existing.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())))
        return false;
      if (text == *entry || SwitchedOff(text))
        return true;
    } else if (existing.OpenError() == TFileError::NotRegularFile) {
      return false;
    }
    std::error_code ec;
    if (!MakeFolders(folder, ec))
      return false;
    // Written beside and renamed over, so a desktop reading the folder never sees half an entry.
    return WriteWholeFile(file, std::span(reinterpret_cast<const std::uint8_t*>(entry->data()), entry->size()),
                          ec) == TWriteResult::Written;
  } catch (...) {
    return false;
  }
}

TWindowsKeyHook LogonAutostartHook() {
  return [done = false]() mutable noexcept {
    if (!done)
      done = WriteLogonAutostart(UserAutostartFolder(), LogonProgramPath());
  };
}

} // namespace valtura
