#include "clock/tray_icon.h"

#include "clock/clock_frame.h"
#include "core/utf16.h"

// The toolkit reports a right click on the tray icon as a click (its
// button-up events never arrive on every desktop) and a left click as a press.
wxBEGIN_EVENT_TABLE(qzTaskBarIcon, wxTaskBarIcon)
  EVT_TASKBAR_CLICK(qzTaskBarIcon::OnTrayRightUp)
  EVT_TASKBAR_LEFT_DOWN(qzTaskBarIcon::OnTrayLeftDown)
wxEND_EVENT_TABLE()

namespace {

constexpr size_t kMaxTitleUnits = 63;
constexpr size_t kMaxTextUnits = 255;

// A hidden clock stays hidden: presenting it would show it.
void BringClockForward() {
  if (g_clockFrame && g_clockFrame->IsShown()) g_clockFrame->Raise();
}

}  // namespace

qzTaskBarIcon::~qzTaskBarIcon() { RemoveIcon(); }

bool qzTaskBarIcon::ShowBalloon(const wxString& title, const wxString& text, int kind, int timeout) {
  if (!IsIconInstalled()) return false;
  return m_notices.Show(kivo::CutToUtf16Units(title, kMaxTitleUnits), kivo::CutToUtf16Units(text, kMaxTextUnits),
                        kind, timeout);
}

void qzTaskBarIcon::OnTrayLeftDown(wxTaskBarIconEvent&) { BringClockForward(); }

void qzTaskBarIcon::OnTrayRightUp(wxTaskBarIconEvent&) {
  if (!g_clockFrame) return;
  BringClockForward();
  g_clockFrame->PopupClockMenu();
}
