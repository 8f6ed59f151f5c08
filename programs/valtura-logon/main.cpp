// The log-on step (Linux): started by the desktop's autostart at every log-on, it does what
// Windows does there with the desktop key and the Run key of the store.

#include "logon/Logon.h"
#include "platform/ErrorReport.h"
#include "platform/FileFacts.h"
#include "platform/Hive.h"
#include "platform/desktop/DesktopBackend.h"
#include "programs/ProgramStore.h"
#include "programs/StandardOptions.h"

#include <exception>
#include <iostream>
#include <sys/stat.h>

int main(int argc, char** argv) {
  using namespace valtura;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> status = AnswerStandardOption(TProgram::ValturaLogon, args, std::cout))
      return *status;
    // The entry may be installed for every user; a user who never used the program has no hive,
    // and none is made for them.
    struct stat st {};
    if (stat(UserHivePath().c_str(), &st) != 0)
      return 0;
    const std::unique_ptr<IStoreBackend> store = OpenProgramStore();
    TLinuxDesktop desktop(*store, MakeDesktopBackends(), CurrentDesktopSession());
    const std::unique_ptr<IFileFacts> files = NativeFileFacts();
    TSystemProgramStarter starter;
    // The start-up commands have run either way; a picture left unshown is still reported.
    if (const TShowResult shown = RunLogon(*store, desktop, *files, starter); !shown) {
      ReportError("valtura-logon", shown.Reason());
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    ReportError("valtura-logon", e.what());
    return 1;
  }
}
