#pragma once
// KivoClockFrame: the desktop clock window. Owns the settings, the program
// menu and the timer ticking on the wall clock's whole seconds (or minutes);
// drives the redraw every tick and the per-minute work; handles dragging, the menu commands and closing.
// Everything else reaches it through its host (clock/frame_host.h).

#include "clock/frame_host.h"
#include "clock/remind/reminder_firer.h"
#include "clock/tray_icon.h"
#include "clock/worker_thread.h"
#include "core/clock_theme.h"
#include "core/config.h"
#include "platform/endpoint.h"
#include "platform/shared_block.h"
#include "platform/wake_timer.h"
#include "ui/clock_picture.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <ctime>
#include <memory>

// Blend of every layered update: source over, per-pixel alpha, and the
// user's opacity as constant alpha.
struct LayeredBlend {
  uint8_t op = 0;
  uint8_t flags = 0;
  uint8_t alpha = 255;
  uint8_t format = 1;
};

class KivoClockFrame : public wxFrame {
 public:
  KivoClockFrame(wxWindow* parent, wxWindowID id);
  ~KivoClockFrame() override;

  // The one way in for the dialogs, the tray and the tests.
  FrameClockHost& Host() { return m_host; }

  void SyncMenuChecks();
  void ApplyClickThrough();
  // Composes the clock picture for m_tm and shows it (nothing while hidden).
  bool Render();
  // Render, when a tick changed what the clock shows.
  void RenderIfChanged();
  // The theme's skin, its background picture and its time locale; no redraw.
  void ApplyTheme();
  void ApplyRegion();

  // Shows an information notice to the user (title, text).
  void ShowNotice(const wxString& title, const wxString& text);
  // The panel behind the texts that stands in for a skin's background that
  // cannot be used (told once for each theme).
  kivo::Picture PlainBackground();

  // Handles a result code sent by the network time tool.
  void OnNetTimeResult(int code);
  // Starts the network time tool for this server without waiting for it.
  void LaunchNetTime(const wxString& server);

  wxMenuItem* ItemFixed() const { return m_itemFixed; }
  wxMenuItem* ItemClickThrough() const { return m_itemClickThrough; }
  wxMenuItem* ItemTopmost() const { return m_itemTopmost; }
  wxMenuItem* ItemShowClock() const { return m_itemShowClock; }
  wxMenuItem* ItemExit() const { return m_itemExit; }
  wxMenuItem* ItemCopyDate() const { return m_itemCopyDate; }
  wxMenuItem* ItemCopyTime() const { return m_itemCopyTime; }
  wxMenuItem* ItemAbout() const { return m_itemAbout; }
  wxMenuItem* ItemOption() const { return m_itemOption; }
  wxMenuItem* ItemRemind() const { return m_itemRemind; }
  wxMenuItem* ItemCalendar() const { return m_itemCalendar; }

  // Runs the per-tick work as the timer does (tests call it directly).
  void Tick();
  // On the first tick of a full hour, when the chime is on: plays the lead-in
  // and the hour's sound on a worker.
  void StartHourlyChime();

  // How worker threads start from now on: the system's way unless replaced.
  void SetThreadStarter(kivo::ThreadStarter starter) { m_startThread = std::move(starter); }

 private:
  friend class FrameClockHost;

  // Sets the four check marks from the settings and pops the menu up at the
  // mouse position.
  void PopupClockMenu();
  // Starts a pop-up showing the groups fired together at now; false when it
  // could not be started.
  bool ShowReminderText(const std::vector<kivo::DueGroup>& due, kivo::MinuteStamp now);
  // Composes and shows these texts of the skin, and keeps them as shown.
  void ShowTexts(std::vector<wxString> texts);
  void InitLayeredWindow();
  void BuildMenu();
  void ReadTime();
  // Sets the timer for the next moment the clock's look, the chime or a
  // reminder can change: the next whole second, or the next whole minute
  // for a look without seconds.
  void ArmNextTick();
  // Starts a worker that deletes itself when done; one that cannot start is
  // deleted here and the user is told.
  bool StartWorker(wxThread* thread);
  void OnTimer();
  void OnClose(wxCloseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnMenuFixed(wxCommandEvent& event);
  void OnMenuClickThrough(wxCommandEvent& event);
  void OnMenuTopmost(wxCommandEvent& event);
  void OnMenuShowClock(wxCommandEvent& event);
  void OnMenuNetTime(wxCommandEvent& event);
  void OnMenuOption(wxCommandEvent& event);
  void OnMenuExit(wxCommandEvent& event);
  void OnMenuCopyDate(wxCommandEvent& event);
  void OnMenuCopyTime(wxCommandEvent& event);
  void OnMenuAbout(wxCommandEvent& event);
  void OnMenuRemind(wxCommandEvent& event);
  void OnMenuCalendar(wxCommandEvent& event);

  std::tm m_tm{};
  time_t m_now = 0;
  LayeredBlend m_blend;
  KivoConfig m_config;
  kivo::ClockTheme m_theme;
  // The local minute of the last tick: any change (forward or back, or by
  // whole hours) is a new minute.
  kivo::MinuteStamp m_lastMinute = 0;

  wxMenuItem* m_itemAbout = nullptr;
  kivo::platform::WakeTimer m_timer;
  wxMenuItem* m_itemCopyDate = nullptr;
  wxMenuItem* m_itemNetTime = nullptr;
  wxMenu m_menu;
  wxMenuItem* m_itemRemind = nullptr;
  wxMenuItem* m_itemCalendar = nullptr;
  wxMenuItem* m_itemExit = nullptr;
  wxMenuItem* m_itemTopmost = nullptr;
  wxMenuItem* m_itemShowClock = nullptr;
  wxMenuItem* m_itemCopyTime = nullptr;
  wxMenuItem* m_itemFixed = nullptr;
  wxMenuItem* m_itemClickThrough = nullptr;
  wxMenuItem* m_itemOption = nullptr;
  kivo::platform::ClockEndpoint m_endpoint;
  ReminderFirer m_reminders;
  // The texts the clock shows now.
  std::vector<wxString> m_shownTexts;
  // Whether they can change within a minute (the clock shows seconds).
  bool m_ticksEverySecond = true;
  kivo::ClockComposer m_composer;
  wxString m_toldPlainFor;
  kivo::platform::TipBlock m_tipBlock;
  kivo::ThreadStarter m_startThread = kivo::StartSystemThread;
  FrameClockHost m_host{*this};

  // Declared last so that it goes first: the icon leaves the tray before
  // anything else of the window is torn down.
  qzTaskBarIcon m_taskBarIcon;
};

// The one clock window, set before it is shown.
extern KivoClockFrame* g_clockFrame;
