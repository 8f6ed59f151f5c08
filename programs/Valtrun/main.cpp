// The auto program: run at every log-on, it moves the wallpaper on and ends. No window, no toolkit.

#include "platform/CommandLine.h"
#include "platform/ErrorReport.h"
#include "programs/ProgramStore.h"
#include "programs/StandardOptions.h"
#include "switch/Slide.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  using namespace valtura;
  try {
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    if (const std::optional<int> status = AnswerStandardOption(TProgram::Valtrun, args, std::cout))
      return *status;
    const std::unique_ptr<IStoreBackend> store = OpenProgramStore();
    const std::unique_ptr<IDesktop> desktop = MakeDesktop(*store);
    const std::unique_ptr<IFileFacts> files = NativeFileFacts();
    const std::unique_ptr<IPathRules> pathRules = NativePathRules();
    TClockRandom random;
    const TSlideEnv env{*store, *files, *desktop, *pathRules, random};
    if (!HandleSwitches(args, env))
      ChangeWallpaper(TWallpaperApply::Deferred, env);
    return 0;
  } catch (const std::exception& e) {
    ReportError("Valtrun", e.what());
    return 1;
  }
}
