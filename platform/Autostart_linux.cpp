/*
 * Writes the desktop entry that starts the log-on program at log-on on Linux. DesktopExecArgument
 * builds its Exec value: it rejects text that is not UTF-8, then applies the Exec quoting and the
 * string escapes. LogonAutostartEntry wraps that value in a fixed [Desktop Entry] group.
 * WriteLogonAutostart keeps an identical or switched-off entry and otherwise writes a temporary
 * file and renames it into place. UserAutostartFolder and LogonProgramPath give it the folder and
 * the program.
 */
#include "Autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {

namespace {

// Walks the text one sequence at a time, taking the length from the lead byte; a stray
// continuation byte or a lead from 0xF8 up gets length 0 and fails.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80             ? 1
                               : (c & 0xE0) == 0xC0 ? 2
                               : (c & 0xF0) == 0xE0 ? 3
                               : (c & 0xF8) == 0xF0 ? 4
                                                    : 0;
    if (length == 0 || i + length > text.size())
      return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return false;
    // Rejects forms UTF-8 forbids that the length check lets through: overlong leads C0 and C1, E0
    // followed by less than A0, F0 followed by less than 90, leads above F4, and ED followed by A0
    // or more (the UTF-16 surrogates).
    if ((length == 2 && c < 0xC2) || (length == 3 && c == 0xE0 && static_cast<unsigned char>(text[i + 1]) < 0xA0) ||
        (length == 4 && (c > 0xF4 || (c == 0xF0 && static_cast<unsigned char>(text[i + 1]) < 0x90))) ||
        (length == 3 && c == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0))
      return false;
    i += length;
  }
  return true;
}

// Makes `path` and its missing parents with mode 0700.
bool MakeFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode);
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
    return false;
  // EEXIST is accepted because another process may create the folder between the stat and the
  // mkdir.
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool IsProgram(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// True when the entry's main group says the user switched it off.
bool SwitchedOff(const std::string& entry) {
  std::istringstream lines(entry);
  std::string line;
  bool mainGroup = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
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
    // Values are compared exactly, so "True", or a value with a trailing blank, does not switch
    // the entry off.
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
  // Empty text or any reserved character means quoting. For example, a b\c becomes "a b\\c" here,
  // and "a b\\\\c" in the file once the loop below doubles every backslash again.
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
  // XDG_CONFIG_HOME counts only when it is absolute; the password database is asked only when HOME
  // is unset or empty.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/autostart";
  const char* home = std::getenv("HOME");
  const passwd* pw = (home && *home) ? nullptr : getpwuid(getuid());
  return std::string(home && *home ? home : (pw && pw->pw_dir ? pw->pw_dir : "")) + "/.config/autostart";
}

std::string LogonProgramPath() {
  char self[4096];
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::string running(self, static_cast<std::size_t>(length));
    // The sibling in the running program's own folder wins over the installed path; an empty
    // result makes WriteLogonAutostart return false.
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
    if (std::ifstream existing{file, std::ios::binary}) {
      const std::string text{std::istreambuf_iterator<char>(existing), std::istreambuf_iterator<char>()};
      // An entry that already matches byte for byte, or one the user switched off, is left alone
      // and counts as success, so a switch-off is never overwritten.
      if (text == *entry || SwitchedOff(text))
        return true;
    }
    if (!MakeFolders(folder))
      return false;
    // Written beside and renamed over, so a desktop reading the folder never sees half an entry.
    std::string temp = file + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
      return false;
    // mkstemp creates the file readable by its owner only; this makes the entry readable by
    // everyone.
    fchmod(fd, 0644);
    const bool written = write(fd, entry->data(), entry->size()) == static_cast<ssize_t>(entry->size());
    // Any failure removes the temporary file, so no half-written file is left beside the entry.
    if (close(fd) != 0 || !written || rename(temp.c_str(), file.c_str()) != 0) {
      unlink(temp.c_str());
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace valtura
