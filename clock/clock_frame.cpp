#include "clock/clock_frame.h"

#include "clock/about_dialog.h"
#include "clock/calendar_window.h"
#include "clock/options_dialog.h"
#include "clock/remind/remind_manager.h"
#include "core/net_time_notice.h"
#include "core/options_model.h"
#include "core/prompts.h"
#include "core/remind/popup_text.h"
#include "core/time_text.h"
#include "core/translate.h"
#include "platform/channel_folder.h"
#include "platform/launch.h"
#include "platform/layered_window.h"
#include "platform/notice.h"
#include "platform/process.h"
#include "platform/tip_handoff.h"
#include "ui/program_icon.h"

#include <wx/bmpbndl.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/windowid.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>

KivoClockFrame* g_clockFrame = nullptr;

namespace {
const char kWindowClass[] = "wxWindowClassNR";
// A pop-up reads its texts within a second of its start: a file older than
// this was never going to be read.
constexpr long kTipFileMaxAgeSeconds = 600;
}  // namespace

KivoClockFrame::KivoClockFrame(wxWindow* parent, wxWindowID id)
    : m_config(wxS("KivoConfig.ini")),
      m_timer([this] { OnTimer(); }),
      m_reminders(
          m_now, [this](wxThread* thread) { return StartWorker(thread); },
          [this](const std::vector<kivo::DueGroup>& due, kivo::MinuteStamp now) {
            return ShowReminderText(due, now);
          },
          // Later, from the event loop: the tray may not be up yet.
          [this](const wxString& title, const wxString& text) {
            CallAfter([this, title, text] { ShowNotice(title, text); });
          }) {
  Create(parent, id, wxS("Kivo日历时钟"), wxDefaultPosition, wxDefaultSize,
         wxFRAME_SHAPED | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE);
  kivo::platform::MakeLayered(this, kWindowClass);

  // The timer's identifier, taken first so that the menu's keep their numbers.
  wxIdManager::ReserveId();
  BuildMenu();

  Bind(wxEVT_CLOSE_WINDOW, &KivoClockFrame::OnClose, this);
  Bind(wxEVT_LEFT_DOWN, &KivoClockFrame::OnLeftDown, this);
  Bind(wxEVT_RIGHT_UP, &KivoClockFrame::OnRightUp, this);

  m_theme.OnUnusableBackground([this] { return PlainBackground(); });
  InitLayeredWindow();
  ReadTime();
  m_lastMinute = kivo::StampOf(m_tm);
  Render();
  ArmNextTick();
  m_reminders.Begin();

  // Companions find the clock here and hand it their results.
  m_endpoint.OnShow([this] { m_taskBarIcon.BringMenuBack(); });
  const bool endpointMade = m_endpoint.Start([this](int code) { OnNetTimeResult(code); },
                                             [this](std::function<void()> fn) { CallAfter(std::move(fn)); });

  SetIcons(kivo::ProgramIcons());
  // The tray scales the picture down to its own icon size, never up.
  m_taskBarIcon.SetIcon(wxBitmapBundle::FromBitmap(kivo::ProgramIconBitmap(32)), wxS("Kivo日历时钟"));

  // Told once, now that notices can be shown; everything else goes on.
  if (!endpointMade || !m_tipBlock.valid())
    ShowNotice(
        KivoTr("温馨提示："),
        wxString::Format(KivoTr("无法在文件夹 %s 中建立与提醒窗口和网络校时模块的通信。提醒仍会照常弹出，"
                                "网络校时和提醒主题的修改暂时无法使用。"),
                         wxString::FromUTF8(kivo::platform::ChannelFolder())));
  m_config.OnSaveFailed([this] {
    std::error_code ignored;
    const std::string file = std::filesystem::absolute(m_config.FileName().utf8_string(), ignored).string();
    ShowNotice(KivoTr("温馨提示："), kivo::SettingsNotSavedText(wxString::FromUTF8(file)));
  });
  m_config.OnFileTooLarge([this] {
    ShowNotice(KivoTr("温馨提示："),
               wxString::Format(KivoTr("设置文件 %s 大于 %d MB，只读取了其中一部分。为免损坏它，"
                                       "设置的更改不会保存到这个文件中。"),
                                m_config.FileName(), static_cast<int>(KivoConfig::kMaxFileBytes >> 20)));
  });
  m_config.OnRefusedTheme([this](const wxString& name) {
    ShowNotice(
        KivoTr("温馨提示："),
        wxString::Format(KivoTr("设置中的主题“%s”不是文件夹 Skin 中的一个主题，已改用主题 Default。"), name));
  });
}

