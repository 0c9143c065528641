#include "clock/clock_frame.h"

#include "clock/placement.h"
#include "core/net_time_notice.h"
#include "core/options_model.h"
#include "core/prompts.h"
#include "core/remind/popup_text.h"
#include "core/translate.h"
#include "platform/channel_folder.h"
#include "platform/launch.h"
#include "platform/layered_window.h"
#include "platform/notice.h"
#include "platform/process.h"
#include "platform/tip_handoff.h"
#include "ui/program_icon.h"

#include <wx/bmpbndl.h>

#include <unistd.h>

#include <filesystem>

KivoClockFrame* g_clockFrame = nullptr;

namespace {
const char kWindowClass[] = "wxWindowClassNR";
// WM_CLASS's instance: window rules match the clock by it.
const char kWindowInstance[] = "KivoClock";
// A pop-up reads its texts within a second of its start: a file older than
// this was never going to be read.
constexpr long kTipFileMaxAgeSeconds = 600;
}  // namespace

KivoClockFrame::KivoClockFrame(wxWindow* parent, wxWindowID id)
    : m_config(wxS("KivoConfig.ini")),
      m_view(*this, m_config,
             [this](const wxString& title, const wxString& text) { ShowNotice(title, text); }),
      m_reminders(
          m_view.Now(), [this](wxThread* thread) { return StartWorker(thread); },
          [this](const std::vector<kivo::DueGroup>& due, kivo::MinuteStamp now) {
            return ShowReminderText(due, now);
          },
          // Later, from the event loop: the tray may not be up yet.
          [this](const wxString& title, const wxString& text) {
            CallAfter([this, title, text] { ShowNotice(title, text); });
          },
          // Thread-safe; what is still queued goes with the window.
          [this](std::function<void()> fn) { CallAfter(std::move(fn)); }),
      m_host(
          *this, m_config, m_view, m_reminders,
          [this](const wxString& title, const wxString& text) { ShowNotice(title, text); },
          // The icon is made after the host, and asked only later.
          [this] { return m_taskBarIcon.TrayExists(); }),
      m_menu(*this, m_config, m_view, m_host, m_host) {
  Create(parent, id, wxS("Kivo日历时钟"), wxDefaultPosition, wxDefaultSize,
         wxFRAME_SHAPED | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE);
  kivo::platform::MakeLayered(this, kWindowInstance, kWindowClass);

  Bind(wxEVT_CLOSE_WINDOW, &KivoClockFrame::OnClose, this);
  Bind(wxEVT_LEFT_DOWN, &KivoClockFrame::OnLeftDown, this);
  Bind(wxEVT_RIGHT_UP, &KivoClockFrame::OnRightUp, this);

  m_tipBlock.Create();
  kivo::platform::PlaceWindow(this, m_config.m_x, m_config.m_y);
  kivo::platform::SetKeepAbove(this, m_config.m_topmost != 0);
  if (m_config.m_clickThrough) m_host.ApplyClickThrough();
  m_view.Start([this] { TickWork(); });
  // Now that the clock has its size: a place left off the monitors (on one
  // that is gone) would lose it.
  const double zoom = m_config.m_zoom;
  KeepOnMonitors(*this, wxSize(static_cast<int>(m_view.Theme().Width() * zoom),
                               static_cast<int>(m_view.Theme().Height() * zoom)));
  m_lastMinute = kivo::StampOf(m_view.LocalTime());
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
  env.push_back(TipPlaceEntry(*this));
  if (kivo::platform::StartCompanion("KivoTip", {m_config.m_theme.utf8_string()}, env)) return true;
  if (!file.empty()) ::unlink(file.c_str());
  return false;
}

KivoClockFrame::~KivoClockFrame() {
  m_endpoint.Stop();
  m_view.Stop();
}

bool KivoClockFrame::StartWorker(wxThread* thread) {
  if (m_startThread(*thread)) return true;
  delete thread;  // never started, so it cannot delete itself
  kivo::UserPrompts().Message(wxS(" Can't create thread !"));
  // The message waited for the user: the tick's reading of the time is old.
  m_view.ReadingAged();
  return false;
}

void KivoClockFrame::TickWork() {
  const kivo::MinuteStamp minute = kivo::StampOf(m_view.LocalTime());
  // A load's arrival is posted to the event loop and fires by itself.
  if (minute == m_lastMinute) return;
  // Recorded first: a message box of the per-minute work keeps the timer
  // running, and its ticks must not repeat that work.
  const bool forward = minute > m_lastMinute;
  m_lastMinute = minute;
  // Only a wall clock going forward reaches a full hour: a repeated
  // daylight-saving hour does not chime its hour again.
  if (forward) StartHourlyChime();
  m_reminders.Fire();
  // Also the first minute after start-up, which frees far more than it keeps.
  kivo::platform::TrimFreeMemory();
}

void KivoClockFrame::ShowNotice(const wxString& title, const wxString& text) {
  m_taskBarIcon.ShowBalloon(title, text, kivo::platform::kNoticeInfo, 3000);
}

void KivoClockFrame::OnNetTimeResult(int code) {
  wxString title, text;
  if (kivo::NetTimeNotice(code, title, text)) ShowNotice(title, text);
}

void KivoClockFrame::OnLeftDown(wxMouseEvent&) {
  if (m_config.m_fixed) return;
  kivo::platform::BeginMoveDrag(this);
}

void KivoClockFrame::OnRightUp(wxMouseEvent&) {
  m_menu.PopUpMenu();
}

void KivoClockFrame::OnClose(wxCloseEvent&) {
  // Also right while the clock is hidden, when the toolkit no longer knows.
  kivo::platform::WindowPlace(this, m_config.m_x, m_config.m_y);
  m_config.SavePosition();
  Destroy();
}
