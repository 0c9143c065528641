#pragma once
// ClockView: what the clock window shows, and when. Loads the theme's skin
// and pictures, composes the texts of the time over them and pushes the
// picture to the window; reads the time and ticks on the wall clock's whole
// seconds (or minutes, for a look without seconds).

#include "core/clock_theme.h"
#include "core/config.h"
#include "platform/wake_timer.h"
#include "ui/clock_picture.h"

#include <wx/string.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

class wxTopLevelWindow;

class ClockView {
 public:
  // Shows a desktop notice (title, text).
  using Notify = std::function<void(const wxString& title, const wxString& text)>;
  // The rest of a tick's work, once the time is read and shown.
  using TickWork = std::function<void()>;

  // The view draws on window with config's settings and theme; nothing is
  // done before Start.
  ClockView(wxTopLevelWindow& window, KivoConfig& config, Notify notify);
  ClockView(const ClockView&) = delete;
  ClockView& operator=(const ClockView&) = delete;

  // The theme, the opacity and the time of now shown; the ticks begin.
  void Start(TickWork work);
  void Stop();

  // Reads the time, shows it when that changed what the clock shows, and
  // does the rest of the tick's work (the timer does this; tests too).
  void Tick();
  // A message waited for the user: the last reading of the time is old.
  void ReadingAged() { m_readingFresh = false; }

  // Composes the clock picture for the shown time and shows it (nothing
  // while hidden).
  void Render();
  // Render, when a tick changed what the clock shows.
  void RenderIfChanged();
  // The theme's skin, its background picture and its time locale; no redraw.
  void ApplyTheme();
  void ApplyRegion();
  // Takes the settings' opacity as the constant alpha (shown at the next Render).
  void ApplyOpacity();

  // The time of the last tick.
  const time_t& Now() const { return m_now; }
  const std::tm& LocalTime() const { return m_tm; }
  // What the clock shows until its next tick reads the time again (tests).
  void SetLocalTime(const std::tm& local) { m_tm = local; }
  // The skin the clock draws and its pictures.
  kivo::ClockTheme& Theme() { return m_theme; }
  // The constant alpha of the clock's layered updates.
  uint8_t ConstantAlpha() const { return m_opacity; }

 private:
  void ReadTime();
  // Sets the timer for the next moment the clock's look, the chime or a
  // reminder can change: the next whole second, or the next whole minute
  // for a look without seconds; from the clock as it reads now.
  void ArmNextTick();
  // The same from a reading of the clock (second of the minute, nanoseconds).
  void ArmFrom(int second, long nanos);
  void OnTimer();
  // Composes and shows these texts of the skin, and keeps them as shown.
  void ShowTexts(std::vector<wxString> texts);
  // The panel behind the texts that stands in for a skin's background that
  // cannot be used (told once for each theme).
  kivo::Picture PlainBackground();

  wxTopLevelWindow& m_window;
  KivoConfig& m_config;
  Notify m_notify;
  TickWork m_work;
  kivo::platform::WakeTimer m_timer;

  std::tm m_tm{};
  time_t m_now = 0;
  long m_nanos = 0;
  // No message has waited for the user since the reading.
  bool m_readingFresh = false;
  // The user's opacity, over the picture's own alpha.
  uint8_t m_opacity = 255;
  // The texts the clock shows now.
  std::vector<wxString> m_shownTexts;
  // Whether they can change within a minute (the clock shows seconds).
  bool m_ticksEverySecond = true;
  kivo::ClockTheme m_theme;
  kivo::ClockComposer m_composer;
  wxString m_toldPlainFor;
};
