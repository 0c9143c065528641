#pragma once
// KivoClockFrame: the desktop clock window. Owns the settings and the parts
// that do the clock's jobs: the view (what it shows and its ticks), the
// chime, the reminders, the program menu and the tray icon; does the
// per-minute work of each tick, and handles dragging, the right click and
// closing. The dialogs reach the clock through its host.

#include "clock/chime.h"
#include "clock/clock_menu.h"
#include "clock/clock_view.h"
#include "clock/frame_host.h"
#include "clock/remind/reminder_firer.h"
#include "clock/tray_icon.h"
#include "clock/worker_thread.h"
#include "core/config.h"
#include "platform/endpoint.h"
#include "platform/shared_block.h"

#include <wx/frame.h>

#include <vector>

class KivoClockFrame : public wxFrame {
 public:
  KivoClockFrame(wxWindow* parent, wxWindowID id);
  ~KivoClockFrame() override;

  // The parts, for the tests.
  FrameClockHost& Host() { return m_host; }
  ClockView& View() { return m_view; }
  ClockMenu& Menu() { return m_menu; }
  ReminderFirer& Reminders() { return m_reminders; }
  qzTaskBarIcon& TrayIcon() { return m_taskBarIcon; }

  // Runs the per-tick work as the timer does (tests call it directly).
  void Tick() { m_view.Tick(); }
  // On the first tick of a full hour, when the chime is on: plays the lead-in
  // and the hour's sound on a worker.
  void StartHourlyChime() { m_chime.Strike(m_config.m_chime != 0, m_view.LocalTime()); }

  // How worker threads start from now on: the system's way unless replaced.
  void SetThreadStarter(kivo::ThreadStarter starter) { m_startThread = std::move(starter); }

 private:
  // The work of a tick once the view has shown its time.
  void TickWork();
  // Starts a pop-up showing the groups fired together at now; false when it
  // could not be started.
  bool ShowReminderText(const std::vector<kivo::DueGroup>& due, kivo::MinuteStamp now);
  // Shows an information notice to the user (title, text).
  void ShowNotice(const wxString& title, const wxString& text);
  // Handles a result code sent by the network time tool.
  void OnNetTimeResult(int code);
  // Starts a worker that deletes itself when done; one that cannot start is
  // deleted here and the user is told.
  bool StartWorker(wxThread* thread);
  void OnClose(wxCloseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);

  KivoConfig m_config;
  kivo::platform::TipBlock m_tipBlock;
  kivo::ThreadStarter m_startThread = kivo::StartSystemThread;
  ClockView m_view;
  // The local minute of the last tick: any change (forward or back, or by
  // whole hours) is a new minute.
  kivo::MinuteStamp m_lastMinute = 0;
  HourlyChime m_chime{[this](wxThread* thread) { return StartWorker(thread); }};
  ReminderFirer m_reminders;
  FrameClockHost m_host;
  ClockMenu m_menu;
  kivo::platform::ClockEndpoint m_endpoint;

  // Declared last so that it goes first: the icon leaves the tray before
  // anything else of the window is torn down.
  qzTaskBarIcon m_taskBarIcon{m_menu};
};

// The one clock window, set once at start.
extern KivoClockFrame* g_clockFrame;
