#pragma once
// A one-shot timer of the GUI thread for ticking in step with the wall clock:
// its wait goes on through a suspend (a machine that wakes up past the time
// fires at once), and it fires early when the system clock is set, so that a
// caller re-arming it from the clock after each firing stays in step.

#include <chrono>
#include <functional>
#include <memory>

namespace kivo::platform {

class WakeTimer {
 public:
  // onFire runs on the GUI thread's main loop.
  explicit WakeTimer(std::function<void()> onFire);
  ~WakeTimer();
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  // Fires once after delay (replacing any earlier arming).
  void Arm(std::chrono::nanoseconds delay);
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace kivo::platform
