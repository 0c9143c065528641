#pragma once
// Expanding a skin element's strftime format into the text to draw.

#include <wx/string.h>

#include <chrono>
#include <ctime>
#include <string>

namespace kivo {

// Longest expanded text drawn, in bytes; longer texts are cut at a character
// boundary so that a runaway format cannot stall the clock.
constexpr size_t kMaxTimeTextBytes = 1024;

struct TimeNames;

// strftime of the format (UTF-8) with the names of the time locale the region
// code selected (ApplyTimeLocale), never cut inside a character, decoded to a
// string.
wxString ExpandTimeFormat(const wxString& format, const std::tm& tm);
// The same with the given names; with none, the C library's LC_TIME locale
// makes every conversion.
wxString ExpandTimeFormat(const wxString& format, const std::tm& tm, const TimeNames* names);

// How long after a wall-clock time the clock ticks next: a moment past the
// next whole second, or with perMinute past the next whole minute. second is
// the local time's second field (60 in a leap second), nanos the fraction of
// that second.
std::chrono::nanoseconds DelayToNextTick(int second, long nanos, bool perMinute);

// How late after the whole second a tick is due: enough that a clock read
// then is sure to show the new second.
constexpr std::chrono::nanoseconds kTickLateness = std::chrono::milliseconds(1);

}  // namespace kivo
