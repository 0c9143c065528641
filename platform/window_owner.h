#pragma once
// A window that belongs to another: the window manager keeps it above its
// owner, also above an owner kept above other windows.

class wxTopLevelWindow;

namespace kivo::platform {

// Call before the window is first shown. It stays a window of its own
// (resizable, with its frame), and goes with its owner.
void KeepAboveOwner(wxTopLevelWindow* window, wxTopLevelWindow* owner);

}  // namespace kivo::platform
