#include "regtool/RegFileReader.h"
#include "store/StoreText.h"

#include "regtool/RegValueFormat.h"
#include "store/StoreBackend.h"
#include "text/Ascii.h"
#include "text/Utf16.h"

#include <optional>
#include <string_view>

namespace valtura::regtool {

namespace {

using TText = std::u16string_view;

constexpr TText UnicodeHeader = u"Windows Registry Editor Version 5.00";
constexpr TText RegeditHeader = u"REGEDIT";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

TText SkipBlanks(TText text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  return text;
}

// After a value: blanks, then the end of the line or a comment. A "#" is no comment here.
bool OnlyCommentLeft(TText text) {
  text = SkipBlanks(text);
  return text.empty() || text.front() == u';';
}

bool StartsWith(TText text, TText prefix) { return text.substr(0, prefix.size()) == prefix; }

// The text of a quoted string that starts at `text[0]` (the opening quote); `text` is left
// after the closing quote. Nothing when the line ends first.
std::optional<std::u16string> Unquote(TText& text) {
  std::u16string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (c == u'\\' && i + 1 < text.size()) {
      const char16_t next = text[++i];
      // The editor knows \\ and \"; \n and \r stand for line breaks. Before anything else the
      // backslash is dropped.
      out += next == u'n' ? u'\n' : next == u'r' ? u'\r' : next;
      continue;
    }
    out += c;
  }
  return std::nullopt;
}

enum class THexResult { Done, Continued, Invalid };

// One line's part of a hex list ("4c,69,6e,"). A "\" after a comma (or first thing after the
// colon) continues the list on the next line; blanks and a ";" comment may follow it.
THexResult ParseHexSegment(TText text, std::vector<std::uint8_t>& bytes, bool first) {
  std::size_t i = 0;
  bool afterComma = false;
  bool any = false;
  while (i < text.size() && HexDigitValue(text[i]) >= 0) {
    int value = HexDigitValue(text[i++]);
    if (i < text.size() && HexDigitValue(text[i]) >= 0)
      value = value << 4 | HexDigitValue(text[i++]);
    if (i < text.size() && HexDigitValue(text[i]) >= 0)
      return THexResult::Invalid; // more than one byte's digits
    bytes.push_back(static_cast<std::uint8_t>(value));
    any = true;
    afterComma = i < text.size() && text[i] == u',';
    if (!afterComma)
      break;
    ++i;
  }
  TText rest = SkipBlanks(text.substr(i));
  if (rest.empty() || rest.front() == u';')
    return THexResult::Done;
  if (rest.front() == u'\\' && (afterComma || (first && !any)))
    return OnlyCommentLeft(rest.substr(1)) ? THexResult::Continued : THexResult::Invalid;
  return THexResult::Invalid;
}

class TParser {
public:
  TParser(std::u16string text, bool unicode) : Text(std::move(text)), Unicode(unicode) {}

  TRegFile Parse() {
    TRegFile file;
    std::size_t pos = 0;
    const TText header = SkipBlanks(NextLine(pos));
    if (header == UnicodeHeader || header == u"REGEDIT4") {
      file.Status = TRegFileStatus::Ok;
    } else {
      file.Status = StartsWith(header, RegeditHeader) ? TRegFileStatus::UnsupportedVersion : TRegFileStatus::NotRegFile;
      return file;
    }
    while (pos < Text.size())
      ParseLine(SkipBlanks(NextLine(pos)), file.Entries);
    if (Pending) // a list continued past the end of the file ends there
      file.Entries.push_back(Finished(std::move(*Pending)));
    return file;
  }

private:
  // The line at `pos` without its line break (CR LF, LF or CR alone); `pos` moves past the break.
  TText NextLine(std::size_t& pos) const {
    const std::size_t end = std::min(Text.find_first_of(u"\r\n", pos), Text.size());
    TText line(Text.data() + pos, end - pos);
    pos = end + 1;
    if (end < Text.size() && Text[end] == u'\r' && pos < Text.size() && Text[pos] == u'\n')
      ++pos;
    return line;
  }

  void ParseLine(TText line, std::vector<TRegFileEntry>& entries) {
    if (Pending) {
      ContinueHex(line, entries);
      return;
    }
    if (line.empty() || line.front() == u';' || line.front() == u'#')
      return;
    if (line.front() == u'[')
      entries.push_back(ParseKeyLine(line));
    else if (line.front() == u'@' || line.front() == u'"')
      ParseValueLine(line, entries);
  }

  static TRegFileEntry ParseKeyLine(TText line) {
    TRegFileEntry entry;
    const std::size_t close = line.rfind(u']');
    if (close == TText::npos)
      return entry; // a key line without its "]" selects no key
    TText path = line.substr(1, close - 1);
    if (!path.empty() && path.front() == u'-') {
      entry.Kind = TRegFileEntry::TKind::DeleteKey;
      path.remove_prefix(1);
    }
    entry.Text = Utf16ToUtf8(path);
    return entry;
  }

