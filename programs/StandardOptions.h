#pragma once
// --help and --version, answered alike by every program: the text on standard output, exit status
// 0, and nothing else done. Free of any toolkit, so that Valtsel answers before it makes a single
// window object, and free of the store, so that neither option ever touches the settings.

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace valtura {

enum class TProgram { Valtsel, Valtrun, ValturaLogon, ValturaReg };

// "Valtrun (Valtura) 0.1.0", then the copyright and licence lines; ends with a line break.
std::string VersionText(TProgram program);

// The short usage text of --help. valtura-reg's own is reg.exe's "/?" text, kept in regtool/.
std::string UsageText(TProgram program);

// The line, with its line break, that tells the user an argument meant nothing to the program
// and was passed over, as unknown arguments are: `Valtrun: passed over "--now", which is not an
// option (see Valtrun --help)`.
std::string PassedOverLine(TProgram program, std::string_view argument);

// The text --help or --version asks for when `args` (without the program's own name) hold either:
// the first of the two decides. nullopt when neither is there. Only these exact words count: every
// other argument keeps the meaning the program gives it.
std::optional<std::string> StandardOptionText(TProgram program, std::span<const std::string> args);

// That text written to `out`; the result is the exit status, 0, or 1 when the text could not be
// written. nullopt when there is no such option; then nothing was written. The standard C stream
// is for the auto programs: a C++ stream would set up the C++ locales at every start, for an
// answer almost never asked.
std::optional<int> AnswerStandardOption(TProgram program, std::span<const std::string> args, std::ostream& out);
std::optional<int> AnswerStandardOption(TProgram program, std::span<const std::string> args, std::FILE* out);

} // namespace valtura
