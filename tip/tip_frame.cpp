#include "tip/tip_frame.h"

#include "core/prompts.h"
#include "core/remind/popup_text.h"
#include "core/remind/task_store.h"
#include "core/text.h"
#include "core/tip_text.h"
#include "core/translate.h"
#include "core/utf16.h"
#include "platform/channel_folder.h"
#include "platform/layered_window.h"
#include "platform/monitors.h"
#include "platform/notice.h"
#include "platform/shared_block.h"
#include "platform/tip_handoff.h"
#include "tip/tip_option.h"
#include "ui/tip_picture.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <cstdlib>
#include <ctime>

namespace {

// The fired reminder's text the clock handed over, in the environment when it
// had no block, else in the shared block; empty when there is none.
wxString ReadReminderText() {
  std::u16string text;
  if (!kivo::platform::TipTextFromEnvironment(text)) kivo::platform::ReadTipBlock(text);
  return kivo::FromUtf16(text);
}

// The reminders whole, when the clock handed them over beside the block.
std::vector<kivo::TipGroup> TakeReminderGroups() {
  std::string bytes;
  std::vector<kivo::TipGroup> groups;
  if (kivo::platform::TakeTipGroups(bytes, kivo::platform::ChannelFolder()))
    kivo::DecodeTipGroups(bytes, groups);
  return groups;
}

// The work area of the monitor the clock is on (it says where it is), else
// of the one under the pointer.
wxRect WorkArea() {
  int x = 0, y = 0;
  const char* at = std::getenv(kivo::kTipPlaceVariable);
  kivo::platform::WorkArea area;
  if (!(at && kivo::ParseTipPlace(at, x, y) && kivo::platform::WorkAreaAt(x, y, area)))
    area = kivo::platform::WorkAreaOfPointer();
  return wxRect(area.x, area.y, area.width, area.height);
}

// The pop-up grows with its text up to this share of its monitor's height.
constexpr double kMaxHeightShare = 0.6;

const char kTrailerFormat[] = "(提醒时间: %.2d:%.2d)";

}  // namespace

KivoTipFrame::KivoTipFrame(wxWindow* parent, const wxString& theme, bool optionMode, wxWindowID id)
    : m_optionMode(optionMode), m_skin(theme) {
  Create(parent, id, KivoTr("您有一个提醒"), wxDefaultPosition, wxDefaultSize,
         wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_SHAPED | wxBORDER_NONE);
  kivo::platform::MakeLayered(this, "KivoTip");
  Bind(wxEVT_CLOSE_WINDOW, &KivoTipFrame::OnClose, this);
  Bind(wxEVT_LEFT_DOWN, &KivoTipFrame::OnLeftDown, this);

  Bind(wxEVT_MOUSEWHEEL, &KivoTipFrame::OnWheel, this);
  Bind(wxEVT_CHAR_HOOK, &KivoTipFrame::OnKey, this);
  // A frame without controls takes no keys unless it can hold the focus
  // itself.
  SetCanFocus(true);
  SetFocus();
  m_maxHeight = static_cast<int>(WorkArea().height * kMaxHeightShare);
  if (!m_skin.m_backgroundName.empty() && !m_skin.m_background.IsOk()) UsePlainBackground();

  if (m_optionMode) {
    m_text = kivo::TipSampleText();
    Render();
    // The editor sits beside its preview, the preview's right edge touching
    // the dialog's left edge, the two centred on the clock's monitor.
    auto* editor = new KivoTipOption(this, wxID_ANY);
    const wxRect area = WorkArea();
    const wxSize size = editor->GetSize();
    const wxPoint at(area.x + (area.width - m_skin.m_bgWidth - size.x) / 2 + m_skin.m_bgWidth,
                     area.y + (area.height - size.y) / 2);
    editor->Move(at);
    kivo::platform::PlaceWindow(this, at.x - m_skin.m_bgWidth, at.y);
    editor->Show();
  } else {
    m_groups = TakeReminderGroups();
    if (m_groups.empty()) m_text = ReadReminderText();
    Bind(wxEVT_RIGHT_DOWN, &KivoTipFrame::OnRightDown, this);
    Render();
    Place();
    StartMusic();
  }
  kivo::platform::SetKeepAbove(this, true);
}

KivoTipFrame::~KivoTipFrame() = default;

void KivoTipFrame::UsePlainBackground() {
  m_skin.m_background = kivo::PlainTipBackground(m_skin);
  m_skin.m_bgWidth = m_skin.m_background.Width();
  m_skin.m_bgHeight = m_skin.m_background.Height();
  // The text still shows; the user learns why the pop-up looks plain.
  kivo::platform::DesktopNotices notices;
  notices.Show(KivoTr("温馨提示："),
               wxString::Format(KivoTr("提醒主题“%s”的背景图片无法使用，提醒暂时显示在一块简单的底板上。"),
                                m_skin.m_theme),
               kivo::platform::kNoticeInfo, 10000);
}

