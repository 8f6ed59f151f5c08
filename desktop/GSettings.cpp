// The background settings of GNOME and its relatives, Cinnamon and MATE, and the GVariant text
// literals gsettings reads and prints.

#include "desktop/Commands.h"
#include "text/Ascii.h"
#include "text/Utf16.h"
#include "text/Utf8.h"

#include <cstdint>

namespace valtura {

// Only GNOME has an optional key, and only MATE stores a plain path; a value outside the enum gets
// an empty record whose schema is null.
TGSettingsKeys GSettingsKeysOf(TGSettingsDesktop desktop) {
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

// The words follow the TModeWords order Centred, Tiled, Stretched, Fit, Fill, so Fit becomes
// "scaled" and Fill becomes "zoom".
const char* GSettingsOptionsOf(TWallpaperMode mode) { return WordOf({"centered", "wallpaper", "stretched", "scaled", "zoom"}, mode); }

std::string GSettingsValueOf(const TGSettingsKeys& keys, std::string_view path) {
  return keys.PlainPath ? std::string(path) : FileUri(path);
}

namespace {

std::vector<std::string> SetCommand(const char* schema, const char* key, const std::string& literal) {
  return {"gsettings", "set", schema, key, literal};
}

} // namespace

std::vector<std::string> GSettingsGetCommand(const char* schema, const char* key) { return {"gsettings", "get", schema, key}; }

// An empty result marks failure; valid text never gives one, since the literal holds at least its
// two quotes.
std::string GVariantText(std::string_view text) {
  if (!IsUtf8(text))
    return {};
  return QuotedLiteral(text, '\'', false);
}

std::optional<std::string> ParseGVariantText(std::string_view printed) {
  // Trailing CR and LF are dropped first, so that the closing quote is the last character.
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
    printed.remove_suffix(1);
  // Either quote is accepted, but the literal must close with the one it opened with; "''" gives
  // an empty string.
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
    // A backslash right before the closing quote leaves the literal unterminated.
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
      // Values above U+10FFFF are refused before they are encoded.
      if (code > 0x10FFFF)
        return std::nullopt;
      AppendUtf8(out, code);
      i += digits;
      break;
    }
    // Any other escaped character stands for itself, so a backslash before a quote or a backslash
    // gives that character.
    default:
      out += e;
    }
  }
  return out;
}

std::vector<std::vector<std::string>> GSettingsCommands(TGSettingsDesktop desktop, std::string_view path,
                                                        TWallpaperMode mode) {
  // The mode becomes its options word, then the overload below does the work.
  return GSettingsCommands(desktop, path, GSettingsOptionsOf(mode));
}

std::vector<std::vector<std::string>> GSettingsCommands(TGSettingsDesktop desktop, std::string_view path,
                                                        const char* options) {
  const TGSettingsKeys keys = GSettingsKeysOf(desktop);
  // Only a plain path that is not UTF-8 makes this empty; FileUri output is pure ASCII and always
  // passes.
  const std::string literal = GVariantText(GSettingsValueOf(keys, path));
  if (literal.empty())
    return {};
  // The mode first: a desktop that redraws on each change then never shows the new picture in the
  // old mode.
  std::vector<std::vector<std::string>> commands{
      SetCommand(keys.Schema, GSettingsOptionsKey, GVariantText(options))};
  for (const char* key : keys.Keys)
    commands.push_back(SetCommand(keys.Schema, key, literal));
  // The optional key comes last, after the keys every version has.
  if (keys.OptionalKey)
    commands.push_back(SetCommand(keys.Schema, keys.OptionalKey, literal));
  return commands;
}

} // namespace valtura
