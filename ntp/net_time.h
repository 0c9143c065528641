#pragma once
// One network time run: ask the server once, set the clock from an
// acceptable answer, and say how it went as a result code.

#include "platform/clock_setter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kivo::ntp {

// How long a run waits for its answer after sending, whatever arrives.
constexpr int kWaitMs = 5000;

// Sends one request to the server's first IPv4 address, at port 123 or at
// the port given as "host:port", and waits up to kWaitMs for an answer that
// comes from that address and port and passes the checks of core/sntp.h;
// other datagrams are ignored. Returns the offset by which the local clock
// must move; empty when the name does not resolve or nothing acceptable came.
std::optional<int64_t> AskServer(const std::string& server);

// AskServer, then the clock moved by that offset.
// NETTIME_NO_ANSWER, NETTIME_SET_FAILED or NETTIME_SET_OK.
int SetClockFromServer(const std::string& server, const platform::ClockSetter& setter);

}  // namespace kivo::ntp
