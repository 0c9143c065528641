// KivoTip started as a program, as the clock starts it.

#include "core/tip_handoff.h"
#include "core/tip_skin.h"
#include "platform/endpoint.h"
#include "platform/tip_handoff.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"
#include "ui/tip_picture.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace kivo::test;

namespace {

// Share of non-silent 16-bit samples in what SDL's disk driver wrote.
double LoudShare(const std::string& path) {
  const std::string raw = ReadFile(path);
  const auto* s = reinterpret_cast<const int16_t*>(raw.data());
  const size_t n = raw.size() / 2;
  size_t loud = 0;
  for (size_t i = 0; i < n; ++i) loud += std::abs(s[i]) > 500;
  return n ? static_cast<double>(loud) / n : 0;
}

class TipProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareWorkingFolder(work.path()); }

  // Stands in for a running clock: the tip only checks that one serves the
  // endpoint.
  void ClockUp() {
    ASSERT_TRUE(endpoint.Start([](int) {}, [](std::function<void()> fn) { fn(); }));
  }

  using Environment = std::vector<std::pair<std::string, std::string>>;
  std::unique_ptr<ChildProcess> Tip(const std::vector<std::string>& args, const Environment& extra = {}) {
    Environment env = {{"HOME", home.path()},
                       {"XDG_RUNTIME_DIR", runtime.path()},
                       {"SDL_AUDIODRIVER", "disk"},
                       {"SDL_DISKAUDIOFILE", home / "audio.raw"},
                       {"SDL_DISKAUDIODELAY", "1"}};
    env.insert(env.end(), extra.begin(), extra.end());
    return std::make_unique<ChildProcess>(ProgramPath("KivoTip"), args, work.path(), env);
  }

  // The first mapped window of the process with this title, or 0.
  unsigned long WindowOf(ChildProcess& p, const std::string& title) {
    unsigned long found = 0;
    WaitFor([&] {
      for (unsigned long w : probe.WindowsOfPid(p.pid()))
        if (probe.Title(w) == title) found = w;
      return found != 0 || !p.Running();
    });
    return found;
  }

  // Whether the window carries the program's icon (its sizes) rather than
  // none, which desktops show as a generic one.
  bool HasProgramIcon(unsigned long window) {
    const std::vector<long> icon = probe.Cardinals(window, "_NET_WM_ICON");
    return icon.size() > 2 && icon[0] == icon[1] && icon[0] >= 16 && icon[0] <= 256;
  }

  void Dismiss(unsigned long window) {
    const Rect r = probe.Geometry(window);
    probe.MoveMouse(r.x + r.width / 2, r.y + r.height / 2);  // no window manager: focus follows the pointer
    SleepMs(200);
    probe.PressKey("Return");
  }

  TempDir work, home, runtime;
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  kivo::platform::ClockEndpoint endpoint;
  X11Probe probe;
};

}  // namespace

TEST_F(TipProgramTest, RefusesToRunWithoutTheClockOrWithoutATheme) {
  {
    auto tip = Tip({"Default"});
    const unsigned long box = WindowOf(*tip, "提示：");
    ASSERT_NE(box, 0u) << "no refusal without a clock";
    EXPECT_TRUE(HasProgramIcon(box));
    Dismiss(box);
    EXPECT_NE(tip->Wait(8000), -1000);
  }
  ClockUp();
  auto tip = Tip({});
  const unsigned long box = WindowOf(*tip, "提示：");
  ASSERT_NE(box, 0u) << "no refusal without arguments";
  Dismiss(box);
  EXPECT_NE(tip->Wait(8000), -1000);
}

TEST_F(TipProgramTest, PlaysTheMusicAndEndsOnItsButton) {
  ClockUp();
  auto tip = Tip({"Default", "ignored"});
  const unsigned long w = WindowOf(*tip, "您有一个提醒");
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitFor([&] { return LoudShare(home / "audio.raw") > 0.05; })) << "no music played";
  // The button of the shipped Default skin sits near the lower right corner.
  const Rect g = probe.Geometry(w);
  SleepMs(300);
  probe.Click(g.x + 295, g.y + 206);
  EXPECT_EQ(tip->Wait(8000), 0) << "the pop-up did not end on its button";
}

