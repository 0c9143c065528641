#pragma once
// The hourly chime: a common lead-in and then the sound of the hour, played
// one after the other on a short-lived worker so that the clock keeps ticking.

#include <wx/thread.h>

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
