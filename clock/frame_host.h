#pragma once
// FrameClockHost: the clock window's parts as the settings dialogs' ClockHost
// and the reminder dialogs' ReminderHost.

#include "clock/remind/reminder_host.h"
#include "core/clock_host.h"

#include <functional>

class ClockView;
class ReminderFirer;
class wxTopLevelWindow;

class FrameClockHost : public kivo::ClockHost, public ReminderHost {
 public:
  using Notify = std::function<void(const wxString& title, const wxString& text)>;
  // Whether the desktop has a tray for the clock's icon now.
  using TrayQuery = std::function<bool()>;

  FrameClockHost(wxTopLevelWindow& window, KivoConfig& config, ClockView& view, ReminderFirer& reminders,
                 Notify notify, TrayQuery trayShown);

  const KivoConfig& Settings() const override;
  void ChangeSettings(const KivoConfig& settings) override;
  kivo::ClockTheme& Theme() override;
  void ApplyTheme() override;
  void ApplyRegion() override;
  void ApplyOpacity() override;
  void Render() override;
  void ShowClock(bool shown) override;
  void ApplyClickThrough() override;
  void ShowNotice(const wxString& title, const wxString& text) override;
  // The tray of the clock window's icon.
  bool TrayShown() override;
  // Starts "KivoNTP /NetTime <server>" without waiting; a failed start stays silent.
  void LaunchNetTime(const wxString& server) override;
  // Starts "KivoTip <theme> /Option" from the program folder.
  void LaunchTipEditor(const wxString& theme) override;
  bool AutorunExists() override;
  void SetAutorun(bool wanted) override;

  time_t Now() const override;
  void ReloadReminders() override;

 private:
  wxTopLevelWindow& m_window;
  KivoConfig& m_config;
  ClockView& m_view;
  ReminderFirer& m_reminders;
  Notify m_notify;
  TrayQuery m_trayShown;
};
