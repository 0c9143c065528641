#include "clock/frame_host.h"

#include "clock/clock_frame.h"
#include "platform/autostart.h"
#include "platform/launch.h"
#include "platform/spawn.h"

const KivoConfig& FrameClockHost::Settings() const {
  return m_frame.m_config;
}

void FrameClockHost::ChangeSettings(const KivoConfig& settings) {
  m_frame.m_config = settings;
}

kivo::ClockTheme& FrameClockHost::Theme() {
  return m_frame.m_theme;
}

void FrameClockHost::ApplyTheme() {
  m_frame.ApplyTheme();
}

void FrameClockHost::ApplyRegion() {
  m_frame.ApplyRegion();
}

void FrameClockHost::ApplyOpacity() {
  m_frame.m_blend.alpha = static_cast<uint8_t>(m_frame.m_config.m_opacity);
}

void FrameClockHost::Render() {
  m_frame.Render();
}

void FrameClockHost::ShowClock(bool shown) {
  m_frame.Show(shown);
  // Nothing was drawn while hidden; show the present look at once.
  if (shown) m_frame.Render();
}

void FrameClockHost::ApplyClickThrough() {
  m_frame.ApplyClickThrough();
}

void FrameClockHost::ShowNotice(const wxString& title, const wxString& text) {
  m_frame.ShowNotice(title, text);
}

void FrameClockHost::LaunchNetTime(const wxString& server) {
  m_frame.LaunchNetTime(server);
}

void FrameClockHost::LaunchTipEditor(const wxString& theme) {
  kivo::platform::StartCompanion("KivoTip", {std::string(theme.utf8_str()), "/Option"});
}

bool FrameClockHost::AutorunExists() {
  return kivo::platform::AutorunExists();
}

void FrameClockHost::SetAutorun(bool wanted) {
  kivo::platform::SetAutorun(wanted);
}

time_t FrameClockHost::Now() const {
  return m_frame.m_now;
}

const std::tm& FrameClockHost::LocalTime() const {
  return m_frame.m_tm;
}

void FrameClockHost::SetLocalTime(const std::tm& local) {
  m_frame.m_tm = local;
}

uint8_t FrameClockHost::ConstantAlpha() const {
  return m_frame.m_blend.alpha;
}

const wxMenu& FrameClockHost::Menu() const {
  return m_frame.m_menu;
}

void FrameClockHost::SyncMenuChecks() {
  m_frame.SyncMenuChecks();
}

void FrameClockHost::RunMenuCommand(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  m_frame.ProcessWindowEvent(event);
}

void FrameClockHost::PopupMenu() {
  m_frame.PopupClockMenu();
}

void FrameClockHost::BringForward() {
  if (m_frame.IsShown()) m_frame.Raise();
}

void FrameClockHost::Post(std::function<void()> fn) {
  m_frame.CallAfter(std::move(fn));
}

int FrameClockHost::ClickThroughCommand() const {
  return m_frame.ItemClickThrough()->GetId();
}

int FrameClockHost::ShowClockCommand() const {
  return m_frame.ItemShowClock()->GetId();
}

qzTaskBarIcon& FrameClockHost::TrayIcon() {
  return m_frame.m_taskBarIcon;
}

ReminderFirer& FrameClockHost::Reminders() {
  return m_frame.m_reminders;
}

FrameClockHost* RunningClock() {
  return g_clockFrame ? &g_clockFrame->Host() : nullptr;
}
