// The clock window's look: applying a theme and drawing the clock.

#include "clock/clock_frame.h"
#include "core/region.h"
#include "core/translate.h"
#include "platform/layered_window.h"
#include "ui/clock_picture.h"

#include <ctime>

void KivoClockFrame::ApplyTheme() {
  m_theme.Load(m_config.m_theme);
  ApplyRegion();
}

kivo::Picture KivoClockFrame::PlainBackground() {
  // The texts of now: at start the frame has not read the time yet.
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  kivo::Picture plain = kivo::PlainBackground(m_theme.Skin(), now);
  if (m_toldPlainFor == m_config.m_theme) return plain;
  m_toldPlainFor = m_config.m_theme;
  // After the start, once the tray can show notices.
  CallAfter([this, text = wxString::Format(
                       KivoTr("主题“%s”的背景图片无法使用，时钟的文字暂时显示在一块简单的底板上。"),
                       m_config.m_theme)] { ShowNotice(KivoTr("温馨提示："), text); });
  return plain;
}

void KivoClockFrame::ApplyRegion() {
  kivo::ApplyTimeLocale(m_theme.Skin().m_regionCode);
}

bool KivoClockFrame::Render() {
  if (m_config.m_showClock) ShowTexts(kivo::ClockTexts(m_theme.Skin(), m_tm));
  // Every change of the look comes through here: a look without seconds,
  // or a hidden clock, needs waking only once a minute.
  const bool everySecond = m_config.m_showClock && kivo::TextsChangeWithinMinute(m_theme.Skin(), m_tm);
  if (everySecond != m_ticksEverySecond) {
    m_ticksEverySecond = everySecond;
    ArmNextTick();
  }
  return true;
}

void KivoClockFrame::RenderIfChanged() {
  // Everything else that changes the look redraws by itself; a tick only
  // changes the texts. A skin without seconds so redraws once a minute.
  if (!m_config.m_showClock) return;
  std::vector<wxString> texts = kivo::ClockTexts(m_theme.Skin(), m_tm);
  if (texts != m_shownTexts) ShowTexts(std::move(texts));
}

void KivoClockFrame::ShowTexts(std::vector<wxString> texts) {
  m_shownTexts = std::move(texts);
  const int scale = kivo::platform::DeviceScale(this);
  // The background drawn for a screen scale: at a scale of 1 it would only
  // take memory; should the scale grow, it is loaded again.
  if (scale == 1)
    m_theme.DropSharperBackground();
  else if (m_composer.DeviceScale() == 1)
    m_theme.LoadBackground();
  const kivo::Picture& picture = m_composer.Update(m_theme.Skin(), m_theme.Background(), m_config.m_zoom,
                                                   m_shownTexts, scale, &m_theme.SharperBackground());
  kivo::platform::UpdateLayeredArea(this, picture, m_composer.Changed(), m_blend.alpha, scale);
}
