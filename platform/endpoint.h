#pragma once
// The running clock's per-user endpoint: a Unix-domain stream socket in the
// per-user channel folder through which the companion programs find the
// clock and hand it result codes. A line "1124 <code>\n" is handled by the clock on its
// GUI thread and answered "OK\n" once handled. A line "SHOW\n" (sent by a
// second start of KivoClock) asks the clock to bring its menu back within
// reach; it is handled and answered the same way, and answered "ERR\n" by an
// endpoint that has no handler for it. Any other line gets "ERR\n".

#include <functional>
#include <memory>
#include <string>

namespace kivo::platform {

// "clock.sock" in the per-user channel folder (channel_folder.h); empty
// without one.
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

  // Serves the endpoint from a background thread, every client at once, each
  // given about 2 s to send its line; a socket left by a clock that died is
  // replaced. Peers of other users are refused. False when the folder cannot
  // be made or is not this user's, or binding fails.
  bool Start(Handler handler, Dispatcher dispatcher);
  // Serves "SHOW" too, from the next Start on.
  void OnShow(ShowHandler handler);
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  ShowHandler m_showHandler;
};

// The client side trusts only a folder of this user's own and a server
// running as this user; connecting and reading both end by a deadline, and
// a clock that does not answer in time counts as no clock.
enum class SendResult { Ok, NoClock, Failed };

// Sends "1124 <code>" and waits (up to timeoutMs in all) for the clock's
// answer: Failed when it answered other than "OK".
SendResult SendResultToClock(int code, int timeoutMs = 10000);

// Sends "SHOW": true when the clock answered that it handled it.
bool AskClockToShow(int timeoutMs = 10000);

// Whether a clock of this user serves the endpoint now (a connection within
// a few seconds).
bool ClockIsRunning();

// Sends one raw line and returns the answer line without its line feed
// (empty when there was none within timeoutMs).
std::string SendLineToClock(const std::string& line, int timeoutMs);

}  // namespace kivo::platform
