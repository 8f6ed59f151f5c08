#include "programs/ProgramSwitch.h"

#include "programs/ProgramStore.h"

namespace valtura {

void ChangeProgramWallpaper(TWallpaperApply apply) {
  // The deferred switch reads and writes a few values and ends; -now keeps the store open while the
  // desktop takes the picture, which may take a while, so it shares it.
  const std::unique_ptr<IStoreBackend> store =
      OpenProgramStore(apply == TWallpaperApply::Deferred ? TStoreUse::Brief : TStoreUse::Lasting);
  const std::unique_ptr<IDesktop> desktop = MakeDesktop(*store);
  const std::unique_ptr<IFileFacts> files = NativeFileFacts();
  const std::unique_ptr<IPathRules> pathRules = NativePathRules();
  TClockRandom random;
  const TSlideEnv env{*store, *files, *desktop, *pathRules, random};
  ChangeWallpaper(apply, env);
}

} // namespace valtura
