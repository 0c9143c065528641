/*
 * Drives the reminder skin editor through its own controls and checks what reaches the preview's
 * skin, the pixels on screen, the prompts and the saved file. Creating the preview frame in option
 * mode also creates the dialog as its child, so the fixture builds only the frame and then looks
 * the dialog up. Helpers set a control and send it the event a user would cause; the handlers run
 * before the helper returns. Scripted prompts answer in place of modal boxes. Ok and Cancel end
 * the frame, after which its pointers are stale.
 */
#include "tip/tip_option.h"

#include "platform/layered_window.h"
#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"
#include "tip/tip_frame.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <deque>
#include <filesystem>

using namespace kivo::test;

namespace {

// Answers in place of the user and remembers what was asked.
class ScriptedPrompts : public kivo::Prompts {
 public:
  void Message(const wxString& text, const wxString&) override { messages.push_back(text); }
  bool AskYesNo(const wxString& text, const wxString& caption) override {
    // Caption and text are joined without a separator; the tests only count these entries.
    questions.push_back(caption + text);
    return answerYes;
  }
  // Title and wildcard are recorded even when no file is queued. An empty queue plays the user
  // cancelling: the result is false and path stays untouched.
  bool ChooseFile(const wxString& title, const wxString& wildcard, wxString& path) override {
    titles.push_back(title);
    wildcards.push_back(wildcard);
    if (files.empty()) return false;
    path = files.front();
    files.pop_front();
    return true;
  }
  bool ChooseFont(const SkinFont&, SkinFont& chosen) override {
    chosen = font;
    return true;
  }
  bool ChooseColour(const kivo::Rgba&, kivo::Rgba& chosen) override {
    chosen = colour;
    return true;
  }

  std::vector<wxString> messages, questions, titles, wildcards;
  std::deque<wxString> files;
  bool answerYes = false;
  SkinFont font{"Noto Serif CJK SC", 16, 92, 93};
  kivo::Rgba colour{255, 0, 0, 254};
};

class TipOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must be filled first: the frame loads its skin from relative paths while it is
    // being constructed.
    PrepareWorkingFolder(work.path());
    // Kept byte for byte, so that a cancelled edit can be compared with the untouched file.
    original = ReadFile(work / "Skin/Default/TipSkin.xml");
    preview = new KivoTipFrame(nullptr, "Default", true, wxID_ANY);
    preview->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
      // Destroy events are command events and can travel up from child windows, so only the
      // frame's own one counts as the end.
      if (e.GetEventObject() == preview) ended = true;
      e.Skip();
    });
    preview->Show();
    // The frame's constructor made the editor with itself as parent. If none is found dialog stays
    // null, and the helpers would then search outside it.
    for (wxWindow* child : preview->GetChildren())
      if (auto* d = dynamic_cast<KivoTipOption*>(child)) dialog = d;
    Pump(200);
  }
  void TearDown() override {
    // Once ended is set the frame is already gone and the pointer must not be used. Destroy on a
    // top-level window only schedules the deletion, so the Pump below lets it happen while the
    // fixture, which the destroy handler writes to, still exists.
    if (!ended) preview->Destroy();
    Pump(50);
  }

  template <typename T>
  T* Control(const char* name) {
    // Gives null when the name is unknown or the control is of another type; callers use the
    // result unchecked.
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
  }
  // The pixels on screen, to tell whether a change redrew the preview.
  std::string Shown() {
    const kivo::Picture& p = kivo::platform::LayeredPicture(preview);
    // Returns a copy, so an earlier picture survives a redraw. It covers stride times height
    // bytes, row padding included.
    return std::string(reinterpret_cast<const char*>(p.Data()), static_cast<size_t>(p.Stride()) * p.Height());
  }

  // SetValue sends no event, so one is built by hand. It carries no value of its own: the handler
  // has to read the control.
  void Spin(const char* name, int value) {
    auto* s = Control<wxSpinCtrl>(name);
    s->SetValue(value);
    wxSpinEvent e(wxEVT_SPINCTRL, s->GetId());
    e.SetEventObject(s);
    s->ProcessWindowEvent(e);
  }
  void LeaveField(const char* name, const wxString& text) {
    auto* t = Control<wxTextCtrl>(name);
    // ChangeValue, unlike SetValue, sends no text event, so the edit is seen only when the focus
    // leaves.
    t->ChangeValue(text);
    wxFocusEvent e(wxEVT_KILL_FOCUS, t->GetId());
    e.SetEventObject(t);
    t->ProcessWindowEvent(e);
  }
  // After Ok or Cancel the frame may be destroyed by the time this returns, so read what you need
  // from preview or dialog beforehand.
  void Press(const char* name) {
    auto* w = wxWindow::FindWindowByName(name, dialog);
    wxCommandEvent e(wxEVT_BUTTON, w->GetId());
    e.SetEventObject(w);
    w->ProcessWindowEvent(e);
    Pump(100);
  }

  // Declaration order matters: the folders come before the scoped settings that take their paths,
  // and prompts before the object that installs it. Destruction runs in reverse.
  TempDir work, runtime;
  ScopedCwd cwd{work.path()};
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  ScriptedPrompts prompts;
  kivo::ScopedPrompts promptsInstalled{prompts};
  // Owned by wxWidgets, not by the fixture; valid only until ended is set. The dialog goes with it
  // as its child.
  KivoTipFrame* preview = nullptr;
  KivoTipOption* dialog = nullptr;
  bool ended = false;
  std::string original;
};

}  // namespace

