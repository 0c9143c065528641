#include "clock/clock_menu.h"

#include "clock/about_dialog.h"
#include "clock/calendar_window.h"
#include "clock/clock_view.h"
#include "clock/options_dialog.h"
#include "clock/remind/remind_manager.h"
#include "core/clock_host.h"
#include "core/config.h"
#include "core/options_model.h"
#include "core/translate.h"
#include "platform/layer_shell.h"
#include "platform/layered_window.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/windowid.h>

namespace {

// Replaces the clipboard's content; a clipboard held by someone else is left
// alone. The clipboard serves the text to other programs after this returns,
// and hands it to the desktop's clipboard keeper (if any) for after exit.
void CopyToClipboard(const wxString& text) {
  wxClipboardLocker clipboard;
  if (!clipboard) return;
  if (wxTheClipboard->SetData(new wxTextDataObject(text))) wxTheClipboard->Flush();
}

}  // namespace

ClockMenu::ClockMenu(wxFrame& window, KivoConfig& config, const ClockView& view, kivo::ClockHost& host,
                     ReminderHost& reminders)
    : m_window(window), m_config(config), m_view(view), m_host(host), m_reminders(reminders) {
  // In the order of ClockCommand.
  const auto add = [&](const wxString& label, wxItemKind kind) {
    wxMenuItem* item = m_menu.Append(wxIdManager::ReserveId(), label, wxEmptyString, kind);
    const auto command = static_cast<ClockCommand>(m_items.size());
    m_window.Bind(
        wxEVT_MENU, [this, command](wxCommandEvent&) { OnCommand(command); }, item->GetId());
    m_items.push_back(item);
  };
  add(KivoTr("固定位置(&P)"), wxITEM_CHECK);
  add(KivoTr("有影无形(&h)"), wxITEM_CHECK);
  add(KivoTr("总在最前(&T)"), wxITEM_CHECK);
  add(KivoTr("显示时钟(&C)"), wxITEM_CHECK);
  add(KivoTr("选项(&O)"), wxITEM_NORMAL);
  add(KivoTr("提醒管理(&R)"), wxITEM_NORMAL);
  add(KivoTr("日历(&L)"), wxITEM_NORMAL);
  add(KivoTr("复制日期(&D)"), wxITEM_NORMAL);
  add(KivoTr("复制时间(&i)"), wxITEM_NORMAL);
  add(KivoTr("校时(&S)"), wxITEM_NORMAL);
  add(KivoTr("关于(&A)..."), wxITEM_NORMAL);
  add(KivoTr("退出(&x)"), wxITEM_NORMAL);
}

wxMenuItem* ClockMenu::Item(ClockCommand command) const {
  return m_items[static_cast<size_t>(command)];
}

void ClockMenu::SyncChecks() {
  Item(ClockCommand::Fixed)->Check(m_config.m_fixed != 0);
  Item(ClockCommand::Topmost)->Check(m_config.m_topmost != 0);
  Item(ClockCommand::ClickThrough)->Check(m_config.m_clickThrough != 0);
  // Where the desktop hands every click to the clock, the item says so
  // rather than promising what it cannot keep.
  const bool clickThrough = kivo::platform::ClickThroughWorks(&m_window);
  Item(ClockCommand::ClickThrough)->Enable(clickThrough);
  Item(ClockCommand::ClickThrough)
      ->SetItemLabel(clickThrough ? KivoTr("有影无形(&h)") : KivoTr("有影无形（此桌面不支持）(&h)"));
  Item(ClockCommand::ShowClock)->Check(m_config.m_showClock != 0);
}

void ClockMenu::Run(ClockCommand command) {
  wxCommandEvent event(wxEVT_MENU, Item(command)->GetId());
  m_window.ProcessWindowEvent(event);
}

std::vector<kivo::platform::StatusMenuEntry> ClockMenu::MenuEntries() {
  SyncChecks();
  std::vector<kivo::platform::StatusMenuEntry> entries;
  for (const wxMenuItem* item : m_menu.GetMenuItems())
    entries.push_back({item->GetItemLabel().utf8_string(), item->IsEnabled(), item->IsCheckable(),
                       item->IsCheckable() && item->IsChecked()});
  return entries;
}

