#pragma once
// The application object of the configuration program: Qt's, with the title "Valtura", and the
// top level that shows an error no handler dealt with instead of letting it end the program.

#include <QApplication>

namespace valtura {

class TApplication final : public QApplication {
  Q_OBJECT

public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace valtura
