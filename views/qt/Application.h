#pragma once
// The application object of the configuration program: Qt's, with the title "Valtura", and the
// top level that shows an error no handler dealt with instead of letting it end the program.

#include "language/Language.h"

#include <QApplication>

#include <span>
#include <string>

namespace valtura {

// Why no window can be shown ("" when one can): the display the environment names is not set or
// does not answer. Asked before the application object is made, because Qt aborts the program
// when none of its platforms starts. Platforms other than X11 and Wayland chosen through
// QT_QPA_PLATFORM or -platform (offscreen, vnc, ...) are left to Qt.
std::string WindowSystemProblem(std::span<const std::string> args);

// Tells the user, in a modal message box with an error icon, that the settings store could not be
// opened: the lead text of `language`, then `problem` (the store's report naming the file).
void ShowStoreNotOpened(TLanguage language, const std::string& problem);

namespace detail {
// Holds Qt's messages while the application object starts. Should Qt find no platform after all,
// the program ends with exit code 1 and one line on standard error, not with Qt's abort.
class TStartGuard {
protected:
  TStartGuard();
  void StartDone();
};
} // namespace detail

// No Q_OBJECT: moc needs the QObject base first, and the guard must start before it.
class TApplication final : private detail::TStartGuard, public QApplication {
public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace valtura
