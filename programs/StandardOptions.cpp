/*
 * Builds the texts every program prints for --help and --version, and the warning for a
 * passed-over argument, all keyed by TProgram. NameOf gives the name each text starts with.
 * UsageText puts the shared SwitchLines and StandardLines blocks under each program's own head.
 * StandardOptionText scans the arguments for the first match. The two AnswerStandardOption
 * overloads write that text to a C++ stream or a C FILE and turn the write's success into exit
 * status 0 or 1.
 */
#include "programs/StandardOptions.h"

#include <cstdio>
#include <ostream>
#include <string_view>

namespace valtura {

namespace {

std::string_view NameOf(TProgram program) {
  switch (program) {
  case TProgram::Valtsel:
    return "Valtsel";
  case TProgram::Valtrun:
    return "Valtrun";
  case TProgram::ValturaLogon:
    return "valtura-logon";
  case TProgram::ValturaReg:
    return "valtura-reg";
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer.
  return "Valtura";
}

// Shared by Valtsel and Valtrun, which take the same three switches; valtura-logon lists its own
// options instead.
constexpr std::string_view SwitchLines =
    "  -auto, -play  store the next picture of the sequence as the wallpaper of the\n"
    "                next log-on\n"
    "  -now          change the wallpaper to the next picture at once\n";

constexpr std::string_view StandardLines =
    "  --help        show this text and exit\n"
    "  --version     show the version and exit\n";

} // namespace

// Adjacent string literals join into one, so VALTURA_VERSION must expand to a string literal; only
// the name is appended at run time.
std::string VersionText(TProgram program) {
  return std::string(NameOf(program)) + " (Valtura) " VALTURA_VERSION "\n"
         "Copyright (c) 2026 The Valtura developers\n"
         "MIT License: free to use, change and pass on; no warranty.\n";
}

std::string UsageText(TProgram program) {
  std::string text;
  switch (program) {
  case TProgram::Valtsel:
    text = "Usage: Valtsel [-lang=CODE]\n"
           "       Valtsel -auto | -play | -now\n"
           "\n"
           "Opens the window in which you choose the pictures of the wallpaper sequence and\n"
           "their display modes. With -auto, -play or -now it opens no window: it moves the\n"
           "wallpaper on as Valtrun does and ends.\n"
           "\n";
    text += SwitchLines;
    text += "  -lang=CODE    the language of the window: de or en (else from the locale)\n";
    text += StandardLines;
    text += "\nA switch may start with - or /; case does not matter.\n";
    break;
  case TProgram::Valtrun:
    text = "Usage: Valtrun [-auto | -play | -now]\n"
           "\n"
           "Moves the desktop wallpaper on to the next picture of the sequence chosen in\n"
           "Valtsel (or to a random one), skipping pictures whose files are gone. Without a\n"
           "switch it works as with -auto.\n"
           "\n";
    text += SwitchLines;
    text += StandardLines;
    text += "\nA switch may start with - or /; case does not matter.\n";
    break;
  case TProgram::ValturaLogon:
    text = "Usage: valtura-logon [--timer | --show-screens]\n"
           "\n"
           "The log-on step, started by the desktop's autostart at every log-on: shows the\n"
           "wallpaper stored in the desktop settings, then starts the programs of the\n"
           "start-up list. While ChangeEvery is above 0 it stays and changes the wallpaper\n"
           "every ChangeEvery minutes, one per session.\n"
           "\n"
           "  --timer         only change the wallpaper every ChangeEvery minutes\n"
           "  --show-screens  only show the stored pictures of the screens again\n";
    text += StandardLines;
    break;
  // Here --help still gets an answer from StandardOptionText, but only this pointer to the
  // program's own /? text, without StandardLines.
  case TProgram::ValturaReg:
    text = "Usage: valtura-reg Operation [Parameter List]\n"
           "Type \"valtura-reg /?\" for the operations.\n";
    break;
  }
  return text;
}

std::string PassedOverLine(TProgram program, std::string_view argument) {
  const std::string name(NameOf(program));
  return name + ": passed over \"" + std::string(argument) + "\", which is not an option (see " + name + " --help)\n";
}

std::optional<std::string> StandardOptionText(TProgram program, std::span<const std::string> args) {
  // Arguments are checked in order, so `x --version --help` gives the version; -help or --HELP
  // match neither.
  for (const std::string& arg : args) {
    if (arg == "--help")
      return UsageText(program);
    if (arg == "--version")
      return VersionText(program);
  }
  return std::nullopt;
}

std::optional<int> AnswerStandardOption(TProgram program, std::span<const std::string> args, std::ostream& out) {
  const std::optional<std::string> text = StandardOptionText(program, args);
  if (!text)
    return std::nullopt;
  out << *text;
  // flush returns the stream, whose bool is false once the write or the flush has set failbit or
  // badbit.
  return out.flush() ? 0 : 1;
}

std::optional<int> AnswerStandardOption(TProgram program, std::span<const std::string> args, std::FILE* out) {
  const std::optional<std::string> text = StandardOptionText(program, args);
  if (!text)
    return std::nullopt;
  // fflush runs even when the write fell short, since it is evaluated first in the condition, and
  // both must succeed for status 0.
  const bool written = std::fwrite(text->data(), 1, text->size(), out) == text->size();
  return std::fflush(out) == 0 && written ? 0 : 1;
}

} // namespace valtura
