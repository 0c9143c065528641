#pragma once
// The hourly chime: a common lead-in and then the sound of the hour, played
// one after the other on a short-lived worker so that the clock keeps ticking.

#include <wx/thread.h>

#include <ctime>
#include <functional>
#include <utility>

class KivoSoundThread : public wxThread {
 public:
  // A detached thread: it deletes itself when the sounds have ended.
  explicit KivoSoundThread(int hour);
  ~KivoSoundThread() override;

 protected:
  ExitCode Entry() override;

 private:
  int m_hour;
};

class HourlyChime {
 public:
  // Starts a detached worker; false when it could not start (it is deleted).
  using StartWorker = std::function<bool(wxThread*)>;

  explicit HourlyChime(StartWorker startWorker) : m_startWorker(std::move(startWorker)) {}

  // On the first tick of a full hour, when the chime is on: plays the
  // lead-in and the hour's sound on a worker.
  void Strike(bool on, const std::tm& local);

 private:
  StartWorker m_startWorker;
};
