#include "clock/frame_host.h"

#include "clock/clock_frame.h"
#include "platform/autostart.h"
#include "platform/launch.h"
#include "platform/spawn.h"

KivoConfig& FrameClockHost::Config() { return m_frame.m_config; }

void FrameClockHost::ApplyTheme() { m_frame.ApplyTheme(); }

void FrameClockHost::ApplyRegion() { m_frame.ApplyRegion(); }

void FrameClockHost::ApplyOpacity() {
  m_frame.m_blend.alpha = static_cast<uint8_t>(m_frame.m_config.m_opacity);
}

void FrameClockHost::Render() { m_frame.Render(); }

void FrameClockHost::ShowClock(bool shown) {
  m_frame.Show(shown);
  // Nothing was drawn while hidden; show the present look at once.
  if (shown) m_frame.Render();
}

void FrameClockHost::ApplyClickThrough() { m_frame.ApplyClickThrough(); }

void FrameClockHost::ShowNotice(const wxString& title, const wxString& text) {
  m_frame.ShowNotice(title, text);
}

void FrameClockHost::LaunchNetTime(const wxString& server) { m_frame.LaunchNetTime(server); }

void FrameClockHost::LaunchTipEditor(const wxString& theme) {
  kivo::platform::StartCompanion("KivoTip", {std::string(theme.utf8_str()), "/Option"});
}

bool FrameClockHost::AutorunExists() { return kivo::platform::AutorunExists(); }

void FrameClockHost::SetAutorun(bool wanted) { kivo::platform::SetAutorun(wanted); }
