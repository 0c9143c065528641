#pragma once
// qzTaskBarIcon: the clock's icon in the system tray. It is the second way to
// the program menu (the only one while the clock is hidden or click-through)
// and carries the program's notices.

#include "platform/notice.h"

#include <wx/taskbar.h>

class qzTaskBarIcon : public wxTaskBarIcon {
 public:
  qzTaskBarIcon() = default;
  ~qzTaskBarIcon() override;

  // Shows a notice (title cut to 63 and text to 255 UTF-16 units) that
  // replaces one still showing. False when the icon is not installed or the
  // desktop did not take the notice.
  bool ShowBalloon(const wxString& title, const wxString& text, int kind, int timeout);

 private:
  void OnTrayLeftDown(wxTaskBarIconEvent& event);
  void OnTrayRightUp(wxTaskBarIconEvent& event);

  kivo::platform::DesktopNotices m_notices;

  wxDECLARE_EVENT_TABLE();
};