void ClockMenu::RunEntry(size_t index) {
  if (index >= m_items.size() || !m_items[index]->IsEnabled()) return;
  const auto command = static_cast<ClockCommand>(index);
  Post([this, command] { Run(command); });
}

void ClockMenu::PopUpMenu() {
  SyncChecks();
  m_window.PopupMenu(&m_menu);
}

void ClockMenu::PopUpMenuAt(int x, int y) {
  SyncChecks();
  // The toolkit places the menu relative to the window, shown or not. A
  // layer surface's place is known only to the clock.
  if (kivo::platform::WindowsPlaceable()) {
    m_window.PopupMenu(&m_menu, m_window.ScreenToClient(wxPoint(x, y)));
    return;
  }
  int left = 0, top = 0;
  kivo::platform::WindowPlace(&m_window, left, top);
  m_window.PopupMenu(&m_menu, wxPoint(x - left, y - top));
}

void ClockMenu::BringForward() {
  if (m_window.IsShown()) m_window.Raise();
}

void ClockMenu::Activate() {
  if (m_config.m_showClock)
    BringForward();
  else
    Run(ClockCommand::ShowClock);
}

void ClockMenu::Post(std::function<void()> fn) {
  m_window.CallAfter(std::move(fn));
}

void ClockMenu::BringMenuBack() {
  // The commands switch click-through off and show the clock without a notice.
  if (m_config.m_clickThrough) Run(ClockCommand::ClickThrough);
  // Nothing else: a clock already within reach is left exactly as it is,
  // also in the stacking order (the second start's message must stay on top).
  if (!m_config.m_showClock) Run(ClockCommand::ShowClock);
}

void ClockMenu::OnCommand(ClockCommand command) {
  const std::tm& now = m_view.LocalTime();
  switch (command) {
    case ClockCommand::Fixed:
      m_config.m_fixed = !m_config.m_fixed;
      m_config.SaveFixed();
      break;
    case ClockCommand::ClickThrough:
      ToggleClickThrough();
      break;
    case ClockCommand::Topmost:
      m_config.m_topmost = !m_config.m_topmost;
      kivo::platform::SetKeepAbove(&m_window, m_config.m_topmost != 0);
      m_config.SaveTopmost();
      break;
    case ClockCommand::ShowClock:
      ToggleShowClock();
      break;
    case ClockCommand::Option: {
      KivoOption dialog(&m_window, m_host);
      dialog.Conclude(dialog.ShowModal());
      break;
    }
    case ClockCommand::Remind:
      KivoRemindManager(&m_window, m_reminders).ShowModal();
      break;
    case ClockCommand::Calendar:
      KivoCalendarWindow::Open(&m_window, m_reminders);
      break;
    case ClockCommand::CopyDate:
      CopyToClipboard(wxString::Format("%d-%d-%d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday));
      break;
    case ClockCommand::CopyTime:
      CopyToClipboard(wxString::Format("%.2d:%.2d:%.2d", now.tm_hour, now.tm_min, now.tm_sec));
      break;
    case ClockCommand::NetTime:
      m_host.LaunchNetTime(m_config.m_ntpServer);
      break;
    case ClockCommand::About:
      KivoAboutDialog(&m_window, wxID_ANY).ShowModal();
      break;
    case ClockCommand::Exit:
      m_window.Close(false);
      break;
  }
}

void ClockMenu::ToggleClickThrough() {
  if (m_config.m_clickThrough) {
    m_config.m_clickThrough = 0;
    m_host.ApplyClickThrough();
  } else {
    m_config.m_clickThrough = 1;
    m_host.ApplyClickThrough();
    m_host.ShowNotice(kivo::HiddenNoticeTitle(), kivo::ClickThroughNoticeText(m_host.TrayShown()));
  }
  m_config.SaveClickThrough();
}

void ClockMenu::ToggleShowClock() {
  m_config.m_showClock = !m_config.m_showClock;
  m_host.ShowClock(m_config.m_showClock != 0);
  if (!m_config.m_showClock)
    m_host.ShowNotice(kivo::HiddenNoticeTitle(), kivo::HiddenNoticeText(m_host.TrayShown()));
  m_config.SaveShowClock();
}
