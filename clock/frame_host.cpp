/*
 * Forwards what the dialogs ask for to the clock window, its view, the reminder firer and the
 * platform layer. It keeps references to these parts and to the settings, so they must outlive it.
 * Changing the settings only stores them; theme, region, opacity and click-through each take a
 * call of their own afterwards.
 */
#include "clock/frame_host.h"

#include "clock/clock_view.h"
#include "clock/placement.h"
#include "clock/remind/reminder_firer.h"
#include "platform/autostart.h"
#include "platform/launch.h"
#include "platform/layered_window.h"
#include "platform/spawn.h"

#include <wx/toplevel.h>

// Both callbacks must be set: calling an empty std::function throws.
FrameClockHost::FrameClockHost(wxTopLevelWindow& window, KivoConfig& config, ClockView& view,
                               ReminderFirer& reminders, Notify notify, TrayQuery trayShown)
    : m_window(window),
      m_config(config),
      m_view(view),
      m_reminders(reminders),
      m_notify(std::move(notify)),
      m_trayShown(std::move(trayShown)) {}

const KivoConfig& FrameClockHost::Settings() const {
  return m_config;
}

// Assigns through the reference into the settings object given at construction, so its other
// holders see the new values at once. Nothing is redrawn or saved here.
void FrameClockHost::ChangeSettings(const KivoConfig& settings) {
  m_config = settings;
}

kivo::ClockTheme& FrameClockHost::Theme() {
  return m_view.Theme();
}

void FrameClockHost::ApplyTheme() {
  m_view.ApplyTheme();
}

void FrameClockHost::ApplyRegion() {
  m_view.ApplyRegion();
}

void FrameClockHost::ApplyOpacity() {
  m_view.ApplyOpacity();
}

void FrameClockHost::Render() {
  m_view.Render();
}

void FrameClockHost::ShowClock(bool shown) {
  m_window.Show(shown);
  // Nothing was drawn while hidden; show the present look at once.
  if (shown) m_view.Render();
}

// Takes the flag from the stored settings, so ChangeSettings has to come first.
void FrameClockHost::ApplyClickThrough() {
  kivo::platform::SetClickThrough(&m_window, m_config.m_clickThrough != 0);
}

void FrameClockHost::ShowNotice(const wxString& title, const wxString& text) {
  m_notify(title, text);
}

bool FrameClockHost::TrayShown() {
  return m_trayShown();
}

void FrameClockHost::LaunchNetTime(const wxString& server) {
  // The server is one argument whatever it holds.
  kivo::platform::StartCompanion("KivoNTP", {"/NetTime", server.utf8_string()});
}

void FrameClockHost::LaunchTipEditor(const wxString& theme) {
  // The editor comes up on the clock's monitor, as the pop-up does.
  kivo::platform::StartCompanion("KivoTip", {std::string(theme.utf8_str()), "/Option"},
                                 {TipPlaceEntry(m_window)});
}

bool FrameClockHost::AutorunExists() {
  return kivo::platform::AutorunExists();
}

void FrameClockHost::SetAutorun(bool wanted) {
  kivo::platform::SetAutorun(wanted);
}

time_t FrameClockHost::Now() const {
  return m_view.Now();
}

// Makes the firer take in what a reminder dialog has just written.
void FrameClockHost::ReloadReminders() {
  m_reminders.Reload();
}
