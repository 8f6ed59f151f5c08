#pragma once
// Linux: the log-on step, which does what Windows does with the two Windows keys of the store at
// every log-on: show the desktop key's wallpaper, then start the commands of the Run key.

#include "platform/FileFacts.h"
#include "platform/ProgramStarter.h"
#include "platform/PathRules.h"
#include "platform/desktop/Desktop.h"
#include "store/StoreBackend.h"
#include "switch/Slide.h"
#include "switch/StoredScreens.h"
#include "text/CommandLine.h"

#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// %NAME% replaced with the environment variable NAME where it is set, as Windows expands a
// REG_EXPAND_SZ value; other text, and names that are not set, stay as they are.
std::string ExpandEnvironmentText(std::string_view text);

// What the screens show at log-on and whenever they change: where the desktop tells its screens,
// StoredScreenPictures on them. Where it cannot tell them, or nothing is recorded and
// "EachScreen" is not set, the desktop key's "Wallpaper" alone. Fails, with the reason, only when
// a picture that exists was not shown.
TResult<void> ShowStoredPictures(IStoreBackend& store, IPictureShower& desktop, const IFileFacts& files,
                                 const TScreenChoice* choice);

// Shows the picture the desktop key's "Wallpaper" names, in the mode the key gives, when it is set
// and the file exists, then
// starts every command of the Run key in the order of its values. A command whose program is
// missing is skipped. Fails, with the picture and the reason, only when a picture that exists was
// not shown (the commands are started all the same). Throws nothing the store does not throw.
// With screens, what ShowStoredPictures shows instead.
TResult<void> RunLogon(IStoreBackend& store, IPictureShower& desktop, const IFileFacts& files,
                       ICommandStarter& starter, const TScreenChoice* choice = nullptr);

} // namespace valtura
