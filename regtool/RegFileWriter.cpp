#include "regtool/RegFileWriter.h"
#include "store/StoreText.h"

#include "regtool/RegValueFormat.h"
#include "text/Utf16.h"

#include <algorithm>
#include <cstdio>

namespace valtura::regtool {

namespace {

// The editor breaks a hex list after the comma that reaches this column, and goes on in the
// next line after two blanks.
constexpr std::size_t HexWrapColumn = 77;

// A line break cannot stand in a .reg line; inside a quoted name it is written as \n or \r,
// which the reader turns back into the break. (Quoted data never holds one: such data is hex.)
std::u16string Escaped(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"')
      out += u'\\';
    if (c == u'\n' || c == u'\r') {
      out += u'\\';
      c = c == u'\n' ? u'n' : u'r';
    }
    out += c;
  }
  return out;
}

// A string that reads back as the same bytes from a quoted text: its one zero closes it, and
// it holds no line break a .reg line could not carry.
bool IsPlainString(const std::vector<std::uint8_t>& data) {
  if (data.size() < 2 || data.size() % 2 != 0)
    return false;
  const std::u16string units = Utf16FromLeBytes(data);
  if (units.back() != u'\0')
    return false;
  return std::none_of(units.begin(), units.end() - 1, [](char16_t c) { return c == u'\0' || c == u'\n' || c == u'\r'; });
}

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

} // namespace

TRegFileWriter::TRegFileWriter(TRegFileFormat format) : Format(format) {
  Text = format == TRegFileFormat::Unicode ? u"Windows Registry Editor Version 5.00\r\n" : u"REGEDIT4\r\n";
}

void TRegFileWriter::Key(std::string_view path) {
  Text += u"\r\n[";
  Text += Utf8ToUtf16(path);
  Text += u"]\r\n";
  AnyKey = true;
}

void TRegFileWriter::Value(const TRawValue& value) {
  std::u16string prefix = value.Name.empty() ? u"@" : u"\"" + Escaped(Utf8ToUtf16(value.Name)) + u"\"";
  prefix += u'=';
  if (value.Kind == Kind::Sz && IsPlainString(value.Data)) {
    const std::u16string text = Utf16FromLeBytes(value.Data);
    Text += prefix + u"\"" + Escaped(std::u16string_view(text).substr(0, text.size() - 1)) + u"\"\r\n";
  } else if (value.Kind == Kind::Dword && value.Data.size() == 4) {
    char digits[16];
    const std::uint32_t number = value.Data[0] | value.Data[1] << 8 | value.Data[2] << 16 |
                                 static_cast<std::uint32_t>(value.Data[3]) << 24;
    std::snprintf(digits, sizeof digits, "dword:%08x", number);
    Text += prefix + Ascii(digits) + u"\r\n";
  } else {
    HexValue(prefix, value.Kind, value.Data);
  }
}

void TRegFileWriter::HexValue(std::u16string_view prefix, std::uint32_t kind, const std::vector<std::uint8_t>& data) {
  std::u16string line(prefix);
  if (kind == Kind::Binary) {
    line += u"hex:";
  } else {
    char name[16];
    std::snprintf(name, sizeof name, "hex(%x):", static_cast<unsigned>(kind));
    line += Ascii(name);
  }
  std::vector<std::uint8_t> bytes = data;
  if (Format == TRegFileFormat::Regedit4 && (kind == Kind::ExpandSz || kind == Kind::MultiSz)) {
    const std::string text = Utf16ToUtf8(Utf16FromLeBytes(data));
    bytes.assign(text.begin(), text.end());
  }
  static constexpr char16_t Digits[] = u"0123456789abcdef";
  std::size_t column = line.size();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    line += Digits[bytes[i] >> 4];
    line += Digits[bytes[i] & 0xF];
    if (i + 1 == bytes.size())
      break;
    line += u',';
    column += 3;
    if (column >= HexWrapColumn) {
      line += u"\\\r\n  ";
      column = 2;
    }
  }
  Text += line + u"\r\n";
}

std::vector<std::uint8_t> TRegFileWriter::Finish() {
  std::u16string text = Text;
  if (AnyKey)
    text += u"\r\n";
  if (Format == TRegFileFormat::Regedit4) {
    const std::string bytes = Utf16ToUtf8(text);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
  const std::vector<std::uint8_t> body = Utf16LeBytes(text);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

} // namespace valtura::regtool
