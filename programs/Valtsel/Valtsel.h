#pragma once
// The configuration program's main sequence, shared by its main and by the start-up benchmark.

#include <functional>

namespace valtura {

class TDualListDlg;
class TDualListDlgView;

// The switches first (a recognised one runs the wallpaper switch and ends the program before any
// window exists), then the language, the application object, the selection window and the
// message loop. `onWindow` sees the window once it is shown. Returns the program's exit code.
int RunValtsel(int argc, char** argv, const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow = {});

} // namespace valtura
