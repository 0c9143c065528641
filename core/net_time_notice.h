#pragma once
// The notice the clock shows for a result code of the network time tool.

#include <wx/string.h>

namespace kivo {

// Title and text for a result code; false (nothing to show) for codes other
// than the three results.
bool NetTimeNotice(int code, wxString& title, wxString& text);

}  // namespace kivo
