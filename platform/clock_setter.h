#pragma once
// Setting the computer's clock. KivoNTP takes the setter as a parameter so
// that its tests hand it one of their own and never reach the real clock.

#include <cstdint>
#include <functional>

namespace kivo::platform {

// Moves the system clock by this many nanoseconds from where it is at the
// moment of setting; true when the clock was set.
using ClockSetter = std::function<bool(int64_t offsetNanos)>;

// clock_gettime plus the offset, then clock_settime(CLOCK_REALTIME); without
// the right to do so (EPERM) the system's time service is asked instead
// (SetClockThroughTimeService).
bool SetSystemClock(int64_t offsetNanos);

// org.freedesktop.timedate1 SetTime(offset in microseconds, relative = true,
// interactive = true) on the system bus, or on the bus at
// $KIVO_TIMEDATE_BUS_ADDRESS when set. Relative, so that the time a password
// prompt takes does not count. False on any error, also when the service
// refuses because automatic time synchronisation is on.
bool SetClockThroughTimeService(int64_t offsetNanos);

}  // namespace kivo::platform
