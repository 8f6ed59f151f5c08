// GNOME and its relatives (Unity, Budgie, Pantheon), Cinnamon and MATE keep the wallpaper in
// their background settings; gsettings writes them. Without a session bus gsettings still exits
// with 0 and the write goes nowhere, so every key is read back.

#include "platform/desktop/Backends.h"
#include "text/Ascii.h"
#include "text/Utf16.h"
#include "text/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace valtura {

namespace {

struct TGSettingsKeys {
  const char* Schema;
  bool PlainPath;                 // the key holds a path, not a URI
  std::vector<const char*> Keys;  // every key that names the picture
  const char* OptionalKey;        // a key older versions lack; written and checked when it exists
};

TGSettingsKeys KeysOf(TGSettingsDesktop desktop) {
  switch (desktop) {
  case TGSettingsDesktop::Gnome:
    // The dark style shows picture-uri-dark; without it a dark desktop would keep its old picture.
    return {"org.gnome.desktop.background", false, {"picture-uri"}, "picture-uri-dark"};
  case TGSettingsDesktop::Cinnamon:
    return {"org.cinnamon.desktop.background", false, {"picture-uri"}, nullptr};
  case TGSettingsDesktop::Mate:
    return {"org.mate.background", true, {"picture-filename"}, nullptr};
  }
  return {};
}

const char* OptionsOf(TWallpaperMode mode) {
  switch (mode) {
  case TWallpaperMode::Tiled:
    return "wallpaper";
  case TWallpaperMode::Stretched:
    return "stretched";
  case TWallpaperMode::Centred:
    break;
  }
  return "centered";
}

constexpr const char* OptionsKey = "picture-options";

std::string ValueOf(const TGSettingsKeys& keys, std::string_view path) {
  return keys.PlainPath ? std::string(path) : FileUri(path);
}

std::vector<std::string> SetCommand(const char* schema, const char* key, const std::string& literal) {
  return {"gsettings", "set", schema, key, literal};
}

std::vector<std::string> GetCommand(const char* schema, const char* key) { return {"gsettings", "get", schema, key}; }

class TGSettingsBackend final : public IDesktopBackend {
public:
  TGSettingsBackend(TGSettingsDesktop desktop, std::shared_ptr<IProgramRunner> runner)
      : Desktop(desktop), Runner(std::move(runner)) {}

  bool Serves(const TDesktopSession& session) const override {
    switch (Desktop) {
    case TGSettingsDesktop::Gnome:
      return SessionIs(session, "GNOME") || SessionIs(session, "Unity") || SessionIs(session, "Budgie") ||
             SessionIs(session, "Pantheon");
    case TGSettingsDesktop::Cinnamon:
      return SessionIs(session, "X-Cinnamon") || SessionIs(session, "Cinnamon");
    case TGSettingsDesktop::Mate:
      return SessionIs(session, "MATE");
    }
    return false;
  }

  TShowResult Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    static constexpr const char* Names[] = {"GNOME", "Cinnamon", "MATE"};
    if (Apply(path, mode))
      return TShowResult::Shown();
    return TShowResult::Failed(std::string("the ") + Names[static_cast<int>(Desktop)] +
                               " background settings (gsettings) did not take the picture");
  }

  bool Apply(const std::string& path, TWallpaperMode mode) noexcept {
    try {
      if (!path.starts_with('/')) // a URI or a tool's argument needs the absolute path
        return false;
      const TGSettingsKeys keys = KeysOf(Desktop);
      const auto commands = GSettingsCommands(Desktop, path, mode);
      if (commands.empty())
        return false;
      for (const auto& command : commands) {
        const bool optional = keys.OptionalKey && command[3] == keys.OptionalKey;
        if (!Runner->Run(command).Succeeded() && !optional)
          return false;
      }
      if (!ReadsBack(keys.Schema, OptionsKey, OptionsOf(mode), false))
        return false;
      const std::string value = ValueOf(keys, path);
      for (const char* key : keys.Keys)
        if (!ReadsBack(keys.Schema, key, value, false))
          return false;
      return !keys.OptionalKey || ReadsBack(keys.Schema, keys.OptionalKey, value, true);
    } catch (...) {
      return false;
    }
  }

private:
  // A key that `mayBeAbsent` may not exist at all (gsettings then fails); one that exists must
  // hold `expected`.
  bool ReadsBack(const char* schema, const char* key, const std::string& expected, bool mayBeAbsent) {
    const TProgramRun run = Runner->Run(GetCommand(schema, key));
    if (!run.Succeeded())
      return mayBeAbsent && run.Started && run.Exited;
    const std::optional<std::string> value = ParseGVariantText(run.Output);
    return value && *value == expected;
  }

  TGSettingsDesktop Desktop;
  std::shared_ptr<IProgramRunner> Runner;
};

} // namespace

std::string GVariantText(std::string_view text) {
  if (!IsUtf8(text))
    return {};
  std::string out = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::optional<std::string> ParseGVariantText(std::string_view printed) {
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
    printed.remove_suffix(1);
  if (printed.size() < 2 || (printed.front() != '\'' && printed.front() != '"') || printed.back() != printed.front())
    return std::nullopt;
  const char quote = printed.front();
  std::string out;
  for (std::size_t i = 1; i + 1 < printed.size(); ++i) {
    const char c = printed[i];
    if (c == quote)
      return std::nullopt; // a second literal, or more than one
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i + 1 >= printed.size())
      return std::nullopt;
    switch (const char e = printed[i]) {
    case 'a': out += '\a'; break;
    case 'b': out += '\b'; break;
    case 'f': out += '\f'; break;
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'v': out += '\v'; break;
    case 'u':
    case 'U': {
      const std::size_t digits = e == 'u' ? 4 : 8;
      if (i + digits >= printed.size() - 1)
        return std::nullopt;
      std::uint32_t code = 0;
      for (std::size_t k = 1; k <= digits; ++k) {
        const int v = HexDigitValue(printed[i + k]);
        if (v < 0)
          return std::nullopt;
        code = code * 16 + static_cast<std::uint32_t>(v);
      }
      if (code > 0x10FFFF)
        return std::nullopt;
      AppendUtf8(out, code);
      i += digits;
      break;
    }
    default:
      out += e;
    }
  }
  return out;
}

std::vector<std::vector<std::string>> GSettingsCommands(TGSettingsDesktop desktop, std::string_view path,
                                                        TWallpaperMode mode) {
  const TGSettingsKeys keys = KeysOf(desktop);
  const std::string literal = GVariantText(ValueOf(keys, path));
  if (literal.empty())
    return {};
  // The mode first: a desktop that redraws on each change then never shows the new picture in the
  // old mode.
  std::vector<std::vector<std::string>> commands{
      SetCommand(keys.Schema, OptionsKey, GVariantText(OptionsOf(mode)))};
  for (const char* key : keys.Keys)
    commands.push_back(SetCommand(keys.Schema, key, literal));
  if (keys.OptionalKey)
    commands.push_back(SetCommand(keys.Schema, keys.OptionalKey, literal));
  return commands;
}

std::unique_ptr<IDesktopBackend> MakeGSettingsBackend(TGSettingsDesktop desktop,
                                                      std::shared_ptr<IProgramRunner> runner) {
  return std::make_unique<TGSettingsBackend>(desktop, std::move(runner));
}

} // namespace valtura
