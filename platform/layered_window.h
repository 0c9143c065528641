#pragma once
// Layered windows: a borderless top-level window whose whole look is one
// premultiplied ARGB picture times a constant opacity. Pixels of alpha 0 show
// the desktop and take no clicks.

#include "core/picture.h"
#include "core/pixel_regions.h"

#include <cstdint>

class wxTopLevelWindow;

namespace kivo::platform {

// Call once right after the window is created, before it is shown: picks the
// screen's alpha visual, takes over painting, sets the window class (WM_CLASS
// instance and class; the class is the instance when not given) and asks the
// window manager for no frame at all. A window created with
// wxFRAME_NO_TASKBAR or wxFRAME_TOOL_WINDOW stays out of the task bar and the
// pager, also after hiding and showing. A tool window is a desktop accessory:
// an ordinary window to the window manager (not one it keeps above the
// program's other windows, so that the program's dialogs can come above it),
// on every workspace, and it does not take the keyboard focus when shown.
void MakeLayered(wxTopLevelWindow* window, const char* instanceName, const char* className = nullptr);

// Replaces the window's picture and opacity. The window takes the picture's
// size (in pixels of the screen, its size divided by deviceScale in the
// window's own units) and does not move; an empty picture leaves nothing
// visible. Gives back the picture shown before, whose pixels may be reused
// for the next one.
kivo::Picture UpdateLayered(wxTopLevelWindow* window, kivo::Picture picture, uint8_t opacity,
                            int deviceScale = 1);

// The same for a picture the caller keeps and changes only within changed
// between calls: only that area is copied and sent to the screen.
void UpdateLayeredArea(wxTopLevelWindow* window, const kivo::Picture& picture, const kivo::PixelRect& changed,
                       uint8_t opacity, int deviceScale = 1);

// Screen pixels per unit of the window's size (GDK_SCALE): the scale at
// which its pictures are best composed.
int DeviceScale(wxTopLevelWindow* window);

// The picture the window shows now (empty before the first update).
const kivo::Picture& LayeredPicture(wxTopLevelWindow* window);

// Places the window's top-left corner at (x, y) on the screen, anywhere,
// also off every monitor, and asks the window manager to keep it there.
void PlaceWindow(wxTopLevelWindow* window, int x, int y);

// The window's own top-left corner on the screen: where it is while shown,
// where it was last (or goes next) while hidden.
void WindowPlace(wxTopLevelWindow* window, int& x, int& y);

// Mouse input passes through the whole window while on.
void SetClickThrough(wxTopLevelWindow* window, bool on);

// Whether SetClickThrough can let clicks pass on this desktop: not on an
// XWayland (a Wayland session whose compositor offers the window no layer of
// its own), where the compositor hands them to the window all the same.
bool ClickThroughWorks(wxTopLevelWindow* window);

// Keeps the window above normal windows while on.
void SetKeepAbove(wxTopLevelWindow* window, bool on);

// Starts the window manager's own move loop from the mouse button press being
// handled now. False when there is no such press.
bool BeginMoveDrag(wxTopLevelWindow* window);

}  // namespace kivo::platform
