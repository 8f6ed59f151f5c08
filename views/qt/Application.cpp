#include "views/qt/Application.h"

#include <QMessageBox>

#include <exception>

namespace valtura {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The name, not the display name: Qt appends a display name to every window title.
  setApplicationName("Valtura");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // An error that no operation handles: the user sees its text and the program goes on, as
    // the window's event loop does for any failed command.
    // The platform's message boxes carry the same German title in both languages.
    QMessageBox::critical(activeWindow(), QStringLiteral("Warnung"), QString::fromUtf8(e.what()));
  }
  return false;
}

} // namespace valtura
