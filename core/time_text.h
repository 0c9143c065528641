#pragma once
// Expanding a skin element's strftime format into the text to draw.

#include <wx/string.h>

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

}  // namespace kivo
