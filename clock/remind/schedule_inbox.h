#pragma once
// Where a reminder load hands its batch to the clock window: the only data
// the loader threads share with the GUI thread, always taken under its lock.
// Window-free, so that the hand-over can be tested (and run under the thread
// sanitizer) without a display.

#include "core/remind/due_groups.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

struct ScheduleInbox : std::enable_shared_from_this<ScheduleInbox> {
  // Runs a function on the GUI thread later; callable from any thread, and
  // doing nothing once the window is gone (its pending calls go with it).
  using Post = std::function<void(std::function<void()>)>;
  // On the GUI thread, while the inbox is open: a load finished (failure:
  // its failure when it is news to the user, else empty).
  using Arrived = std::function<void(const wxString& failure)>;

  ScheduleInbox() = default;
  ScheduleInbox(Post postToWindow, Arrived onArrival)
      : post(std::move(postToWindow)), arrived(std::move(onArrival)) {}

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
  // False once the window is gone; loads finishing later do nothing. Set
  // false on the GUI thread only, so the GUI thread may trust it there.
  bool open = true;
  // Both fixed at construction, before any load starts.
  const Post post;
  const Arrived arrived;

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
    return InstallLocked(number, std::move(loaded));
  }

  // What a loader thread does when done: installs its batch and, in the same
  // hold of the lock and only while the window is there, posts its arrival
  // (and a failure that is news) to the GUI thread. False when the window is
  // gone.
  bool Deliver(unsigned number, kivo::DueBatch loaded, const wxString& failure) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!InstallLocked(number, std::move(loaded))) return false;
    const wxString news = NewFailureLocked(failure) ? failure : wxString();
    if (post)
      post([inbox = shared_from_this(), news] {
        if (inbox->IsOpen() && inbox->arrived) inbox->arrived(news);
      });
    return true;
  }

  // Whether load number is still worth finishing: the window is there and
  // no later load has started.
  bool Wanted(unsigned number) const {
    std::lock_guard<std::mutex> lock(mutex);
    return open && started == number;
  }

  bool IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex);
    return open;
  }

  // The window is gone: nothing is installed or posted from now on.
  void Close() {
    std::lock_guard<std::mutex> lock(mutex);
    open = false;
  }

  // Whether this load failure is news to the user: a failure is reported
  // once until the loads succeed again.
  bool NewFailure(const wxString& failure) {
    std::lock_guard<std::mutex> lock(mutex);
    return NewFailureLocked(failure);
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

 private:
  bool InstallLocked(unsigned number, kivo::DueBatch loaded) {
    if (!open) return false;
    if (number > installed) {
      batch = std::move(loaded);
      installed = number;
      fresh = true;
    }
    return true;
  }

  bool NewFailureLocked(const wxString& failure) {
    const bool news = !failure.empty() && failure != shownFailure;
    shownFailure = failure;
    return news;
  }
};
