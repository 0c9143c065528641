#pragma once
// The running clock's per-user endpoint: a Unix-domain stream socket in a
// private folder through which the companion programs find the clock and
// hand it result codes. A line "1124 <code>\n" is handled by the clock on its
// GUI thread and answered "OK\n" once handled. A line "SHOW\n" (sent by a
// second start of KivoClock) asks the clock to bring its menu back within
// reach; it is handled and answered the same way, and answered "ERR\n" by an
// endpoint that has no handler for it. Any other line gets "ERR\n".

#include <functional>
#include <memory>
#include <string>

namespace kivo::platform {

// $XDG_RUNTIME_DIR/KivoClock/clock.sock, or /tmp/KivoClock-<uid>/clock.sock.
std::string ClockEndpointPath();

class ClockEndpoint {
 public:
  using Handler = std::function<void(int code)>;
  using ShowHandler = std::function<void()>;
  // Runs a function on the GUI thread (later, from the event loop).
  using Dispatcher = std::function<void(std::function<void()>)>;

  ClockEndpoint();
  ~ClockEndpoint();
  ClockEndpoint(const ClockEndpoint&) = delete;
  ClockEndpoint& operator=(const ClockEndpoint&) = delete;

  // Serves the endpoint from a background thread; a socket left by a clock
  // that died is replaced. False when the folder is unsafe or binding fails.
  bool Start(Handler handler, Dispatcher dispatcher);
  // Serves "SHOW" too, from the next Start on.
  void OnShow(ShowHandler handler);
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  ShowHandler m_showHandler;
};

enum class SendResult { Ok, NoClock, Failed };

// Sends "1124 <code>" and waits (up to timeoutMs) for the clock's answer.
SendResult SendResultToClock(int code, int timeoutMs = 10000);

// Sends "SHOW": true when the clock answered that it handled it.
bool AskClockToShow(int timeoutMs = 10000);

// Whether a clock of this user serves the endpoint now.
bool ClockIsRunning();

// Sends one raw line and returns the answer line without its line feed
// (empty when there was none).
std::string SendLineToClock(const std::string& line, int timeoutMs);

}  // namespace kivo::platform