bool KivoClockFrame::ShowReminderText(const std::vector<kivo::DueGroup>& due, kivo::MinuteStamp now) {
  const std::u16string text = kivo::BuildDueText(due, now);
  // The text is in the block before the pop-up starts and reads it; without
  // a block it goes with the pop-up, in its environment, so that no reminder
  // is lost.
  std::vector<std::string> env = {m_tipBlock.Write(text) ? std::string(kivo::platform::kTipTextVariable)
                                                         : kivo::platform::TipTextEnvironment(text)};
  // The block holds a shortened text; the whole texts go beside it.
  const std::string folder = kivo::platform::ChannelFolder();
  kivo::platform::SweepTipGroupFiles(folder, kTipFileMaxAgeSeconds);
  std::string file;
  for (std::string& e :
       kivo::platform::HandOverTipGroups(kivo::EncodeTipGroups(kivo::TipGroupsOf(due, now)), &file, folder))
    env.push_back(std::move(e));
  // The pop-up comes up on the clock's monitor.
  const wxRect r = GetScreenRect();
  env.push_back(std::string(kivo::kTipPlaceVariable) + "=" +
                kivo::FormatTipPlace(r.x + r.width / 2, r.y + r.height / 2));
  if (kivo::platform::StartCompanion("KivoTip", {m_config.m_theme.utf8_string()}, env)) return true;
  if (!file.empty()) ::unlink(file.c_str());
  return false;
}

KivoClockFrame::~KivoClockFrame() {
  m_endpoint.Stop();
  m_timer.Stop();
}

void KivoClockFrame::BuildMenu() {
  const auto add = [&](const wxString& label, wxItemKind kind) {
    return m_menu.Append(wxIdManager::ReserveId(), label, wxEmptyString, kind);
  };
  m_itemFixed = add(KivoTr("固定位置(&P)"), wxITEM_CHECK);
  m_itemClickThrough = add(KivoTr("有影无形(&h)"), wxITEM_CHECK);
  m_itemTopmost = add(KivoTr("总在最前(&T)"), wxITEM_CHECK);
  m_itemShowClock = add(KivoTr("显示时钟(&C)"), wxITEM_CHECK);
  m_itemOption = add(KivoTr("选项(&O)"), wxITEM_NORMAL);
  m_itemRemind = add(KivoTr("提醒管理(&R)"), wxITEM_NORMAL);
  m_itemCalendar = add(KivoTr("日历(&L)"), wxITEM_NORMAL);
  m_itemCopyDate = add(KivoTr("复制日期(&D)"), wxITEM_NORMAL);
  m_itemCopyTime = add(KivoTr("复制时间(&i)"), wxITEM_NORMAL);
  m_itemNetTime = add(KivoTr("校时(&S)"), wxITEM_NORMAL);
  m_itemAbout = add(KivoTr("关于(&A)..."), wxITEM_NORMAL);
  m_itemExit = add(KivoTr("退出(&x)"), wxITEM_NORMAL);

  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuFixed, this, m_itemFixed->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuClickThrough, this, m_itemClickThrough->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuTopmost, this, m_itemTopmost->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuShowClock, this, m_itemShowClock->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuNetTime, this, m_itemNetTime->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuCopyDate, this, m_itemCopyDate->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuCopyTime, this, m_itemCopyTime->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuAbout, this, m_itemAbout->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuOption, this, m_itemOption->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuRemind, this, m_itemRemind->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuCalendar, this, m_itemCalendar->GetId());
  Bind(wxEVT_MENU, &KivoClockFrame::OnMenuExit, this, m_itemExit->GetId());
}

void KivoClockFrame::InitLayeredWindow() {
  m_tipBlock.Create();
  m_blend.alpha = static_cast<uint8_t>(m_config.m_opacity);
  kivo::platform::PlaceWindow(this, m_config.m_x, m_config.m_y);
  kivo::platform::SetKeepAbove(this, m_config.m_topmost != 0);
  if (m_config.m_clickThrough) ApplyClickThrough();
  ApplyTheme();
}

void KivoClockFrame::ReadTime() {
  // Not time(): it reads a coarse clock that may still show the last second
  // for a few milliseconds after a tick set just past the new one.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  m_now = now.tv_sec;
  // The zone may have changed (TZ, or /etc/localtime replaced): the C
  // library reads it again only when asked, and then only if it changed.
  tzset();
  localtime_r(&m_now, &m_tm);
}

void KivoClockFrame::ArmNextTick() {
  // From the clock as it reads now, after this tick's work: a tick that came
  // late, a suspend or a clock set is made good at the next whole second.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  localtime_r(&now.tv_sec, &tm);
  // A reminder load under way may bring a group due already (at start, or
  // after a locked file): it is picked up within a second, not a minute.
  const bool perMinute = !m_ticksEverySecond && !m_reminders.Loading();
  m_timer.Arm(kivo::DelayToNextTick(tm.tm_sec, now.tv_nsec, perMinute));
}

bool KivoClockFrame::StartWorker(wxThread* thread) {
  if (m_startThread(*thread)) return true;
  delete thread;  // never started, so it cannot delete itself
  kivo::UserPrompts().Message(wxS(" Can't create thread !"));
  return false;
}

