/*
 * Checks whether each display server can be reached without starting a toolkit. An X display is
 * opened and closed at once through TXlib, and counts as unreachable when that library is not
 * loaded. A Wayland display is resolved to a socket path and tried with a plain Unix-socket
 * connect.
 */
#include "platform/desktop/Display.h"

#include "platform/desktop/Xlib_linux.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace valtura {

bool XDisplayOpens(const std::string& name) {
  if (name.empty())
    return false;
  // TXlib may fail to load, and then no X display can be opened, so the answer is false.
  const TXlib x;
  if (!x.Loaded())
    return false;
  Display* display = x.OpenDisplay(name.c_str());
  if (display == nullptr)
    return false;
  x.CloseDisplay(display);
  return true;
}

std::string WaylandDisplayProblem(const std::string& name) {
  if (name.empty())
    return "WAYLAND_DISPLAY is not set";
  // A relative name is looked up in the runtime folder: for example, wayland-0 becomes
  // $XDG_RUNTIME_DIR/wayland-0.
  std::string path = name;
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
      return "XDG_RUNTIME_DIR is not set";
    path = std::string(runtime) + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating zero, so a path exactly sizeof(sun_path)
  // characters long is refused too.
  if (path.size() >= sizeof(address.sun_path))
    return "the path of the Wayland socket " + path + " is too long";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return std::strerror(errno);
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  // errno is saved before close(), which may overwrite it.
  const int error = errno;
  ::close(fd);
  return connected ? std::string() : "cannot connect to " + path + ": " + std::strerror(error);
}

} // namespace valtura
