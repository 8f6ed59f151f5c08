/*
 * Replays the log-on steps that the stored settings ask for. RunLogon first shows the desktop
 * key's Wallpaper when that value names an existing file. It then decodes each string value under
 * the Run key with TextOf, expands the expandable kind, splits it into arguments and hands it to a
 * command starter. The system starter spawns the program without waiting for it.
 */
#include "Logon.h"

#include "Utf16.h"

#include <cstdlib>
#include <spawn.h>

extern char** environ;

namespace valtura {

namespace {

constexpr const char* DesktopKey = "Control Panel\\desktop";
constexpr const char* RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text of a string value (either string kind): UTF-16LE up to its first zero.
std::string TextOf(const TRawValue& value) {
  // Each unit is two bytes, low byte first, so an odd last byte is dropped.
  std::u16string wide(value.Data.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(value.Data[2 * i] | (value.Data[2 * i + 1] << 8));
  if (const std::size_t zero = wide.find(u'\0'); zero != std::u16string::npos)
    wide.resize(zero);
  return Utf16ToUtf8(wide);
}

} // namespace

// The program follows its own rule: it ends at a closing quote or a blank, and its backslashes are
// literal. For example, "C:\a b\p.exe" x "y z" gives C:\a b\p.exe, x and y z.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  std::string program;
  if (i < line.size() && line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i)
      program += line[i];
    if (i < line.size())
      ++i; // the closing quote; what follows it starts the next argument
  } else {
    for (; i < line.size() && !IsBlank(line[i]); ++i)
      program += line[i];
  }
  args.push_back(program);

  while (i < line.size() && IsBlank(line[i]))
    ++i;
  if (i >= line.size())
    return args;
  std::string current;
  bool quoted = false;
  std::size_t backslashes = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (IsBlank(c) && !quoted) {
      args.push_back(current);
      current.clear();
      backslashes = 0;
      // Blanks after the last argument end the list without adding an empty argument.
      while (i + 1 < line.size() && IsBlank(line[i + 1]))
        ++i;
      if (i + 1 >= line.size())
        return args;
    } else if (c == '\\') {
      current += c;
      ++backslashes;
    } else if (c == '"') {
      // Each pair of backslashes before a quote becomes one. For example, a\\"b keeps one
      // backslash and toggles quoting, while a\"b gives a"b.
      current.resize(current.size() - backslashes / 2);
      if (backslashes % 2 == 1) {
        current.back() = '"'; // the odd backslash escaped the quote
      } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        current += '"'; // "" inside quotes: a quote, and the quoted part ends
        quoted = false;
        ++i;
      } else {
        quoted = !quoted;
      }
      backslashes = 0;
    } else {
      current += c;
      backslashes = 0;
    }
  }
  args.push_back(current);
  return args;
}

// Replaces %NAME% with its environment value. An unset or empty name keeps its first % and
// scanning resumes there, so with A unset and B=x, "%A%B%" gives "%Ax". An unclosed % is copied as
// it is.
std::string ExpandEnvironmentText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t open = text.find('%', i);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    const std::string name(text.substr(open + 1, close - open - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
      i = close + 1;
    } else {
      out += '%'; // kept; the closing "%" may open the next name
      i = open + 1;
    }
  }
  return out;
}

bool TSystemCommandStarter::Start(const std::vector<std::string>& args) noexcept {
  try {
    // An empty list or an empty program name starts nothing and reports false.
    if (args.empty() || args[0].empty())
      return false;
    std::vector<char*> argv;
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawnp needs a null pointer to end the argument list, and it searches PATH for
    // argv[0].
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Never waited for: the log-on step ends at once and the system adopts what it started.
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
  } catch (...) {
    // Any exception, such as argv failing to grow, becomes false so that the noexcept promise
    // holds.
    return false;
  }
}

// Failures to open a key or read a value are not reported, and such a step is simply skipped. Only
// a failed wallpaper show turns the result into Failed.
TShowResult RunLogon(IStoreBackend& store, TLinuxDesktop& desktop, const IFileFacts& files, ICommandStarter& starter) {
  TShowResult result = TShowResult::Shown();
  std::error_code ec;
  if (auto key = store.OpenKey(DesktopKey, false, ec)) {
    TRawValue value;
    const bool named = key->QueryValue("Wallpaper", value, ec) &&
                       (value.Kind == Kind::Sz || value.Kind == Kind::ExpandSz) && !TextOf(value).empty();
    key.reset();
    if (named && files.FileExists(TextOf(value)))
      if (const TShowResult shown = desktop.ShowStoredWallpaper(); !shown)
        result = TShowResult::Failed("cannot show \"" + TextOf(value) + "\" on the desktop: " + shown.Reason());
  }
  std::vector<TRawValue> commands;
  if (auto key = store.OpenKey(RunKey, false, ec))
    key->ListValues(commands, ec);
  for (const TRawValue& command : commands) {
    // Values of other kinds are not commands.
    if (command.Kind != Kind::Sz && command.Kind != Kind::ExpandSz)
      continue;
    std::string text = TextOf(command);
    if (command.Kind == Kind::ExpandSz)
      text = ExpandEnvironmentText(text);
    const std::vector<std::string> args = SplitCommandLine(text);
    starter.Start(args); // a program that is not there is skipped, as Windows skips it
  }
  return result;
}

} // namespace valtura
