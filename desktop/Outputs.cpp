// The screens a compositor's own tool lists as JSON (sway's outputs, Hyprland's monitors): an array
// of objects, one per screen. Only as much JSON is read as those lists use; anything else in the
// text makes the whole list unreadable, so a desktop that cannot be understood gets one picture.

#include "desktop/Commands.h"
#include "text/Utf16.h"

#include <utility>

namespace valtura {

namespace {

// Objects, arrays, strings, numbers and words.
class TJsonReader {
public:
  explicit TJsonReader(std::string_view text) : Text(text) {}
  bool Failed() const { return Bad; }
  void Blanks() {
    while (At < Text.size() && IsBlank(Text[At]))
      ++At;
  }
  bool Take(char c) {
    Blanks();
    if (At < Text.size() && Text[At] == c) {
      ++At;
      return true;
    }
    return false;
  }
  char Peek() {
    Blanks();
    return At < Text.size() ? Text[At] : '\0';
  }
  std::string String() {
    std::string out;
    if (!Take('"'))
      return Fail(), out;
    while (At < Text.size() && Text[At] != '"') {
      if (Text[At] != '\\') {
        out += Text[At++];
        continue;
      }
      ++At;
      const char e = At < Text.size() ? Text[At++] : '\0';
      switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u':
        if (!Escaped(out))
          return Fail(), out;
        break;
      default:
        return Fail(), out;
      }
    }
    if (At >= Text.size())
      return Fail(), out;
    ++At;
    return out;
  }
  // A number, word or whole value, as its text.
  std::string Value() {
    const char c = Peek();
    if (c == '"')
      return String();
    const std::size_t start = At;
    if (c == '{' || c == '[') {
      Skip();
      return std::string(Text.substr(start, At - start));
    }
    while (At < Text.size() && Text[At] != ',' && Text[At] != '}' && Text[At] != ']' && !IsBlank(Text[At]))
      ++At;
    if (At == start)
      Fail();
    return std::string(Text.substr(start, At - start));
  }
  void Skip() {
    // The lists nest a few levels; a deeper text is not one, and would only use up the stack.
    if (++Depth > MaxDepth)
      return Fail();
    SkipValue();
    --Depth;
  }
  void Fail() {
    Bad = true;
    At = Text.size();
  }

private:
  static constexpr int MaxDepth = 64;

  void SkipValue() {
    if (Take('{')) {
      if (Take('}'))
        return;
      do {
        String();
        if (!Take(':'))
          return Fail();
        Value();
      } while (!Bad && Take(','));
      if (!Take('}'))
        Fail();
    } else if (Take('[')) {
      if (Take(']'))
        return;
      do
        Value();
      while (!Bad && Take(','));
      if (!Take(']'))
        Fail();
    } else {
      Value();
    }
  }

  static bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

  // Four hex digits after "\u"; nullopt when they are not there.
  std::optional<char32_t> Hex4() {
    if (Text.size() - At < 4)
      return std::nullopt;
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = Text[At++];
      const int digit = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
      if (digit < 0)
        return std::nullopt;
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return unit;
  }

  // The code point of a "\u" escape (a surrogate pair as two), appended as UTF-8; false for a
  // lone surrogate or a broken escape.
  bool Escaped(std::string& out) {
    const std::optional<char32_t> unit = Hex4();
    if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF))
      return false;
    char32_t codePoint = *unit;
    if (*unit >= 0xD800 && *unit <= 0xDBFF) {
      if (Text.substr(At, 2) != "\\u")
        return false;
      At += 2;
      const std::optional<char32_t> low = Hex4();
      if (!low || *low < 0xDC00 || *low > 0xDFFF)
        return false;
      codePoint = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
    }
    AppendUtf8(out, codePoint);
    return true;
  }

  std::string_view Text;
  std::size_t At = 0;
  int Depth = 0;
  bool Bad = false;
};

// The members of an object as text; empty when `text` is not one.
std::vector<std::pair<std::string, std::string>> Members(std::string_view text) {
  TJsonReader json(text);
  std::vector<std::pair<std::string, std::string>> members;
  if (!json.Take('{') || json.Take('}'))
    return members;
  do {
    std::string key = json.String();
    if (!json.Take(':'))
      return {};
    members.emplace_back(std::move(key), json.Value());
  } while (!json.Failed() && json.Take(','));
  if (json.Failed() || !json.Take('}'))
    return {};
  return members;
}

std::optional<int> Number(const std::string& text) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    return used == text.size() ? std::optional<int>(value) : std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

// Sets the side of `area` that `key` names; false for any other key or a value that is no number.
bool TakeSide(TOutputArea& area, const std::string& key, const std::string& value) {
  int* to = key == "x"        ? &area.X
            : key == "y"      ? &area.Y
            : key == "width"  ? &area.Width
            : key == "height" ? &area.Height
                              : nullptr;
  const std::optional<int> n = to ? Number(value) : std::nullopt;
  if (n)
    *to = *n;
  return n.has_value();
}

} // namespace

std::vector<TOutputArea> ParseOutputs(std::string_view text, const TOutputListing& listing) {
  TJsonReader json(text);
  std::vector<TOutputArea> outputs;
  if (!json.Take('[') || json.Take(']'))
    return outputs;
  do {
    TOutputArea area;
    bool shownFlag = false;
    int sides = 0;
    for (const auto& [key, value] : Members(json.Value())) {
      if (key == "name")
        area.Name = value;
      else if (key == listing.ShownMember)
        shownFlag = value == "true";
      else if (listing.PlaceMember && key == listing.PlaceMember)
        for (const auto& [side, number] : Members(value))
          sides += TakeSide(area, side, number) ? 1 : 0;
      else if (!listing.PlaceMember)
        sides += TakeSide(area, key, value) ? 1 : 0;
    }
    if (shownFlag != listing.ShownWhen || sides != 4 || area.Name.empty() || area.Width <= 0 || area.Height <= 0)
      continue;
    if (listing.NameUsable && !listing.NameUsable(area.Name))
      return {};
    outputs.push_back(std::move(area));
  } while (!json.Failed() && json.Take(','));
  if (json.Failed() || !json.Take(']'))
    return {};
  return outputs;
}

} // namespace valtura
