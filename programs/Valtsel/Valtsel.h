#pragma once
// The configuration program's main sequence, shared by its main and by the start-up benchmark.
// The switches, the store, the language and the three presenters are made here once for every
// toolkit; only the windows over them and the message loop come from the toolkit's view
// (ValtselQt.cpp on Linux, ValtselWin32.cpp on Windows).

#include "language/Language.h"

#include <functional>
#include <span>
#include <string>

namespace valtura {

class TAboutBox;
class TConfigDialog;
class TDualListDlg;
// The selection window of the toolkit this program is built with.
class TDualListDlgView;

// What the toolkit's part of the program does once the shared start-up has decided that a window
// is to be shown.
class IValtselWindows {
public:
  virtual ~IValtselWindows() = default;
  // Why no window can be shown ("" when one can), asked before the application starts.
  virtual std::string WindowSystemProblem(std::span<const std::string> args) = 0;
  // Starts the toolkit's application; it may take its own options out of argc/argv.
  virtual void StartApplication(int& argc, char** argv) = 0;
  // Tells the user in a modal box that the store could not be opened.
  virtual void ShowStoreNotOpened(TLanguage language, const std::string& problem) = 0;
  // Makes the windows over the presenters, shows the selection window and runs the message loop
  // until it closes; returns the program's exit code.
  virtual int Run(TDualListDlg& selection, TAboutBox& about, TConfigDialog& settings) = 0;
};

// The switches first (a recognised one runs the wallpaper switch and ends the program before any
// window exists), then the language, the application object, the presenters and `windows`.
// `argc` outlives the application, which may keep a reference to it.
int RunValtselWith(int& argc, char** argv, IValtselWindows& windows);

// The program with the toolkit's windows. `onWindow` sees the selection window once it is shown.
// Returns the program's exit code.
int RunValtsel(int argc, char** argv, const std::function<void(TDualListDlg&, TDualListDlgView&)>& onWindow = {});

} // namespace valtura
