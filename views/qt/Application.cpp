#include "views/qt/Application.h"

#include "language/StoreOpenLanguage.h"
#include "platform/desktop/Display.h"
#include "views/qt/ProgramIcon.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace valtura {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The platforms Qt is told to try: the last -platform argument (Qt also takes --platform), else
// QT_QPA_PLATFORM; each without its options after ":". Empty when neither is given.
std::vector<std::string> RequestedPlatforms(std::span<const std::string> args) {
  std::string list = Environment("QT_QPA_PLATFORM");
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-platform" || args[i] == "--platform")
      list = args[i + 1];
  std::vector<std::string> platforms;
  std::size_t start = 0;
  while (start <= list.size() && !list.empty()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    const std::string entry = list.substr(start, end - start);
    if (!entry.empty())
      platforms.push_back(entry.substr(0, entry.find(':')));
    start = end + 1;
  }
  return platforms;
}

std::string XProblem(const std::string& display) {
  if (display.empty())
    return "DISPLAY is not set";
  return XDisplayOpens(display) ? std::string() : "the X display \"" + display + "\" cannot be opened";
}

// Qt's messages held back while the application object starts; file, function and category
// are Qt's static texts.
struct THeldMessage {
  QtMsgType Type;
  const char* File;
  int Line;
  const char* Function;
  const char* Category;
  QString Text;
};
std::vector<THeldMessage>* HeldMessages = nullptr;
QtMessageHandler PreviousHandler = nullptr;

void StartHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "Valtsel: cannot open the display: %s\n", qPrintable(text.section(QLatin1Char('\n'), 0, 0)));
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (HeldMessages != nullptr)
    HeldMessages->push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::string WindowSystemProblem(std::span<const std::string> args) {
  const std::vector<std::string> requested = RequestedPlatforms(args);
  const std::string x = Environment("DISPLAY");
  const std::string wayland = Environment("WAYLAND_DISPLAY");
  std::vector<std::string> problems;
  if (requested.empty()) {
    if (x.empty() && wayland.empty())
      return "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (!x.empty())
      problems.push_back(XProblem(x));
    if (!wayland.empty())
      problems.push_back(WaylandDisplayProblem(wayland));
  } else {
    for (const std::string& platform : requested) {
      if (platform == "xcb")
        problems.push_back(XProblem(x));
      else if (platform.starts_with("wayland"))
        problems.push_back(WaylandDisplayProblem(wayland));
      else
        return {};
    }
  }
  std::string reason;
  for (const std::string& problem : problems) {
    if (problem.empty())
      return {};
    reason += (reason.empty() ? "" : "; ") + problem;
  }
  return "cannot open the display: " + reason;
}

void ShowStoreNotOpened(TLanguage language, const std::string& problem) {
  const TStoreOpenLanguage& texts = StoreOpenTexts(language);
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(texts.Title.data(), static_cast<qsizetype>(texts.Title.size())),
                  QString::fromUtf8(texts.NotOpened.data(), static_cast<qsizetype>(texts.NotOpened.size())) +
                      QStringLiteral("\n\n") + QString::fromStdString(problem),
                  QMessageBox::Ok);
  box.setObjectName(QStringLiteral("StoreNotOpenedBox"));
  box.exec();
}

namespace detail {

TStartGuard::TStartGuard() {
  static std::vector<THeldMessage> held;
  held.clear();
  HeldMessages = &held;
  PreviousHandler = qInstallMessageHandler(StartHandler);
}

void TStartGuard::StartDone() {
  qInstallMessageHandler(PreviousHandler);
  if (HeldMessages == nullptr)
    return;
  for (const THeldMessage& message : *HeldMessages)
    qt_message_output(message.Type, QMessageLogContext(message.File, message.Line, message.Function, message.Category),
                      message.Text);
  HeldMessages->clear();
  HeldMessages = nullptr;
}

} // namespace detail

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  StartDone();
  // The name, not the display name: Qt appends a display name to every window title.
  setApplicationName("Valtura");
  // Every window, the message boxes included, shows the launcher's icon.
  setWindowIcon(ProgramIcon());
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
