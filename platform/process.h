#pragma once
// Process set-up that must happen before the toolkit starts.

class wxIconBundle;

namespace kivo::platform {

// Asks for the X11 display backend (positions, keep-above, shapes and move
// drags need it; under Wayland this runs through XWayland), keeps the toolkit
// from loading OpenGL, which none of the programs draws with, and makes the
// character type UTF-8.
void PrepareProcess();

// Call once the toolkit has started: programs started from here on get the
// environment this process was given.
void ToolkitStarted();

// Sends toolkit log messages to standard error instead of modal dialogs.
void LogToStderr();

// The icon of every window of this process that has none of its own, message
// boxes and choosers among them.
void SetDefaultIcons(const wxIconBundle& icons);

}  // namespace kivo::platform