// A logout or a kill ends a pop-up that plays music as it ends a silent one.
TEST_F(TipProgramTest, PlayingPopUpEndsOnTerminateAndInterrupt) {
  ClockUp();
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    WriteFile(home / "audio.raw", "");
    auto tip = Tip({"Default"});
    ASSERT_NE(WindowOf(*tip, "您有一个提醒"), 0u);
    ASSERT_TRUE(WaitFor([&] { return LoudShare(home / "audio.raw") > 0.05; })) << "no music played";
    tip->Kill(signal);
    EXPECT_EQ(tip->Wait(5000), -signal);
  }
}

TEST_F(TipProgramTest, AMissingMusicFileIsReportedThenThePopUpShows) {
  ClockUp();
  const std::string skin = ReadFile(work / "Skin/Default/TipSkin.xml");
  const auto at = skin.find("tip.mp3");
  ASSERT_NE(at, std::string::npos);
  WriteFile(work / "Skin/Default/TipSkin.xml", skin.substr(0, at) + "gone.mp3" + skin.substr(at + 7));
  auto tip = Tip({"Default"});
  for (int i = 0; i < 2; ++i) {  // "not found", then "play failed"
    SCOPED_TRACE(i);
    unsigned long box = 0;
    ASSERT_TRUE(WaitFor([&] {
      for (unsigned long w : probe.WindowsOfPid(tip->pid()))
        if (probe.Title(w) != "您有一个提醒") box = w;
      return box != 0;
    }));
    Dismiss(box);
    WaitFor([&] { return !probe.IsMapped(box); }, 3000);
  }
  EXPECT_NE(WindowOf(*tip, "您有一个提醒"), 0u);
  EXPECT_TRUE(tip->Running());
}

// Music or a picture that is a named pipe, a device or a huge file neither
// hangs the pop-up nor fills its memory: music is refused as a missing file
// is, a picture as one that cannot be loaded.
TEST_F(TipProgramTest, MusicAndPicturesThatAreNoPlainFilesCannotHangThePopUp) {
  ClockUp();
  const std::string mp3 = ReadFile(work / "Skin/Default/tip.mp3");
  const std::string png = ReadFile(work / "Skin/Default/tipbg.png");
  const struct {
    const char* what;
    std::function<void(const std::string& path, const std::string& real)> make;
  } kinds[] = {
      {"a named pipe",
       [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero",
       [](const std::string& p, const std::string&) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a 16 GB file that starts as the real one",
       [](const std::string& p, const std::string& real) {
         WriteFile(p, real.substr(0, 4096));
         ASSERT_EQ(::truncate(p.c_str(), 16ll << 30), 0);
       }},
  };
  for (const bool music : {true, false}) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(music ? "music: " : "picture: ") + kind.what);
      for (const char* name : {"tip.mp3", "tipbg.png", "tipbg@2x.png"})
        std::filesystem::remove(work / (std::string("Skin/Default/") + name));
      WriteFile(work / "Skin/Default/tip.mp3", mp3);
      WriteFile(work / "Skin/Default/tipbg.png", png);
      const std::string odd = work / (music ? "Skin/Default/tip.mp3" : "Skin/Default/tipbg.png");
      std::filesystem::remove(odd);
      kind.make(odd, music ? mp3 : png);
      WriteFile(home / "audio.raw", "");
      auto tip = Tip({"Default"});
      if (music) {
        for (const char* expected : {"抱歉，音乐文件没有找到~", "send MCI_PLAY command failed"}) {
          SCOPED_TRACE(expected);
          unsigned long box = 0;
          ASSERT_TRUE(WaitFor([&] {
            for (unsigned long w : probe.WindowsOfPid(tip->pid()))
              if (probe.Title(w) != "您有一个提醒") box = w;
            return box != 0;
          })) << "the pop-up did not say the music was refused";
          Dismiss(box);
          WaitFor([&] { return !probe.IsMapped(box); }, 3000);
        }
      }
      const unsigned long popUp = WindowOf(*tip, "您有一个提醒");
      EXPECT_NE(popUp, 0u) << "no pop-up";
      if (!music && popUp != 0) {
        // Without its picture the text still needs a window to be read in.
        const auto shown = probe.Geometry(popUp);
        EXPECT_GE(shown.width, 320);
        EXPECT_GE(shown.height, 200);
      }
      EXPECT_TRUE(tip->Running());
      EXPECT_LT(PeakKb(tip->pid()), kProgramPeakLimitKb);
      if (!music) {
        ASSERT_TRUE(WaitFor([&] { return LoudShare(home / "audio.raw") > 0.05; })) << "the music stopped too";
      }
      tip->Kill(SIGTERM);
      tip->Wait(5000);
    }
  }
}

