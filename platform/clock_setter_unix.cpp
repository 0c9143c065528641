/*
 * Shifts the real-time clock by a signed offset. SetSystemClock tries the kernel call itself and
 * turns to the D-Bus time service only when permission is missing; that path blocks the caller
 * until the service replies or the timeout passes. Both report failure as false, and the bus path
 * also prints the reason to stderr.
 */
#include "platform/clock_setter.h"

#include "platform/glib_handle.h"

#include <gio/gio.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kivo::platform {
namespace {

// Long enough for a user to type a password into the desktop's prompt.
constexpr int kTimeServiceTimeoutMs = 120000;

GDBusConnection* TimeServiceBus(GError** error) {
  const char* address = std::getenv("KIVO_TIMEDATE_BUS_ADDRESS");
  if (address && *address)
    return g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error);
  return g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error);
}

}  // namespace

// Integer division truncates toward zero, so half a unit is first added away from zero: 1500 ns
// gives 2 and -1500 ns gives -2, where plain division would give 1 and -1.
bool SetClockThroughTimeService(int64_t offsetNanos) {
  // Rounded to the nearest microsecond, the service's unit.
  const int64_t usec = (offsetNanos + (offsetNanos < 0 ? -500 : 500)) / 1000;
  GErrorRef error;
  const GObjectRef<GDBusConnection> bus(TimeServiceBus(error.replace()));
  if (!bus) {
    std::fprintf(stderr, "KivoNTP: no bus for the time service: %s\n", error.get()->message);
    return false;
  }
  const GVariantRef reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.timedate1", "/org/freedesktop/timedate1", "org.freedesktop.timedate1",
      "SetTime", g_variant_new("(xbb)", static_cast<gint64>(usec), TRUE, TRUE), nullptr,
      G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION, kTimeServiceTimeoutMs, nullptr, error.replace()));
  if (!reply) {
    std::fprintf(stderr, "KivoNTP: the time service did not set the clock: %s\n", error.get()->message);
    return false;
  }
  return true;
}

bool SetSystemClock(int64_t offsetNanos) {
  constexpr int64_t kNanos = 1000000000;
  timespec ts;
  if (::clock_gettime(CLOCK_REALTIME, &ts) != 0) return false;
  const int64_t target = static_cast<int64_t>(ts.tv_sec) * kNanos + ts.tv_nsec + offsetNanos;
  // A negative total would leave a negative remainder, which tv_nsec may not hold. Otherwise
  // borrowing works by itself: 10.2 s with an offset of -0.3 s splits into 9 s and 900000000 ns.
  if (target < 0) return false;
  ts.tv_sec = static_cast<time_t>(target / kNanos);
  ts.tv_nsec = static_cast<long>(target % kNanos);
  if (::clock_settime(CLOCK_REALTIME, &ts) == 0) return true;
  if (errno != EPERM) return false;
  return SetClockThroughTimeService(offsetNanos);
}

}  // namespace kivo::platform