  void ParseValueLine(TText line, std::vector<TRegFileEntry>& entries) {
    TRegFileEntry entry;
    entry.Kind = TRegFileEntry::TKind::Value;
    if (line.front() == u'@') {
      line.remove_prefix(1);
    } else {
      auto name = Unquote(line);
      if (!name)
        return;
      entry.Text = Utf16ToUtf8(*name);
    }
    line = SkipBlanks(line);
    if (line.empty() || line.front() != u'=')
      return;
    line = SkipBlanks(line.substr(1));
    if (line.empty())
      return;

    if (line.front() == u'-') {
      if (!OnlyCommentLeft(line.substr(1)))
        return;
      entry.Kind = TRegFileEntry::TKind::DeleteValue;
      entries.push_back(std::move(entry));
    } else if (line.front() == u'"') {
      auto text = Unquote(line);
      if (!text || !OnlyCommentLeft(line))
        return;
      text->push_back(u'\0');
      entry.ValueKind = Kind::Sz;
      entry.Data = Utf16LeBytes(*text);
      entries.push_back(std::move(entry));
    } else if (StartsWith(line, u"dword:")) {
      if (ParseDword(SkipBlanks(line.substr(6)), entry.Data)) {
        entry.ValueKind = Kind::Dword;
        entries.push_back(std::move(entry));
      }
    } else if (auto kind = HexKind(line)) {
      entry.ValueKind = *kind;
      switch (ParseHexSegment(line, entry.Data, true)) {
      case THexResult::Done:
        entries.push_back(Finished(std::move(entry)));
        break;
      case THexResult::Continued:
        Pending = std::move(entry);
        break;
      case THexResult::Invalid:
        break;
      }
    }
  }

  // A hex list goes on over the following lines; blank lines and ";" comments in between are
  // passed over, while a "#" line drops the value (and stays a comment).
  void ContinueHex(TText line, std::vector<TRegFileEntry>& entries) {
    if (line.empty() || line.front() == u';')
      return;
    if (line.front() == u'#') {
      Pending.reset();
      return;
    }
    switch (ParseHexSegment(line, Pending->Data, false)) {
    case THexResult::Done:
      entries.push_back(Finished(std::move(*Pending)));
      Pending.reset();
      break;
    case THexResult::Continued:
      break;
    case THexResult::Invalid:
      Pending.reset();
      break;
    }
  }

  // 1 to 8 hex digits, nothing but a comment after them.
  static bool ParseDword(TText text, std::vector<std::uint8_t>& data) {
    std::uint32_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
      if (i == 8)
        return false;
      value = value << 4 | static_cast<std::uint32_t>(HexDigitValue(text[i]));
    }
    if (i == 0 || !OnlyCommentLeft(text.substr(i)))
      return false;
    data = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return true;
  }

  // "hex:" is REG_BINARY, "hex(k):" names the kind k by 1 to 8 hex digits. `text` is left after
  // the colon.
  static std::optional<std::uint32_t> HexKind(TText& text) {
    if (StartsWith(text, u"hex:")) {
      text.remove_prefix(4);
      return Kind::Binary;
    }
    if (!StartsWith(text, u"hex("))
      return std::nullopt;
    std::uint32_t kind = 0;
    std::size_t i = 4;
    for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
      if (i == 12)
        return std::nullopt;
      kind = kind << 4 | static_cast<std::uint32_t>(HexDigitValue(text[i]));
    }
    if (i == 4 || !StartsWith(text.substr(i), u"):"))
      return std::nullopt;
    text.remove_prefix(i + 2);
    return kind;
  }

  // In an 8-bit file the bytes of hex(2) and hex(7) are 8-bit text too; the store keeps UTF-16.
  TRegFileEntry Finished(TRegFileEntry entry) const {
    if (!Unicode && (entry.ValueKind == Kind::ExpandSz || entry.ValueKind == Kind::MultiSz)) {
      const std::string text(entry.Data.begin(), entry.Data.end());
      entry.Data = Utf16LeBytes(Utf8ToUtf16(text));
    }
    return entry;
  }

  std::u16string Text;
  bool Unicode;
  std::optional<TRegFileEntry> Pending;
};

} // namespace

TRegFile ParseRegFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    return TParser(Utf16FromLeBytes(bytes.subspan(2)), true).Parse();
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    bytes = bytes.subspan(3);
  return TParser(Utf8ToUtf16({reinterpret_cast<const char*>(bytes.data()), bytes.size()}), false).Parse();
}

} // namespace valtura::regtool
