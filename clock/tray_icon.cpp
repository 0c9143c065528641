#include "clock/tray_icon.h"

#include "clock/frame_host.h"
#include "core/utf16.h"
#include "ui/program_icon.h"

#include <wx/menu.h>

// The toolkit reports a right click on the tray icon as a click (its
// button-up events never arrive on every desktop) and a left click as a press.
wxBEGIN_EVENT_TABLE(qzTaskBarIcon, wxTaskBarIcon) EVT_TASKBAR_CLICK(qzTaskBarIcon::OnTrayRightUp)
    EVT_TASKBAR_LEFT_DOWN(qzTaskBarIcon::OnTrayLeftDown) wxEND_EVENT_TABLE()

        namespace {
  constexpr size_t kMaxTitleUnits = 63;
  constexpr size_t kMaxTextUnits = 255;
  // Panels pick the picture nearest their own icon size.
  constexpr int kPanelIconSizes[] = {16, 22, 24, 32, 48, 64};

  // A hidden clock stays hidden: presenting it would show it.
  void BringClockForward() {
    if (FrameClockHost* clock = RunningClock()) clock->BringForward();
  }

  void RunMenuCommand(int id) {
    if (FrameClockHost* clock = RunningClock()) clock->RunMenuCommand(id);
  }

  // The program menu as a panel shows it, with the check marks of the settings now.
  std::vector<kivo::platform::StatusMenuEntry> PanelMenu() {
    std::vector<kivo::platform::StatusMenuEntry> entries;
    FrameClockHost* clock = RunningClock();
    if (!clock) return entries;
    clock->SyncMenuChecks();
    for (const wxMenuItem* item : clock->Menu().GetMenuItems())
      entries.push_back({item->GetItemLabel().utf8_string(), item->IsEnabled(), item->IsCheckable(),
                         item->IsCheckable() && item->IsChecked()});
    return entries;
  }

}  // namespace

qzTaskBarIcon::~qzTaskBarIcon() {
  m_statusItem.Stop();
  RemoveIcon();
}

bool qzTaskBarIcon::SetIcon(const wxBitmapBundle& icon, const wxString& tooltip) {
  m_icon = icon;
  m_tooltip = tooltip;
  std::vector<kivo::platform::StatusPixmap> pictures;
  for (int size : kPanelIconSizes)
    pictures.push_back(kivo::platform::PixmapFromImage(kivo::ProgramIconBitmap(size).ConvertToImage()));
  kivo::platform::StatusItem::Callbacks callbacks;
  callbacks.menu = PanelMenu;
  // Each command runs from the event loop, after the panel has its answer:
  // a command may open a modal dialog.
  callbacks.clicked = [](size_t index) {
    FrameClockHost* clock = RunningClock();
    if (!clock || index >= clock->Menu().GetMenuItemCount()) return;
    const wxMenuItem* item = clock->Menu().FindItemByPosition(index);
    if (!item->IsEnabled()) return;
    const int id = item->GetId();
    clock->Post([id] { RunMenuCommand(id); });
  };
  callbacks.activate = [] {
    if (FrameClockHost* clock = RunningClock()) clock->Post([] { BringClockForward(); });
  };
  callbacks.contextMenu = [] {
    FrameClockHost* clock = RunningClock();
    if (!clock) return;
    clock->Post([] {
      BringClockForward();
      if (FrameClockHost* clock = RunningClock()) clock->PopupMenu();
    });
  };
  callbacks.shownChanged = [this](bool shown) { OnStatusPanelChanged(shown); };
  m_statusItem.Start("KivoClock", tooltip.utf8_string(), std::move(pictures), std::move(callbacks));
  // The panel's answer comes later; until then the XEmbed tray holds the icon.
  if (m_statusItem.Shown()) return true;
  return wxTaskBarIcon::SetIcon(icon, tooltip);
}

void qzTaskBarIcon::OnStatusPanelChanged(bool shown) {
  if (shown)
    RemoveIcon();
  else if (m_icon.IsOk())
    wxTaskBarIcon::SetIcon(m_icon, m_tooltip);
}

bool qzTaskBarIcon::TrayExists() const {
  return m_statusItem.Shown() || wxTaskBarIcon::IsAvailable();
}

bool qzTaskBarIcon::ShowBalloon(const wxString& title, const wxString& text, int kind, int timeout) {
  if (!IsIconInstalled() && !m_statusItem.Shown()) return false;
  return m_notices.Show(kivo::CutToUtf16Units(title, kMaxTitleUnits),
                        kivo::CutToUtf16Units(text, kMaxTextUnits), kind, timeout);
}

void qzTaskBarIcon::BringMenuBack() {
  FrameClockHost* clock = RunningClock();
  if (!clock || TrayExists()) return;
  // The commands switch click-through off and show the clock without a notice.
  if (clock->Settings().m_clickThrough) clock->RunMenuCommand(clock->ClickThroughCommand());
  // Nothing else: a clock already within reach is left exactly as it is,
  // also in the stacking order (the second start's message must stay on top).
  if (!clock->Settings().m_showClock) clock->RunMenuCommand(clock->ShowClockCommand());
}

void qzTaskBarIcon::OnTrayLeftDown(wxTaskBarIconEvent&) {
  BringClockForward();
}

void qzTaskBarIcon::OnTrayRightUp(wxTaskBarIconEvent&) {
  FrameClockHost* clock = RunningClock();
  if (!clock) return;
  BringClockForward();
  clock->PopupMenu();
}