TEST_F(TipProgramTest, OneEditorPerUser) {
  ClockUp();
  auto first = Tip({"Default", "/Option"});
  const unsigned long preview = WindowOf(*first, "您有一个提醒");
  ASSERT_NE(preview, 0u);
  const unsigned long editor = WindowOf(*first, "提示窗口选项");
  ASSERT_NE(editor, 0u);
  EXPECT_TRUE(HasProgramIcon(editor));
  EXPECT_TRUE(HasProgramIcon(preview));
  auto second = Tip({"Default", "/Option"});
  EXPECT_NE(second->Wait(8000), -1000) << "a second editor kept running";
  EXPECT_TRUE(probe.WindowsOfPid(second->pid()).empty());
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(FileExists(home.path() + "/KivoTipOption-" + wxGetUserId().ToStdString()));
  first->Kill(SIGTERM);
  first->Wait(5000);
  auto third = Tip({"Default", "/Option"});
  EXPECT_NE(WindowOf(*third, "您有一个提醒"), 0u) << "the editor cannot be opened again";
}

// The pop-up's own words in the user's language: the title drawn by the
// skin, the button of the shipped skin, the time under the reminder.
TEST_F(TipProgramTest, ThePopUpsOwnWordsAreInTheUsersLanguage) {
  ClockUp();
  // The reminder as the clock hands it over, in the environment.
  const std::string groups = kivo::EncodeTipGroups({{14, 0, {wxS("开会")}}});
  // Japanese by LANGUAGE: under a ja_JP locale the fonts would take their
  // Japanese forms, which this test's own drawing does not.
  const struct {
    const char* lang;
    const char* language;
    const char* title;
    const char* button;
    const char* trailer;
  } cases[] = {
      {"en_US.UTF-8", "", "You have a reminder", "Got it", "(Reminder time: 14:00)"},
      {"zh_CN.UTF-8", "ja", "リマインダーがあります", "閉じる", "(通知時刻: 14:00)"},
      {"zh_CN.UTF-8", "", "您有一个提醒", "知道了", "(提醒时间: 14:00)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.language);
    auto tip = Tip({"Default"}, {{"LANG", c.lang},
                                 {"LANGUAGE", c.language},
                                 {"KIVO_TIP_GROUPS", "1"},
                                 {"KIVO_TIP_GROUPS_1", groups},
                                 {"SDL_AUDIODRIVER", "dummy"}});
    const unsigned long w = WindowOf(*tip, c.title);
    ASSERT_NE(w, 0u) << "no window titled in the language";
    SleepMs(500);
    const Rect g = probe.Geometry(w);

    ScopedCwd inWork(work.path());
    KivoTipSkin skin("Default");
    ASSERT_TRUE(skin.m_hasTitle) << "the shipped skin draws its title";
    skin.m_titleText = wxString::FromUTF8(c.title);
    skin.m_buttonText = wxString::FromUTF8(c.button);
    const kivo::TipPicture want = kivo::ComposeTip(
        skin, kivo::LayOutTip(skin, {{wxS(""), wxS("开会")}, {wxS(""), wxString::FromUTF8(c.trailer)}}, 0),
        0);
    int compared = 0, differing = 0;
    WaitFor(
        [&] {
          const auto shown = probe.Grab(g);
          compared = differing = 0;
          for (int y = 0; y < g.height && y < want.picture.Height(); ++y)
            for (int x = 0; x < g.width && x < want.picture.Width(); ++x) {
              const uint32_t p =
                  reinterpret_cast<const uint32_t*>(want.picture.Data() + y * want.picture.Stride())[x];
              if ((p >> 24) != 255) continue;
              ++compared;
              differing += (p & 0xFFFFFF) != shown[static_cast<size_t>(y) * g.width + x];
            }
          return compared > 1000 && differing < compared / 100;
        },
        5000);
    EXPECT_LT(differing, compared / 100) << "the pop-up's words are not those of the language";
    tip->Kill(SIGTERM);
    tip->Wait(5000);
  }
}
