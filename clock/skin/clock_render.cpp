// The clock window's look: applying a theme and drawing the clock.

#include "clock/clock_frame.h"
#include "core/region.h"
#include "platform/layered_window.h"
#include "ui/clock_picture.h"

void KivoClockFrame::ApplyTheme() {
  m_config.m_skin.Load(m_config.m_theme);
  m_config.LoadBackground();
  ApplyRegion();
}

void KivoClockFrame::ApplyRegion() { kivo::ApplyTimeLocale(m_config.m_skin.m_regionCode); }

bool KivoClockFrame::Render() {
  if (!m_config.m_showClock) return true;
  kivo::platform::UpdateLayered(
      this, kivo::ComposeClock(m_config.m_skin, m_config.m_background, m_config.m_zoom, m_tm), m_blend.alpha);
  return true;
}
