#include "logon/Logon.h"

#include "store/DesktopKey.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "store/StoreText.h"

#include <cstdlib>

namespace valtura {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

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
      while (i + 1 < line.size() && IsBlank(line[i + 1]))
        ++i;
      if (i + 1 >= line.size())
        return args;
    } else if (c == '\\') {
      current += c;
      ++backslashes;
    } else if (c == '"') {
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

TShowResult RunLogon(IStoreBackend& store, IPictureShower& desktop, const IFileFacts& files, ICommandStarter& starter) {
  TShowResult result = TShowResult::Shown();
  std::string wallpaper;
  TWallpaperMode mode = TWallpaperMode::Centred;
  if (const std::optional<TDesktopKey> key = TDesktopKey::Open(TStore(store))) {
    wallpaper = key->Wallpaper();
    mode = key->Mode();
  }
  if (!wallpaper.empty() && files.FileExists(wallpaper))
    if (const TShowResult shown = desktop.ShowPicture(wallpaper, mode); !shown)
      result = TShowResult::Failed("cannot show \"" + wallpaper + "\" on the desktop: " + shown.Reason());
  std::vector<TRawValue> commands;
  std::error_code ec;
  if (auto key = store.OpenKey(layout::RunKey, false, ec))
    key->ListValues(commands, ec);
  for (const TRawValue& command : commands) {
    if (!IsTextKind(command.Kind))
      continue;
    std::string text = DecodeStoreText(command.Data);
    if (command.Kind == Kind::ExpandSz)
      text = ExpandEnvironmentText(text);
    const std::vector<std::string> args = SplitCommandLine(text);
    starter.Start(args); // a program that is not there is skipped, as Windows skips it
  }
  return result;
}

} // namespace valtura
