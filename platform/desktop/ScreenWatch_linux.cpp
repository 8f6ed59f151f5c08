#include "platform/desktop/ScreenWatch.h"

#include "platform/desktop/Xlib_linux.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>

namespace valtura {

namespace {

// How long more events of the same change may take to arrive: plugging a monitor in sends a burst.
constexpr int SettleMilliseconds = 100;

// The server went away while Xlib read from it: the session is over, and so is the watch. Xlib
// ends the program after this handler in any case; it only says nothing about it.
int SessionEnded(Display*) { std::_Exit(0); }

} // namespace

TScreenWatch::TScreenWatch(const std::string& display) : X(std::make_unique<TXlib>()) {
  if (!X->Loaded() || !X->SelectInput)
    return;
  Connection = X->OpenDisplay(display.c_str());
  if (!Connection)
    return;
  X->SetIOErrorHandler(SessionEnded);
  int errorBase = 0;
  if (!X->QueryExtension(Connection, &EventBase, &errorBase)) {
    X->CloseDisplay(Connection);
    Connection = nullptr;
    return;
  }
  // A monitor plugged in changes an output and its CRTC, and the screen's size with them. A
  // monitor defined or deleted (a split screen's) sends no RandR event: the server tells it as a
  // configuration of the root window.
  X->SelectInput(Connection, DefaultRootWindow(Connection),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  X->SelectWindowInput(Connection, DefaultRootWindow(Connection), StructureNotifyMask);
  X->Sync(Connection, False);
  Drain();
}

TScreenWatch::~TScreenWatch() {
  if (Connection)
    X->CloseDisplay(Connection);
}

bool TScreenWatch::Drain() {
  bool changed = false;
  while (X->Pending(Connection) > 0) {
    XEvent event;
    X->NextEvent(Connection, &event);
    if (event.type == EventBase + RRScreenChangeNotify || event.type == EventBase + RRNotify ||
        event.type == ConfigureNotify)
      changed = true;
  }
  return changed;
}

TScreenWatch::TWake TScreenWatch::Wait(std::optional<std::chrono::milliseconds> timeout) {
  if (!Connection)
    return TWake::Closed;
  const int fd = ConnectionNumber(Connection);
  for (bool changed = Drain();;) {
    pollfd watched{fd, POLLIN, 0};
    const int limit = changed ? SettleMilliseconds : timeout ? static_cast<int>(std::max<std::int64_t>(0, timeout->count())) : -1;
    const int ready = poll(&watched, 1, limit);
    if (ready < 0) {
      if (errno == EINTR)
        return changed ? TWake::Changed : TWake::TimedOut;
      return TWake::Closed;
    }
    if (ready == 0)
      return changed ? TWake::Changed : TWake::TimedOut;
    // A connection the server closed reads as the end of the stream; Xlib would end the program
    // on it, so it is looked at first.
    char byte = 0;
    if ((watched.revents & (POLLHUP | POLLERR)) != 0 || recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
      return TWake::Closed;
    changed = Drain() || changed;
  }
}

} // namespace valtura
