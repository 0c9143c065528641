#pragma once
// Where a reminder load hands its batch to the clock window: the only data
// the loader threads share with the GUI thread, always taken under its lock.
// Window-free, so that the hand-over can be tested (and run under the thread
// sanitizer) without a display.

#include "core/remind/due_groups.h"

#include <mutex>
#include <utility>

struct ScheduleInbox {
  mutable std::mutex mutex;
  kivo::DueBatch batch;
  // Number of the newest load started and of the one installed: a slow load
  // never overwrites the batch of a later one.
  unsigned started = 0;
  unsigned installed = 0;
  // A batch arrived that the window has not taken yet.
  bool fresh = false;
  // The last load failure reported.
  wxString shownFailure;
  // False once the window is gone; loads finishing later do nothing.
  bool open = true;

  // The number of a load about to start.
  unsigned StartLoad() {
    std::lock_guard<std::mutex> lock(mutex);
    return ++started;
  }

  // A load that could not start: nothing is waited for.
  void Cancel(unsigned number) {
    std::lock_guard<std::mutex> lock(mutex);
    if (number > installed) installed = number;
  }

  // A finished load's batch, unless a later load was installed. False when
  // the window is gone.
  bool Install(unsigned number, kivo::DueBatch loaded) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!open) return false;
    if (number > installed) {
      batch = std::move(loaded);
      installed = number;
      fresh = true;
    }
    return true;
  }

  bool IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex);
    return open;
  }

  // Whether this load failure is news to the user: a failure is reported
  // once until the loads succeed again.
  bool NewFailure(const wxString& failure) {
    std::lock_guard<std::mutex> lock(mutex);
    const bool news = !failure.empty() && failure != shownFailure;
    shownFailure = failure;
    return news;
  }

  // Whether a load started since the last one installed.
  bool Loading() const {
    std::lock_guard<std::mutex> lock(mutex);
    return started > installed;
  }

  // The batch installed since the last call, if any.
  bool TakeFresh(kivo::DueBatch& out) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!fresh) return false;
    out = batch;
    fresh = false;
    return true;
  }
};
