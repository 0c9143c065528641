#include "clock/tray_icon.h"

#include "core/utf16.h"
#include "ui/program_icon.h"

// The toolkit reports a right click on the tray icon as a click (its
// button-up events never arrive on every desktop) and a left click as a press.
wxBEGIN_EVENT_TABLE(qzTaskBarIcon, wxTaskBarIcon) EVT_TASKBAR_CLICK(qzTaskBarIcon::OnTrayRightUp)
    EVT_TASKBAR_LEFT_DOWN(qzTaskBarIcon::OnTrayLeftDown) wxEND_EVENT_TABLE()

        namespace {
  constexpr size_t kMaxTitleUnits = 63;
  constexpr size_t kMaxTextUnits = 255;
  // Panels pick the picture nearest their own icon size.
  constexpr int kPanelIconSizes[] = {16, 22, 24, 32, 48, 64};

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
  callbacks.menu = [this] { return m_commands.MenuEntries(); };
  callbacks.clicked = [this](size_t index) { m_commands.RunEntry(index); };
  // From the event loop, after the panel has its answer.
  callbacks.activate = [this] { m_commands.Post([this] { m_commands.Activate(); }); };
  callbacks.contextMenu = [this](int x, int y) {
    m_commands.Post([this, x, y] {
      m_commands.BringForward();
      m_commands.PopUpMenuAt(x, y);
    });
  };
  callbacks.shownChanged = [this](bool shown) { OnStatusPanelChanged(shown); };
  m_statusItem.Start("KivoClock", tooltip.utf8_string(), std::move(pictures), std::move(callbacks));
  // The panel's answer comes later; until then the XEmbed tray holds the icon.
  if (m_statusItem.Shown() || !kivo::platform::EmbeddedTrayPossible()) return true;
  return wxTaskBarIcon::SetIcon(icon, tooltip);
}

void qzTaskBarIcon::OnStatusPanelChanged(bool shown) {
  if (shown)
    RemoveIcon();
  else if (m_icon.IsOk() && kivo::platform::EmbeddedTrayPossible())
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
  if (!TrayExists()) m_commands.BringMenuBack();
}

void qzTaskBarIcon::OnTrayLeftDown(wxTaskBarIconEvent&) {
  m_commands.Activate();
}

void qzTaskBarIcon::OnTrayRightUp(wxTaskBarIconEvent&) {
  m_commands.BringForward();
  m_commands.PopUpMenu();
}
