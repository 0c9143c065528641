#pragma once
// Process set-up that must happen before the toolkit starts.

class wxIconBundle;

namespace kivo::platform {

// Asks for the X11 display backend (positions, keep-above, shapes and move
// drags need it; under Wayland this runs through XWayland), keeps the toolkit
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
