/*
 * Sets the real-time clock directly when the process may, and otherwise asks the time service over
 * D-Bus. SetSystemClock is the entry point and falls back to SetClockThroughTimeService, which can
 * block while the user answers a prompt.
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

// The caller owns the returned connection; on failure it is null and error is filled in.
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

bool SetClockThroughTimeService(int64_t usecUtc) {
  GErrorRef error;
  const GObjectRef<GDBusConnection> bus(TimeServiceBus(error.replace()));
  if (!bus) {
    std::fprintf(stderr, "KivoNTP: no bus for the time service: %s\n", error.get()->message);
    return false;
  }
  // The arguments pass through varargs unconverted, so the instant must be exactly a gint64 to
  // match the x in the format.
  const GVariantRef reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.timedate1", "/org/freedesktop/timedate1", "org.freedesktop.timedate1",
      "SetTime", g_variant_new("(xbb)", static_cast<gint64>(usecUtc), FALSE, TRUE), nullptr,
      G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION, kTimeServiceTimeoutMs, nullptr, error.replace()));
  if (!reply) {
    std::fprintf(stderr, "KivoNTP: the time service did not set the clock: %s\n", error.get()->message);
    return false;
  }
  return true;
}

bool SetSystemClock(int64_t usecUtc) {
  timespec ts;
  // 1500000 microseconds become 1 second and 500000000 nanoseconds.
  ts.tv_sec = static_cast<time_t>(usecUtc / 1000000);
  ts.tv_nsec = static_cast<long>(usecUtc % 1000000) * 1000;
  if (::clock_settime(CLOCK_REALTIME, &ts) == 0) return true;
  // Only a missing right leads to the service; other errors, such as an instant out of range, fail
  // at once.
  if (errno != EPERM) return false;
  return SetClockThroughTimeService(usecUtc);
}

}  // namespace kivo::platform
