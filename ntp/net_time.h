#pragma once
// One network time run: ask the server once, set the clock from an
// acceptable answer, and say how it went as a result code.

#include "platform/clock_setter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kivo::ntp {

// Sends one request to port 123 of the server's first IPv4 address and
// reads at five moments one second apart, the first right after sending.
// Returns the transmit seconds of the first answer that comes from that
// address and port and passes the checks of core/sntp.h; other datagrams are
// ignored. Empty when the name does not resolve or nothing acceptable came.
std::optional<uint32_t> AskServer(const std::string& server);

// AskServer, then the clock set to the server's second plus half a second.
// NETTIME_NO_ANSWER, NETTIME_SET_FAILED or NETTIME_SET_OK.
int SetClockFromServer(const std::string& server, const platform::ClockSetter& setter);

}  // namespace kivo::ntp