TEST_F(TipOptionTest, ControlsStartFromTheSkin) {
  ASSERT_NE(dialog, nullptr);
  const KivoTipSkin& s = preview->m_skin;
  EXPECT_EQ(Control<wxTextCtrl>("ID_TEXTCTRL_PIC")->GetValue(), s.m_backgroundName);
  EXPECT_EQ(Control<wxTextCtrl>("ID_TEXTCTRL_MUSIC")->GetValue(), s.m_musicName);
  EXPECT_EQ(Control<wxChoice>("ID_CHOICE_MUSIC")->GetSelection(), s.m_playMode);
  EXPECT_EQ(Control<wxSpinCtrl>("ID_SPINCTRL_TEXTWRAP")->GetValue(), s.m_wrapChars);
  EXPECT_EQ(Control<wxSpinCtrl>("ID_SPINCTRL_BTNY")->GetValue(), s.m_buttonY);
  EXPECT_EQ(Control<wxTextCtrl>("ID_TEXTCTRL_BTNTEXT")->GetValue(), s.m_buttonText);
  EXPECT_EQ(Control<wxSpinCtrl>("ID_SPINCTRL_TEXTX")->GetMax(), 1000);
  EXPECT_EQ(Control<wxSpinCtrl>("ID_SPINCTRL_TEXTWRAP")->GetMax(), 100);
  EXPECT_EQ(dialog->GetTitle(), wxS("提示窗口选项"));
  // The preview stands just left of the dialog, tops level.
  EXPECT_EQ(preview->GetPosition().x + preview->m_skin.m_bgWidth, dialog->GetScreenPosition().x);
  EXPECT_EQ(preview->GetPosition().y, dialog->GetScreenPosition().y);
}

TEST_F(TipOptionTest, LookChangesRedrawThePreviewAndMusicChangesDoNot) {
  // Rows run in order on one preview, and each must change the picture. Wrapping is set to 5 first
  // and back to 0 last; a row repeating the current value would fail the redraw check.
  const struct {
    const char* control;
    int value;
    int KivoTipSkin::*field;
  } spins[] = {
      {"ID_SPINCTRL_TEXTWRAP", 5, &KivoTipSkin::m_wrapChars},
      {"ID_SPINCTRL_TEXTX", 12, &KivoTipSkin::m_textX},
      {"ID_SPINCTRL_TEXTY", 40, &KivoTipSkin::m_textY},
      {"ID_SPINCTRL_BTNX", 30, &KivoTipSkin::m_buttonX},
      {"ID_SPINCTRL_BTNY", 20, &KivoTipSkin::m_buttonY},
      {"ID_SPINCTRL_TEXTWRAP", 0, &KivoTipSkin::m_wrapChars},
  };
  for (const auto& c : spins) {
    SCOPED_TRACE(c.control);
    const std::string before = Shown();
    Spin(c.control, c.value);
    EXPECT_EQ(preview->m_skin.*c.field, c.value);
    // Compared inside EXPECT_TRUE so that a failure does not print whole pictures as text.
    EXPECT_TRUE(Shown() != before) << "no redraw";
  }
  const std::string before = Shown();
  auto* choice = Control<wxChoice>("ID_CHOICE_MUSIC");
  choice->SetSelection(2);
  wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
  e.SetEventObject(choice);
  e.SetInt(2);
  choice->ProcessWindowEvent(e);
  EXPECT_EQ(preview->m_skin.m_playMode, 2);
  // The upper-case ending is accepted, so the check on it ignores case.
  LeaveField("ID_TEXTCTRL_MUSIC", "other.MP3");
  EXPECT_EQ(preview->m_skin.m_musicName, "other.MP3");
  EXPECT_TRUE(Shown() == before) << "play mode and music must not redraw";

  Press("ID_BUTTON_TEXTFONT");
  EXPECT_EQ(preview->m_skin.m_textFont.pointSize, 16);
  Press("ID_BUTTON_BTNCOLOUR");
  EXPECT_EQ(preview->m_skin.m_buttonColour, (kivo::Rgba{255, 0, 0, 254}));
  // The music steps left the picture equal to before, so the difference comes from the font and
  // colour buttons.
  EXPECT_TRUE(Shown() != before);
}

