#pragma once
// The tick's path to the screen: a changed area of a layered window's
// picture written straight into the window on the display server, without
// the toolkit's frame cycle (layout, paint and a copy through its own
// buffer) that a queued redraw costs.

#include "core/picture.h"

#include <cstdint>

typedef struct _GtkWidget GtkWidget;

namespace kivo::platform {

// Writes the area (x, y, width, height) of picture, which the window shows
// at its top-left corner, onto the window. False, and nothing written, when
// the window cannot take the pixels as they are (not shown, not on X, not a
// 32-bit ARGB window, a screen scale, an opacity other than 255): the caller
// then has the toolkit redraw the area.
bool PushArea(GtkWidget* widget, const kivo::Picture& picture, int x, int y, int width, int height,
              uint8_t opacity);

}  // namespace kivo::platform
