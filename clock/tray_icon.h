#pragma once
// qzTaskBarIcon: the clock's icon in the system tray. It is the second way to
// the program menu (the only one while the clock is hidden or click-through)
// and carries the program's notices. On a panel that shows status-notifier
// icons the icon is shown there; on any other desktop in the XEmbed tray. A
// panel that comes or goes while the clock runs moves the icon over.

#include "clock/tray_commands.h"
#include "platform/notice.h"
#include "platform/status_item.h"

#include <wx/bmpbndl.h>
#include <wx/taskbar.h>

class qzTaskBarIcon : public wxTaskBarIcon {
 public:
  // The icon runs the clock's menu through commands, which outlive it.
  explicit qzTaskBarIcon(TrayCommands& commands) : m_commands(commands) {}
  ~qzTaskBarIcon() override;

  // Installs the icon: on a status-notifier panel when there is one, else in
  // the XEmbed tray.
  bool SetIcon(const wxBitmapBundle& icon, const wxString& tooltip = wxString()) override;

  // Shows a notice (title cut to 63 and text to 255 UTF-16 units) that
  // replaces one still showing. False when the icon is not installed or the
  // desktop did not take the notice.
  bool ShowBalloon(const wxString& title, const wxString& text, int kind, int timeout);

  // Whether a status-notifier panel shows the icon now.
  bool OnStatusPanel() const { return m_statusItem.Shown(); }
  // Whether the desktop has a tray of either kind for the icon.
  bool TrayExists() const;

  // Asked by a second start of the program: without any tray, a hidden or
  // click-through clock would keep the user from its menu, so the clock is
  // shown and takes clicks again (through the menu commands themselves).
  void BringMenuBack();

 private:
  void OnTrayLeftDown(wxTaskBarIconEvent& event);
  void OnTrayRightUp(wxTaskBarIconEvent& event);
  void OnStatusPanelChanged(bool shown);

  TrayCommands& m_commands;
  kivo::platform::DesktopNotices m_notices;
  kivo::platform::StatusItem m_statusItem;
  wxBitmapBundle m_icon;
  wxString m_tooltip;

  wxDECLARE_EVENT_TABLE();
};