void KivoClockFrame::Tick() {
  ReadTime();
  RenderIfChanged();
  const kivo::MinuteStamp minute = kivo::StampOf(m_tm);
  if (minute == m_lastMinute) {
    m_reminders.Fire(false);  // a load may have arrived
    return;
  }
  // Recorded first: a message box of the per-minute work keeps the timer
  // running, and its ticks must not repeat that work.
  const bool forward = minute > m_lastMinute;
  m_lastMinute = minute;
  // Only a wall clock going forward reaches a full hour: a repeated
  // daylight-saving hour does not chime its hour again.
  if (forward) StartHourlyChime();
  m_reminders.Fire(true);
  // Also the first minute after start-up, which frees far more than it keeps.
  kivo::platform::TrimFreeMemory();
}

void KivoClockFrame::OnTimer() {
  Tick();
  ArmNextTick();
}

void KivoClockFrame::PopupClockMenu() {
  SyncMenuChecks();
  PopupMenu(&m_menu);
}

void KivoClockFrame::SyncMenuChecks() {
  m_itemFixed->Check(m_config.m_fixed != 0);
  m_itemTopmost->Check(m_config.m_topmost != 0);
  m_itemClickThrough->Check(m_config.m_clickThrough != 0);
  m_itemShowClock->Check(m_config.m_showClock != 0);
}

void KivoClockFrame::ApplyClickThrough() {
  kivo::platform::SetClickThrough(this, m_config.m_clickThrough != 0);
}

void KivoClockFrame::ShowNotice(const wxString& title, const wxString& text) {
  m_taskBarIcon.ShowBalloon(title, text, kivo::platform::kNoticeInfo, 3000);
}

void KivoClockFrame::OnNetTimeResult(int code) {
  wxString title, text;
  if (kivo::NetTimeNotice(code, title, text)) ShowNotice(title, text);
}

void KivoClockFrame::LaunchNetTime(const wxString& server) {
  // The server is one argument whatever it holds; a failed start stays silent.
  kivo::platform::StartCompanion("KivoNTP", {"/NetTime", server.utf8_string()});
}

void KivoClockFrame::OnMenuNetTime(wxCommandEvent&) {
  LaunchNetTime(m_config.m_ntpServer);
}

void KivoClockFrame::OnLeftDown(wxMouseEvent&) {
  if (m_config.m_fixed) return;
  kivo::platform::BeginMoveDrag(this);
}

void KivoClockFrame::OnRightUp(wxMouseEvent&) {
  PopupClockMenu();
}

void KivoClockFrame::OnMenuFixed(wxCommandEvent&) {
  m_config.m_fixed = !m_config.m_fixed;
  m_config.SaveFixed();
}

void KivoClockFrame::OnMenuClickThrough(wxCommandEvent&) {
  if (m_config.m_clickThrough) {
    m_config.m_clickThrough = 0;
    ApplyClickThrough();
  } else {
    m_config.m_clickThrough = 1;
    ApplyClickThrough();
    ShowNotice(KivoTr("温馨提示："), KivoTr("时钟已设置有影无形，您可以在这里打开菜单。"));
  }
  m_config.SaveClickThrough();
}

void KivoClockFrame::OnMenuTopmost(wxCommandEvent&) {
  m_config.m_topmost = !m_config.m_topmost;
  kivo::platform::SetKeepAbove(this, m_config.m_topmost != 0);
  m_config.SaveTopmost();
}

void KivoClockFrame::OnMenuShowClock(wxCommandEvent&) {
  m_config.m_showClock = !m_config.m_showClock;
  if (m_config.m_showClock) {
    Show(true);
    Render();
  } else {
    Show(false);
    ShowNotice(kivo::HiddenNoticeTitle(), kivo::HiddenNoticeText());
  }
  m_config.SaveShowClock();
}

void KivoClockFrame::OnMenuOption(wxCommandEvent&) {
  KivoOption dialog(this);
  dialog.Conclude(dialog.ShowModal());
}

void KivoClockFrame::OnMenuExit(wxCommandEvent&) {
  Close(false);
}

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

void KivoClockFrame::OnMenuCopyDate(wxCommandEvent&) {
  CopyToClipboard(wxString::Format("%d-%d-%d", m_tm.tm_year + 1900, m_tm.tm_mon + 1, m_tm.tm_mday));
}

void KivoClockFrame::OnMenuCopyTime(wxCommandEvent&) {
  CopyToClipboard(wxString::Format("%.2d:%.2d:%.2d", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec));
}

void KivoClockFrame::OnMenuAbout(wxCommandEvent&) {
  KivoAboutDialog dialog(this, wxID_ANY);
  dialog.ShowModal();
}

void KivoClockFrame::OnClose(wxCloseEvent&) {
  // Also right while the clock is hidden, when the toolkit no longer knows.
  kivo::platform::WindowPlace(this, m_config.m_x, m_config.m_y);
  m_config.SavePosition();
  Destroy();
}

void KivoClockFrame::OnMenuRemind(wxCommandEvent&) {
  KivoRemindManager manager(this);
  manager.ShowModal();
}

void KivoClockFrame::OnMenuCalendar(wxCommandEvent&) {
  KivoCalendarWindow::Open(this)->onRemindersChanged = [this] { m_reminders.Reload(); };
}