TEST_F(TipOptionTest, PlayModesOutsideTheChoicesShowWhatWillPlay) {
  auto* choice = Control<wxChoice>("ID_CHOICE_MUSIC");
  // Pairs of stored mode and the entry shown for it: 5 and -1 both show entry 1, while the skin
  // goes on holding 5 or -1.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 1}, {-1, 1}};
  for (const auto& [mode, shown] : cases) {
    SCOPED_TRACE(mode);
    preview->m_skin.m_playMode = mode;
    // Fills the controls again from the skin, which was changed here behind the dialog's back.
    dialog->InitDialog();
    EXPECT_EQ(choice->GetString(choice->GetSelection()), choice->GetString(shown));
    EXPECT_EQ(preview->m_skin.m_playMode, mode) << "the value is kept until the user chooses";
  }
}

TEST_F(TipOptionTest, BadCaptionAndMusicNamesAreRefused) {
  const wxString caption = preview->m_skin.m_buttonText;
  LeaveField("ID_TEXTCTRL_BTNTEXT", "");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], wxS("抱歉，按钮文字不能为空。"));
  EXPECT_EQ(Control<wxTextCtrl>("ID_TEXTCTRL_BTNTEXT")->GetValue(), caption) << "old caption restored";
  EXPECT_EQ(preview->m_skin.m_buttonText, caption);
  LeaveField("ID_TEXTCTRL_BTNTEXT", wxS("好的"));
  EXPECT_EQ(preview->m_skin.m_buttonText, wxS("好的"));

  const wxString music = preview->m_skin.m_musicName;
  // Unlike the caption, a refused music name stays in the field while the skin keeps the old one,
  // so field and skin differ here.
  LeaveField("ID_TEXTCTRL_MUSIC", "song.wav");
  EXPECT_EQ(prompts.messages.back(), wxS("抱歉，暂时只支持MP3格式的音乐。"));
  EXPECT_EQ(preview->m_skin.m_musicName, music);
  EXPECT_EQ(Control<wxTextCtrl>("ID_TEXTCTRL_MUSIC")->GetValue(), "song.wav") << "what was typed stays";
  // Empty is allowed for music: the pop-up then starts none.
  LeaveField("ID_TEXTCTRL_MUSIC", "");
  EXPECT_TRUE(preview->m_skin.m_musicName.empty());
}

