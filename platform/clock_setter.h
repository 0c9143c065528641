#pragma once
// Setting the computer's clock. KivoNTP takes the setter as a parameter so
// that its tests hand it one of their own and never reach the real clock.

#include <cstdint>
#include <functional>

namespace kivo::platform {

// Sets the system clock to this UTC instant (microseconds since 1970);
// true when the clock was set.
using ClockSetter = std::function<bool(int64_t usecUtc)>;

// clock_settime(CLOCK_REALTIME); without the right to do so (EPERM) the
// system's time service is asked instead (SetClockThroughTimeService).
bool SetSystemClock(int64_t usecUtc);

// org.freedesktop.timedate1 SetTime(usecUtc, relative = false, interactive =
// true) on the system bus, or on the bus at $KIVO_TIMEDATE_BUS_ADDRESS when
// set. Interactive lets the desktop ask for a password, so this may wait for
// the user. False on any error, also when the service refuses because
// automatic time synchronisation is on.
bool SetClockThroughTimeService(int64_t usecUtc);

}  // namespace kivo::platform
