#pragma once
// The clock window as the settings dialogs' ClockHost, and the one way into
// the window for the tray, the reminder dialogs and the tests.

#include "core/clock_host.h"

#include <cstdint>
#include <ctime>
#include <functional>

class KivoClockFrame;
class ReminderFirer;
class qzTaskBarIcon;
class wxMenu;

class FrameClockHost : public kivo::ClockHost {
 public:
  explicit FrameClockHost(KivoClockFrame& frame) : m_frame(frame) {}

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
  void LaunchNetTime(const wxString& server) override;
  // Starts "KivoTip <theme> /Option" from the program folder.
  void LaunchTipEditor(const wxString& theme) override;
  bool AutorunExists() override;
  void SetAutorun(bool wanted) override;

  // The clock's time at its last tick.
  time_t Now() const;
  const std::tm& LocalTime() const;
  // What the clock shows until its next tick reads the time again (tests).
  void SetLocalTime(const std::tm& local);
  // The constant alpha of the clock's layered updates.
  uint8_t ConstantAlpha() const;

  // The program menu; SyncMenuChecks sets its check marks from the settings.
  const wxMenu& Menu() const;
  void SyncMenuChecks();
  // Runs a command of the program menu as choosing it does.
  void RunMenuCommand(int id);
  // Pops the program menu up at the mouse position.
  void PopupMenu();
  // Raises the clock when it is shown (a hidden clock stays hidden).
  void BringForward();
  // Runs fn from the event loop, after the present event.
  void Post(std::function<void()> fn);
  // The commands "有影无形" and "显示时钟" of the program menu.
  int ClickThroughCommand() const;
  int ShowClockCommand() const;

  qzTaskBarIcon& TrayIcon();
  ReminderFirer& Reminders();

 private:
  KivoClockFrame& m_frame;
};

// The running clock's host; null until start-up has set g_clockFrame.
FrameClockHost* RunningClock();