void KivoTipFrame::StartMusic() {
  const kivo::MusicPlay play = kivo::PlayModeEffect(m_skin.m_playMode);
  if (play == kivo::MusicPlay::None || m_skin.m_musicName.empty()) return;
  using Result = kivo::platform::MusicPlayer::OpenResult;
  const Result opened = m_music.Open(kivo::MusicPath(m_skin.m_theme, m_skin.m_musicName));
  // Without any sound device the pop-up just stays silent.
  if (opened == Result::NoDevice) return;
  if (opened == Result::BadFile) kivo::UserPrompts().Message(KivoTr("抱歉，音乐文件没有找到~"));
  if (!m_music.Play(play == kivo::MusicPlay::Repeat))
    kivo::UserPrompts().Message("send MCI_PLAY command failed");
}

void KivoTipFrame::Place() {
  const wxRect area = WorkArea();
  SetSize(wxSize(std::max(m_layout.width, 1), std::max(m_layout.height, 1)));
  kivo::platform::PlaceWindow(this, area.x + (area.width - m_layout.width) / 2,
                              area.y + (area.height - m_layout.height) / 2);
}

bool KivoTipFrame::Render() {
  // Only the shown text takes the user's language: snoozing reads the texts.
  const wxString format = KivoTr(kTrailerFormat);
  m_layout = kivo::LayOutTip(
      m_skin,
      m_groups.empty() ? kivo::TipParagraphsOf(m_text, format) : kivo::TipParagraphsOf(m_groups, format),
      m_maxHeight);
  m_scroll = std::clamp(m_scroll, 0.0, m_layout.MaxScroll());
  Compose();
  return true;
}

void KivoTipFrame::Compose() {
  const int scale = kivo::platform::DeviceScale(this);
  kivo::TipPicture tip = kivo::ComposeTip(m_skin, m_layout, m_scroll, scale);
  m_buttonTextWidth = tip.buttonTextWidth;
  m_buttonTextHeight = tip.buttonTextHeight;
  kivo::platform::UpdateLayered(this, std::move(tip.picture), 255, scale);
}

void KivoTipFrame::ScrollBy(double pixels) {
  const double to = std::clamp(m_scroll + pixels, 0.0, m_layout.MaxScroll());
  if (to == m_scroll) return;
  m_scroll = to;
  Compose();
}

void KivoTipFrame::OnWheel(wxMouseEvent& event) {
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
  const int delta = std::max(event.GetWheelDelta(), 1);
  ScrollBy(-3.0 * m_layout.lineHeight * event.GetWheelRotation() / delta);
}

void KivoTipFrame::OnKey(wxKeyEvent& event) {
  const double line = m_layout.lineHeight, page = std::max(line, m_layout.viewHeight - line);
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // The button's own action: the preview's button closes nothing.
      if (!m_optionMode) Close(false);
      return;
    case WXK_ESCAPE:
      if (!m_optionMode) Close(false);
      return;
    case WXK_UP:
      return ScrollBy(-line);
    case WXK_DOWN:
      return ScrollBy(line);
    case WXK_PAGEUP:
      return ScrollBy(-page);
    case WXK_PAGEDOWN:
    case WXK_SPACE:
      return ScrollBy(page);
    case WXK_HOME:
      return ScrollBy(-m_layout.textHeight);
    case WXK_END:
      return ScrollBy(m_layout.textHeight);
    default:
      event.Skip();
  }
}

void KivoTipFrame::OnLeftDown(wxMouseEvent& event) {
  if (!m_optionMode && kivo::InCloseArea(event.GetX(), event.GetY(), m_skin.m_buttonX, m_layout.buttonY,
                                         m_buttonTextWidth, m_buttonTextHeight)) {
    Close(false);
    return;  // a window on its way out is not dragged
  }
  kivo::platform::BeginMoveDrag(this);
}

void KivoTipFrame::OnRightDown(wxMouseEvent&) {
  wxMenu menu;
  for (const int minutes : kivo::kSnoozeMinutes) {
    wxMenuItem* item = menu.Append(wxID_ANY, wxString::Format(KivoTr("%d分钟后再提醒"), minutes));
    menu.Bind(
        wxEVT_MENU, [this, minutes](wxCommandEvent&) { Snooze(minutes); }, item->GetId());
  }
  PopupMenu(&menu);
}

bool KivoTipFrame::Snooze(int minutes) {
  // The clock sees the file change and picks the reminder up; the manager
  // lists it like any other.
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  TaskStore store("Task.dat");
  // Reminders handed over whole come back each as itself.
  if (!(m_groups.empty() ? store.InsertTask(kivo::SnoozeRow(m_text, now, minutes))
                         : store.InsertTasks(kivo::SnoozeRows(m_groups, now, minutes)))) {
    kivo::UserPrompts().Message(
        wxString::Format(KivoTr("无法保存稍后提醒：%s"), kivo::FromUtf8Lossy(store.LastError())));
    return false;
  }
  Close(false);
  return true;
}

void KivoTipFrame::OnClose(wxCloseEvent&) {
  m_music.Close();
  Destroy();
}
