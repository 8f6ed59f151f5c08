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

std::vector<TOutputArea> ParseSwayOutputs(std::string_view json) {
  // An output that is switched off is listed too, "active": false.
  return ParseOutputs(json, {.PlaceMember = "rect", .ShownMember = "active", .ShownWhen = true});
}

} // namespace valtura
