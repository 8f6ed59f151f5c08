#include "programs/ProgramSwitch.h"

#include "programs/ProgramStore.h"

namespace valtura {

void ChangeProgramWallpaper(TWallpaperApply apply) {
  const std::unique_ptr<IStoreBackend> store = OpenProgramStore();
  const std::unique_ptr<IDesktop> desktop = MakeDesktop(*store);
  const std::unique_ptr<IFileFacts> files = NativeFileFacts();
  const std::unique_ptr<IPathRules> pathRules = NativePathRules();
  TClockRandom random;
  const TSlideEnv env{*store, *files, *desktop, *pathRules, random};
  ChangeWallpaper(apply, env);
}

} // namespace valtura