TEST_F(TipOptionTest, BrowsedFilesAreTakenIntoTheTheme) {
  TempDir elsewhere;
  const std::string png = ReadFile(work / "Skin/Default/tipbg.png");
  WriteFile(elsewhere / "pic.Png", png);
  // The same valid picture bytes under another ending, so only the name can be the cause of the
  // refusal.
  WriteFile(elsewhere / "pic.png.bak", png);
  // Browsing goes by the ending alone: this text is taken as music.
  WriteFile(elsewhere / "tune.mp3", "not really music");
  const wxString theme = wxString::FromUTF8(work.path()) + "/Skin/Default/";
  const struct {
    const char* name;
    wxString chosen;
    bool yes;
    const char* control;
    wxString expected;  // empty: refused
    size_t questions;
  } cases[] = {
      {"inside the theme", theme + "tipbg.png", false, "ID_BUTTON_PICBROWSE", "tipbg.png", 0},
      {"elsewhere, no copy", wxString::FromUTF8(elsewhere / "pic.Png"), false, "ID_BUTTON_PICBROWSE",
       wxString::FromUTF8(elsewhere / "pic.Png"), 1},
      {"elsewhere, copied", wxString::FromUTF8(elsewhere / "pic.Png"), true, "ID_BUTTON_PICBROWSE", "pic.Png",
       1},
      {"wrong ending", wxString::FromUTF8(elsewhere / "pic.png.bak"), true, "ID_BUTTON_PICBROWSE", "", 0},
      {"music copied", wxString::FromUTF8(elsewhere / "tune.mp3"), true, "ID_BUTTON_MUSICBROWSE", "tune.mp3",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Questions and messages are counted per case, but titles and wildcards pile up over the loop,
    // so their front and back below belong to the first picture browse and the final music browse.
    prompts.questions.clear();
    prompts.messages.clear();
    prompts.answerYes = c.yes;
    prompts.files = {c.chosen};
    const bool picture = std::string(c.control) == "ID_BUTTON_PICBROWSE";
    // Cases build on each other: the refused one must leave "pic.Png", set by the copy before it.
    const wxString before = picture ? preview->m_skin.m_backgroundName : preview->m_skin.m_musicName;
    Press(c.control);
    const wxString now = picture ? preview->m_skin.m_backgroundName : preview->m_skin.m_musicName;
    EXPECT_EQ(prompts.questions.size(), c.questions);
    if (c.expected.empty()) {
      EXPECT_EQ(now, before);
      EXPECT_EQ(prompts.messages.size(), 1u);
    } else {
      EXPECT_EQ(now, c.expected);
      EXPECT_EQ(Control<wxTextCtrl>(picture ? "ID_TEXTCTRL_PIC" : "ID_TEXTCTRL_MUSIC")->GetValue(),
                c.expected);
    }
  }
  EXPECT_TRUE(FileExists(work / "Skin/Default/pic.Png"));
  EXPECT_EQ(prompts.wildcards.front(), "PNG 图片(*.png)|*.png");
  EXPECT_EQ(prompts.wildcards.back(), "MP3 音乐(*.mp3)|*.mp3");
  EXPECT_EQ(prompts.titles.front(), "选择背景图片");
  EXPECT_EQ(prompts.titles.back(), "选择音乐");
  EXPECT_TRUE(FileExists(work / "Skin/Default/tune.mp3"));
  EXPECT_GT(preview->m_skin.m_bgWidth, 0);
}

TEST_F(TipOptionTest, CancelLeavesTheFileAndEndsTheEditor) {
  Spin("ID_SPINCTRL_TEXTX", 3);
  LeaveField("ID_TEXTCTRL_BTNTEXT", wxS("关闭"));
  Press("ID_BUTTON_CANCEL");
  // The frame goes away through the event loop, so wait up to three seconds instead of checking at
  // once.
  EXPECT_TRUE(PumpUntil([&] { return ended; }, 3000)) << "the editor did not end";
  EXPECT_EQ(ReadFile(work / "Skin/Default/TipSkin.xml"), original);
}

TEST_F(TipOptionTest, OkSavesWhatWasEditedAndEndsTheEditor) {
  Spin("ID_SPINCTRL_TEXTX", 3);
  Spin("ID_SPINCTRL_TEXTWRAP", 12);
  LeaveField("ID_TEXTCTRL_BTNTEXT", wxS("关闭"));
  LeaveField("ID_TEXTCTRL_MUSIC", "song.wav");  // refused: the old name is saved
  // Read before Ok is pressed, because the preview may not outlive it.
  const wxString music = preview->m_skin.m_musicName;
  Press("ID_BUTTON_OK");
  EXPECT_TRUE(PumpUntil([&] { return ended; }, 3000));
  // A fresh skin read from disk shows what was written, not what the editor held in memory.
  KivoTipSkin saved("Default");
  EXPECT_EQ(saved.m_textX, 3);
  EXPECT_EQ(saved.m_wrapChars, 12);
  EXPECT_EQ(saved.m_buttonText, wxS("关闭"));
  EXPECT_EQ(saved.m_musicName, music);
}

TEST_F(TipOptionTest, AFailedSaveIsToldAndTheEditorStays) {
  LeaveField("ID_TEXTCTRL_BTNTEXT", wxS("关闭"));
  // Nothing can replace a folder full of files, not even for root.
  std::filesystem::remove(work / "Skin/Default/TipSkin.xml");
  std::filesystem::create_directories(work / "Skin/Default/TipSkin.xml/x");
  Press("ID_BUTTON_OK");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], wxS("提醒主题未能保存到 Skin/Default/TipSkin.xml，更改仍未生效。"));
  // Gives a scheduled destruction time to show; without it the check could pass too early.
  Pump(100);
  EXPECT_FALSE(ended) << "the editor ended as if its changes were kept";
  EXPECT_EQ(preview->m_skin.m_buttonText, wxS("关闭"));
}

TEST_F(TipOptionTest, ThePreviewFollowsTheDialog) {
  dialog->Move(700, 300);
  // Window moves arrive as events, so the position is polled. With a skin 300 wide, a dialog at x
  // 700 would put the preview at x 400, tops level.
  EXPECT_TRUE(PumpUntil(
      [&] {
        return preview->GetPosition() == wxPoint(dialog->GetScreenPosition().x - preview->m_skin.m_bgWidth,
                                                 dialog->GetScreenPosition().y);
      },
      3000))
      << preview->GetPosition().x << "," << preview->GetPosition().y;
  // Makes sure the dialog really went where it was sent, and that the preview did not merely line
  // up with an unmoved one.
  EXPECT_EQ(dialog->GetScreenPosition().x, 700);
}
