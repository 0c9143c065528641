/*
 * At minute 0 the clock hands its hour to a detached worker, which picks the sound file by that
 * number.
 */
#include "clock/chime.h"

#include "clock/clock_frame.h"
#include "platform/sound.h"

#include <cstdio>

KivoSoundThread::KivoSoundThread(int hour) : wxThread(wxTHREAD_DETACHED), m_hour(hour) {}

KivoSoundThread::~KivoSoundThread() = default;

wxThread::ExitCode KivoSoundThread::Entry() {
  char hourFile[32];
  // Two digits: hour 9 gives Repeater/bs09.wav, midnight bs00.wav.
  std::snprintf(hourFile, sizeof hourFile, "Repeater/bs%.2d.wav", m_hour);
  // A missing device or file only silences that sound.
  kivo::platform::SoundOutput output;
  output.PlayToEnd("Repeater/head.wav");
  output.PlayToEnd(hourFile);
  return 0;
}

void KivoClockFrame::StartHourlyChime() {
  // Holds for the whole of minute 0; one chime per hour relies on Tick calling once per new
  // minute.
  if (!m_config.m_chime || m_tm.tm_min != 0) return;
  StartWorker(new KivoSoundThread(m_tm.tm_hour));
}
