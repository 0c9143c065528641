/*
 * Plays a lead-in and the hour's sound in turn on a separate thread, which Strike makes at minute
 * 0 and hands to m_startWorker.
 */
#include "clock/chime.h"

#include "platform/sound.h"

#include <cstdio>

KivoSoundThread::KivoSoundThread(int hour) : wxThread(wxTHREAD_DETACHED), m_hour(hour) {}

KivoSoundThread::~KivoSoundThread() = default;

wxThread::ExitCode KivoSoundThread::Entry() {
  char hourFile[32];
  // Two digits: hour 7 gives bs07.wav.
  std::snprintf(hourFile, sizeof hourFile, "Repeater/bs%.2d.wav", m_hour);
  // A missing device or file only silences that sound.
  kivo::platform::SoundOutput output;
  output.PlayToEnd("Repeater/head.wav");
  output.PlayToEnd(hourFile);
  return 0;
}

void HourlyChime::Strike(bool on, const std::tm& local) {
  if (!on || local.tm_min != 0) return;
  m_startWorker(new KivoSoundThread(local.tm_hour));
}
