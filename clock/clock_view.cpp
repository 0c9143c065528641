#include "clock/clock_view.h"

#include "core/region.h"
#include "core/time_text.h"
#include "core/translate.h"
#include "platform/layered_window.h"

#include <wx/toplevel.h>

#include <ctime>

ClockView::ClockView(wxTopLevelWindow& window, KivoConfig& config, Notify notify)
    : m_window(window), m_config(config), m_notify(std::move(notify)), m_timer([this] { OnTimer(); }) {}

void ClockView::Start(TickWork work) {
  m_work = std::move(work);
  m_theme.OnUnusableBackground([this] { return PlainBackground(); });
  ApplyOpacity();
  ApplyTheme();
  ReadTime();
  Render();
  ArmNextTick();
}

void ClockView::Stop() {
  m_timer.Stop();
}

void ClockView::ReadTime() {
  // Not time(): it reads a coarse clock that may still show the last second
  // for a few milliseconds after a tick set just past the new one.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  m_now = now.tv_sec;
  m_nanos = now.tv_nsec;
  m_readingFresh = true;
  // The zone may have changed (TZ, or /etc/localtime replaced): the C
  // library reads it again only when asked, and then only if it changed.
  tzset();
  localtime_r(&m_now, &m_tm);
}

void ClockView::ArmNextTick() {
  // Between ticks (a change of the look), or after a message that waited
  // for the user: a clock set meanwhile is made good at the next whole second.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  localtime_r(&now.tv_sec, &tm);
  ArmFrom(tm.tm_sec, now.tv_nsec);
}

void ClockView::ArmFrom(int second, long nanos) {
  // A reminder load posts its arrival: the cadence is the look's alone.
  m_timer.Arm(kivo::DelayToNextTick(second, nanos, !m_ticksEverySecond));
}

void ClockView::Tick() {
  ReadTime();
  RenderIfChanged();
  if (m_work) m_work();
}

void ClockView::OnTimer() {
  Tick();
  // From the tick's own reading: its work takes far less than the margin
  // past the whole second, and a late tick is made good at the next one.
  if (m_readingFresh)
    ArmFrom(m_tm.tm_sec, m_nanos);
  else
    ArmNextTick();
}

void ClockView::ApplyTheme() {
  m_theme.Load(m_config.m_theme);
  ApplyRegion();
}

void ClockView::ApplyRegion() {
  kivo::ApplyTimeLocale(m_theme.Skin().m_regionCode);
}

void ClockView::ApplyOpacity() {
  m_opacity = static_cast<uint8_t>(m_config.m_opacity);
}

kivo::Picture ClockView::PlainBackground() {
  // The texts of now: at start the view has not read the time yet.
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  kivo::Picture plain = kivo::PlainBackground(m_theme.Skin(), now);
  if (m_toldPlainFor == m_config.m_theme) return plain;
  m_toldPlainFor = m_config.m_theme;
  // After the start, once the tray can show notices.
  m_window.CallAfter([this, text = wxString::Format(
                                KivoTr("主题“%s”的背景图片无法使用，时钟的文字暂时显示在一块简单的底板上。"),
                                m_config.m_theme)] { m_notify(KivoTr("温馨提示："), text); });
  return plain;
}

void ClockView::Render() {
  if (m_config.m_showClock) ShowTexts(kivo::ClockTexts(m_theme.Skin(), m_tm));
  // Every change of the look comes through here: a look without seconds,
  // or a hidden clock, needs waking only once a minute.
  const bool everySecond = m_config.m_showClock && kivo::TextsChangeWithinMinute(m_theme.Skin(), m_tm);
  if (everySecond != m_ticksEverySecond) {
    m_ticksEverySecond = everySecond;
    ArmNextTick();
  }
}

void ClockView::RenderIfChanged() {
  // Everything else that changes the look redraws by itself; a tick only
  // changes the texts. A skin without seconds so redraws once a minute.
  if (!m_config.m_showClock) return;
  std::vector<wxString> texts = kivo::ClockTexts(m_theme.Skin(), m_tm);
  if (texts != m_shownTexts) ShowTexts(std::move(texts));
}

void ClockView::ShowTexts(std::vector<wxString> texts) {
  m_shownTexts = std::move(texts);
  const int scale = kivo::platform::DeviceScale(&m_window);
  // The background drawn for a screen scale: at a scale of 1 it would only
  // take memory; should the scale grow, it is loaded again.
  if (scale == 1)
    m_theme.DropSharperBackground();
  else if (m_composer.DeviceScale() == 1)
    m_theme.LoadBackground();
  const kivo::Picture& picture = m_composer.Update(m_theme.Skin(), m_theme.Background(), m_config.m_zoom,
                                                   m_shownTexts, scale, &m_theme.SharperBackground());
  kivo::platform::UpdateLayeredArea(&m_window, picture, m_composer.Changed(), m_opacity, scale);
}
