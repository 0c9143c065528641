#pragma once
// How the clock starts its detached worker threads (schedule loads, chimes).

#include <wx/thread.h>

#include <functional>

namespace kivo {

// Starts a detached thread, which deletes itself when done; false when it
// could not be started, leaving the object to the caller.
using ThreadStarter = std::function<bool(wxThread&)>;

// The system's way: create with the default stack size, then run.
inline bool StartSystemThread(wxThread& thread) {
  return thread.Create() == wxTHREAD_NO_ERROR && thread.Run() == wxTHREAD_NO_ERROR;
}

}  // namespace kivo
