#pragma once
// The program icon (a clock face), compiled into the program in the sizes it
// is drawn in: 16, 22, 24, 32, 48, 64, 128 and 256 pixels.

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

namespace kivo {

// Every size of the icon, for windows and the tray.
wxIconBundle ProgramIcons();

// The icon at this size: the drawn picture of that size, or the next larger
// one scaled down.
wxBitmap ProgramIconBitmap(int size);

}  // namespace kivo
