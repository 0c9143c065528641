#include "tip/tip_frame.h"

#include "core/prompts.h"
#include "core/remind/popup_text.h"
#include "core/remind/task_store.h"
#include "core/text.h"
#include "core/tip_text.h"
#include "core/translate.h"
#include "core/utf16.h"
#include "platform/layered_window.h"
#include "platform/shared_block.h"
#include "tip/tip_option.h"
#include "ui/tip_picture.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <ctime>

namespace {

// The fired reminder's text the clock handed over, in the environment when it
// had no block, else in the shared block; empty when there is none.
wxString ReadReminderText() {
  std::u16string text;
  if (!kivo::platform::TipTextFromEnvironment(text)) kivo::platform::ReadTipBlock(text);
  return kivo::FromUtf16(text);
}

}  // namespace

KivoTipFrame::KivoTipFrame(wxWindow* parent, const wxString& theme, bool optionMode, wxWindowID id)
    : m_optionMode(optionMode), m_skin(theme) {
  Create(parent, id, KivoTr("您有一个提醒"), wxDefaultPosition, wxDefaultSize,
         wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_SHAPED | wxBORDER_NONE);
  kivo::platform::MakeLayered(this, "KivoTip");
  Bind(wxEVT_CLOSE_WINDOW, &KivoTipFrame::OnClose, this);
  Bind(wxEVT_LEFT_DOWN, &KivoTipFrame::OnLeftDown, this);

  if (m_optionMode) {
    m_text = kivo::TipSampleText();
    // The editor sits beside its preview; the preview's right edge touches
    // the dialog's left edge.
    auto* editor = new KivoTipOption(this, wxID_ANY);
    editor->CentreOnScreen();
    const wxPoint at = editor->GetScreenPosition();
    kivo::platform::PlaceWindow(this, at.x - m_skin.m_bgWidth, at.y);
    editor->Show();
  } else {
    m_text = ReadReminderText();
    Bind(wxEVT_RIGHT_DOWN, &KivoTipFrame::OnRightDown, this);
    SetSize(wxSize(std::max(m_skin.m_bgWidth, 1), std::max(m_skin.m_bgHeight, 1)));
    const wxRect screen = wxGetClientDisplayRect();
    kivo::platform::PlaceWindow(this, screen.x + (screen.width - m_skin.m_bgWidth) / 2,
                                screen.y + (screen.height - m_skin.m_bgHeight) / 2);
    StartMusic();
  }
  kivo::platform::SetKeepAbove(this, true);
  Render();
}

KivoTipFrame::~KivoTipFrame() = default;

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

bool KivoTipFrame::Render() {
  const int scale = kivo::platform::DeviceScale(this);
  // Only the shown text takes the user's language: snoozing reads m_text.
  kivo::TipPicture tip =
      kivo::ComposeTip(m_skin, kivo::RewriteReminderTrailers(m_text, KivoTr("(提醒时间: %.2d:%.2d)")), scale);
  m_buttonTextWidth = tip.buttonTextWidth;
  m_buttonTextHeight = tip.buttonTextHeight;
  kivo::platform::UpdateLayered(this, std::move(tip.picture), 255, scale);
  return true;
}

void KivoTipFrame::OnLeftDown(wxMouseEvent& event) {
  if (!m_optionMode && kivo::InCloseArea(event.GetX(), event.GetY(), m_skin.m_buttonX, m_skin.m_buttonY,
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
  if (!store.InsertTask(kivo::SnoozeRow(m_text, now, minutes))) {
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
