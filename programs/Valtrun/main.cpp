// The auto program: run at every log-on, it moves the wallpaper on and ends. No window, no toolkit.

#include "platform/CommandLine.h"
#include "platform/ErrorReport.h"
#include "programs/ProgramSwitch.h"
#include "programs/StandardOptions.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  using namespace valtura;
  try {
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    if (const std::optional<int> status = AnswerStandardOption(TProgram::Valtrun, args, stdout))
      return *status;
    // Arguments after the switch are not looked at; those before it, or all of them, are passed
    // over, and a mistyped switch should not go unnoticed.
    const std::optional<TSwitch> found = FindSwitch(args);
    for (std::size_t i = 0; i < (found ? found->Index : args.size()); ++i)
      std::fputs(PassedOverLine(TProgram::Valtrun, args[i]).c_str(), stderr);
    ChangeProgramWallpaper(found ? found->Apply : TWallpaperApply::Deferred);
    return 0;
  } catch (const std::exception& e) {
    ReportError("Valtrun", e.what());
    return 1;
  }
}
