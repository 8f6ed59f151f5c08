// sway draws its outputs' backgrounds itself; "output * bg FILE MODE" changes them all at once.
// swaymsg joins its arguments into one command text, which sway then takes apart in three steps,
// each with its own special characters:
//  1. the command list and its words: ";" and "," end a command, blanks end a word, quotes group
//     and a backslash keeps the next character from all of that;
//  2. variables of the configuration: "$name" is replaced unless a backslash comes before it;
//  3. the file name is expanded like a shell word: quotes, backslashes, "$", "`", "~" and
//     wildcards act, and a command substitution would run.
// A backslash before every character that is not plainly safe carries the name through steps 1
// and 3 unchanged; "$" goes in single quotes instead, since step 2 takes "\\$" for an escaped
// backslash followed by a variable.

#include "desktop/Commands.h"

namespace valtura {

namespace {

bool IsPlain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
         c == '_' || c == '-' || byte >= 0x80;
}

} // namespace

std::optional<std::string> SwayFileArgument(std::string_view path) {
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      return std::nullopt;
    if (c == '$') {
      out += "'$'";
    } else {
      if (!IsPlain(c))
        out += '\\';
      out += c;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> SwayCommand(std::string_view path, TWallpaperMode mode) {
  const auto file = SwayFileArgument(path);
  if (!file)
    return std::nullopt;
  const char* name = WordOf({"center", "tile", "stretch", "fit", "fill"}, mode);
  return std::vector<std::string>{"swaymsg", "--", "output", "*", "bg", *file, name};
}

std::optional<std::vector<std::string>> SwayOutputCommand(std::string_view output, std::string_view path,
                                                          TWallpaperMode mode) {
  auto command = SwayCommand(path, mode);
  // The output's name goes through the same steps as the file's, up to the shell-like expansion.
  const auto name = SwayFileArgument(output);
  if (!command || !name || name->empty())
    return std::nullopt;
  (*command)[3] = *name;
  return command;
}

std::vector<std::string> SwayOutputsCommand() { return {"swaymsg", "-t", "get_outputs", "--raw"}; }

namespace {

// Just enough JSON for sway's list of outputs: objects, arrays, strings, numbers and words.
class TJsonReader {
public:
  explicit TJsonReader(std::string_view text) : Text(text) {}
  bool Failed() const { return Bad; }
  void Blanks() {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\n' || Text[At] == '\r' || Text[At] == '\t'))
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
      if (Text[At] == '\\' && At + 1 < Text.size()) {
        ++At;
        const char e = Text[At];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e; // other escapes kept as their letter: no name needs them
      } else {
        out += Text[At];
      }
      ++At;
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
    while (At < Text.size() && Text[At] != ',' && Text[At] != '}' && Text[At] != ']' && Text[At] != ' ' &&
           Text[At] != '\n')
      ++At;
    if (At == start)
      Fail();
    return std::string(Text.substr(start, At - start));
  }
  void Skip() {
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
  void Fail() {
    Bad = true;
    At = Text.size();
  }

private:
  std::string_view Text;
  std::size_t At = 0;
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

} // namespace

std::vector<TOutputArea> ParseSwayOutputs(std::string_view text) {
  TJsonReader json(text);
  std::vector<TOutputArea> outputs;
  if (!json.Take('[') || json.Take(']'))
    return outputs;
  do {
    TOutputArea area;
    bool active = false, placed = false;
    for (const auto& [key, value] : Members(json.Value())) {
      if (key == "name")
        area.Name = value;
      else if (key == "active")
        active = value == "true";
      else if (key == "rect") {
        int found = 0;
        for (const auto& [side, number] : Members(value)) {
          int* to = side == "x" ? &area.X : side == "y" ? &area.Y : side == "width" ? &area.Width
                                                               : side == "height" ? &area.Height : nullptr;
          if (const std::optional<int> n = Number(number); to && n) {
            *to = *n;
            ++found;
          }
        }
        placed = found == 4;
      }
    }
    if (active && placed && !area.Name.empty() && area.Width > 0 && area.Height > 0)
      outputs.push_back(std::move(area));
  } while (!json.Failed() && json.Take(','));
  if (json.Failed() || !json.Take(']'))
    return {};
  return outputs;
}

} // namespace valtura
