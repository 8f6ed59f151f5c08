/*
 * Splits a Windows command line into the program name and its arguments, reading the program by a
 * simpler rule than the arguments. The program word ends at its closing quote or, when unquoted,
 * at the first blank. The arguments then go through a single pass that tracks whether a quote is
 * open and how many backslashes came just before the current character.
 */
#include "text/CommandLine.h"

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
  // The program name is pushed even when empty, so an empty line gives one empty string.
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
      // A run of blanks counts as one separator, and blanks at the end of the line give no empty
      // last argument.
      while (i + 1 < line.size() && IsBlank(line[i + 1]))
        ++i;
      if (i + 1 >= line.size())
        return args;
    } else if (c == '\\') {
      current += c;
      ++backslashes;
    } else if (c == '"') {
      // Half of the preceding backslashes are dropped: 4 backslashes then a quote leave 2 and
      // toggle quoting; 3 leave 2, and the last of those becomes the literal quote below, giving
      // one backslash and a quote.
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

} // namespace valtura
