#pragma once
// Linux: the X server's word that its screens changed (RandR), for the log-on step of a session
// whose root window nobody but this program draws.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct _XDisplay;

namespace valtura {

class TXlib;

class TScreenWatch {
public:
  // Connects to `display` and asks for its screen, output and monitor changes; IsOpen() says
  // whether that worked. From then on a connection to the X server that breaks ends the program
  // quietly, with status 0: what watches the screens has no reason to outlive the session.
  explicit TScreenWatch(const std::string& display);
  TScreenWatch(const TScreenWatch&) = delete;
  TScreenWatch& operator=(const TScreenWatch&) = delete;
  ~TScreenWatch();
  bool IsOpen() const { return Connection != nullptr; }

  enum class TWake { Changed, TimedOut, Closed };
  // Sleeps on the connection until the screens change (several changes in a row count as one),
  // `timeout` passes (none: no limit) or the server closes the connection, which it does when the
  // X session ends. Uses no CPU while it waits.
  TWake Wait(std::optional<std::chrono::milliseconds> timeout);

private:
  // Reads every event that arrived; true when one says the screens changed.
  bool Drain();
  std::unique_ptr<TXlib> X;
  ::_XDisplay* Connection = nullptr;
  int EventBase = 0;
};

} // namespace valtura
