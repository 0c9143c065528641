#pragma once
// ClockMenu: the clock's program menu, opened on the clock and from the
// tray. Holds its items and their check marks, and runs its commands.

#include "clock/tray_commands.h"

#include <wx/menu.h>
#include <wx/string.h>

#include <functional>

namespace kivo {
class ClockHost;
}
class ClockView;
class KivoConfig;
class ReminderHost;
class wxFrame;

// The commands of the menu, in its order.
enum class ClockCommand {
  Fixed,
  ClickThrough,
  Topmost,
  ShowClock,
  Option,
  Remind,
  Calendar,
  CopyDate,
  CopyTime,
  NetTime,
  About,
  Exit,
};

class ClockMenu : public TrayCommands {
 public:
  // The menu opens on window and its commands are the window's menu events;
  // host and reminders are handed to the dialogs it opens.
  ClockMenu(wxFrame& window, KivoConfig& config, const ClockView& view, kivo::ClockHost& host,
            ReminderHost& reminders);
  ClockMenu(const ClockMenu&) = delete;
  ClockMenu& operator=(const ClockMenu&) = delete;

  const wxMenu& Items() const { return m_menu; }
  // The item of a command.
  wxMenuItem* Item(ClockCommand command) const;
  // Sets the four check marks from the settings.
  void SyncChecks();
  // Runs a command as choosing it does.
  void Run(ClockCommand command);

  std::vector<kivo::platform::StatusMenuEntry> MenuEntries() override;
  void RunEntry(size_t index) override;
  void PopUpMenu() override;
  void PopUpMenuAt(int x, int y) override;
  void BringForward() override;
  void Activate() override;
  void Post(std::function<void()> fn) override;
  void BringMenuBack() override;

 private:
  void OnCommand(ClockCommand command);
  void ToggleClickThrough();
  void ToggleShowClock();

  wxFrame& m_window;
  KivoConfig& m_config;
  const ClockView& m_view;
  kivo::ClockHost& m_host;
  ReminderHost& m_reminders;
  wxMenu m_menu;
  std::vector<wxMenuItem*> m_items;  // in the order of ClockCommand
};
