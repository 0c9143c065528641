#pragma once
// Process set-up that must happen before the toolkit starts.

#include <functional>

class wxIconBundle;

namespace kivo::platform {

enum class DisplayBackend { X11, Wayland };

// The toolkit's display backend: Wayland's own in a Wayland session
// (waylandDisplay set) whose compositor offers layer surfaces, which keep the
// windows where the user put them, above or below others; X11 elsewhere
// (XWayland in other Wayland sessions). kivoBackend "x11" asks for X11, and
// so does a gdkBackend (the toolkit's own variable) that names neither
// wayland nor every backend. offersLayerShell is asked only when it decides.
DisplayBackend ChooseBackend(const char* waylandDisplay, const char* kivoBackend, const char* gdkBackend,
                             const std::function<bool()>& offersLayerShell);

// Asks for the display backend ChooseBackend gives for this process's
// environment (KIVO_BACKEND, GDK_BACKEND, WAYLAND_DISPLAY), keeps the toolkit
// from loading OpenGL, which none of the programs draws with, and makes the
// character type UTF-8. Memory comes from one heap for all threads: the
// toolkit's helper threads allocate little, and a heap of their own each
// holds pages no other thread reuses.
void PrepareProcess();

// Gives the pages of freed memory back to the system: start-up (decoding,
// font and theme set-up) and dialogs leave many that a long-running process
// would otherwise keep for good.
void TrimFreeMemory();

// Call once the toolkit has started: programs started from here on get the
// environment this process was given.
void ToolkitStarted();

// Sends toolkit log messages to standard error instead of modal dialogs.
void LogToStderr();

// The icon of every window of this process that has none of its own, message
// boxes and choosers among them.
void SetDefaultIcons(const wxIconBundle& icons);

}  // namespace kivo::platform
