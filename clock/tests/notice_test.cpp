// Notices of the clock as they arrive at a desktop notification service on
// the session bus.

#include "clock/tests/clock_fixture.h"
#include "platform/endpoint.h"
#include "tests/support/notification_server.h"

#include <sys/stat.h>

#include <filesystem>
#include <thread>

using namespace kivo::test;

namespace {

// Counts whole characters, not bytes: "时" is three bytes in UTF-8 but one UTF-16 unit, so 63
// repeats make exactly 63 of the units in which the cutting test counts its limits.
wxString Repeat(const char* utf8, size_t n) {
  wxString s;
  for (size_t i = 0; i < n; ++i) s += wxString::FromUTF8(utf8);
  return s;
}

std::string Utf8(const wxString& s) {
  return std::string(s.utf8_str());
}

const char kTitle[] = "温馨提示：";
// No tray on this display: the notices say how the menu comes back.
const char kClickThroughText[] = "时钟已设置有影无形。要找回菜单，请再次启动Kivo日历时钟。";
const char kHiddenText[] = "时钟已隐藏。要找回时钟和菜单，请再次启动Kivo日历时钟。";

// The commands of an icon that is never installed: nothing asks for them.
class NoCommands : public TrayCommands {
 public:
  std::vector<kivo::platform::StatusMenuEntry> MenuEntries() override { return {}; }
  void RunEntry(size_t) override {}
  void PopUpMenu() override {}
  void PopUpMenuAt(int, int) override {}
  void BringForward() override {}
  void Activate() override {}
  void Post(std::function<void()>) override {}
  void BringMenuBack() override {}
};

class NoticeTest : public FrameFixture {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without a service to
  // receive its notices.
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_TRUE(server.Ready());
  }
  NotificationServer server;
};

}  // namespace

// The steps depend on their order: each command toggles its menu item, so "off" only means off
// because "on" ran just before it on the same clock.
TEST_F(NoticeTest, SwitchingClickThroughOnAndHidingTheClockTellTheUser) {
  StartClock();
  ASSERT_FALSE(frame->TrayIcon().TrayExists()) << "the test display has a tray";
  const struct {
    const char* name;
    wxMenuItem* item;
    const char* text;  // nullptr: no notice
  } steps[] = {
      {"click-through on", frame->Menu().Item(ClockCommand::ClickThrough), kClickThroughText},
      {"click-through off", frame->Menu().Item(ClockCommand::ClickThrough), nullptr},
      {"clock hidden", frame->Menu().Item(ClockCommand::ShowClock), kHiddenText},
      {"clock shown", frame->Menu().Item(ClockCommand::ShowClock), nullptr},
  };
  // The list as it stood at the last notice. Received() keeps everything since the server started,
  // so a step with a text must add exactly one entry and a step without must add none.
  std::vector<ReceivedNotice> seen;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    Command(step.item);
    const auto received = server.Received();
    ASSERT_EQ(received.size(), seen.size() + (step.text ? 1 : 0));
    if (!step.text) continue;
    const ReceivedNotice& n = received.back();
    EXPECT_EQ(n.summary, kTitle);
    EXPECT_EQ(n.body, step.text);
    EXPECT_EQ(n.icon, "dialog-information");
    EXPECT_EQ(n.timeout, 3000);
    // A new notice takes the place of the one before.
    EXPECT_EQ(n.replacesId, seen.empty() ? 0u : seen.back().id);
    seen = received;
  }
}

// A setting changed in the clock that cannot be written is not kept
// silently: the user is told, the file stays as it was.
TEST_F(NoticeTest, ASettingThatCannotBeSavedIsToldAndTheFileStays) {
  WriteFile("KivoConfig.ini", "[选项]\n是否置顶=0\n");
  ::chmod("KivoConfig.ini", 0444);
  // The file is read-only before the clock starts and stays so through the loop; both commands
  // therefore change a setting that cannot be written.
  StartClock();
  const std::string file = std::filesystem::absolute("KivoConfig.ini").string();
  for (wxMenuItem* item :
       {frame->Menu().Item(ClockCommand::Topmost), frame->Menu().Item(ClockCommand::Fixed)}) {
    SCOPED_TRACE(Utf8(item->GetItemLabelText()));
    const size_t before = server.Received().size();
    Command(item);
    const auto received = server.Received();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back().summary, kTitle);
    EXPECT_EQ(received.back().body, "无法保存到文件 " + file + "，刚才的更改在时钟重新启动后不会保留。");
  }
  EXPECT_EQ(ReadFile("KivoConfig.ini"), "[选项]\n是否置顶=0\n");
  ::chmod("KivoConfig.ini", 0644);
  // With the file writable again the same command must add no notice, so the count stays at the
  // two from the loop, one for each item.
  Command(ClockCommand::Topmost);
  EXPECT_EQ(server.Received().size(), 2u) << "a save that worked was told as failed";
}

// The limits are 63 UTF-16 units for the title and 255 for the text. 62 characters and a pair make
// 64 units; a cut after 63 would halve the pair, so the whole pair goes and 62 remain. 61 and a
// pair make exactly 63, so the pair stays and only the "y" is dropped.
TEST_F(NoticeTest, TitleAndTextAreCutWithoutSplittingACharacter) {
  StartClock();
  // On Linux a wxString counts this character as one, so cutting by the string's own length would
  // keep it in the "pair across the limits" case, where it must go.
  const wxString astral = wxString::FromUTF8("\xF0\x9F\x95\x90");  // two UTF-16 units
  const struct {
    const char* name;
    wxString title, text;
    wxString shownTitle, shownText;
  } cases[] = {
      {"short", wxS("抱歉："), wxS("网络校时成功。"), wxS("抱歉："), wxS("网络校时成功。")},
      {"70 CJK title, 300 CJK text", Repeat("时", 70), Repeat("钟", 300), Repeat("时", 63),
       Repeat("钟", 255)},
      {"exactly at the limits", Repeat("时", 63), Repeat("钟", 255), Repeat("时", 63), Repeat("钟", 255)},
      {"pair across the limits", Repeat("时", 62) + astral, Repeat("钟", 254) + astral + "x",
       Repeat("时", 62), Repeat("钟", 254)},
      {"pair ending on the limits", Repeat("时", 61) + astral + "y", Repeat("钟", 253) + astral + "x",
       Repeat("时", 61) + astral, Repeat("钟", 253) + astral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(frame->TrayIcon().ShowBalloon(c.title, c.text, 1, 3000));
    const auto received = server.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().summary, Utf8(c.shownTitle));
    EXPECT_EQ(received.back().body, Utf8(c.shownText));
  }
}

TEST_F(NoticeTest, ResultTellsWhetherTheDesktopTookTheNotice) {
  {
    // Declared before the icon that refers to it, so that it is destroyed after the icon.
    NoCommands commands;
    qzTaskBarIcon notInTray(commands);
    // The server is running here, so the refusal can only come from the icon not being installed.
    EXPECT_FALSE(notInTray.ShowBalloon(wxS("抱歉："), wxS("x"), 1, 3000));
    EXPECT_TRUE(server.Received().empty()) << "an icon that is not installed sends nothing";
  }
  StartClock();
  EXPECT_TRUE(frame->TrayIcon().ShowBalloon(wxS("恭喜："), wxS("网络校时成功。"), 1, 3000));
  EXPECT_EQ(server.Received().size(), 1u);

  // From here on the icon is installed but nobody takes the notice: the other way to get false.
  server.Stop();
  EXPECT_FALSE(frame->TrayIcon().ShowBalloon(wxS("恭喜："), wxS("网络校时成功。"), 1, 3000));
  // The notices of the menu commands go nowhere, and nothing else happens.
  Command(ClockCommand::ShowClock);
  // The command must do its work even though its notice could not be delivered.
  EXPECT_EQ(frame->Host().Settings().m_showClock, 0);
}

TEST_F(NoticeTest, NetworkTimeResultsArriveAsNotices) {
  StartClock();
  const struct {
    const char* line;
    const char* title;  // nullptr: no notice
    const char* text;
  } cases[] = {
      {"1124 1127", "恭喜：", "网络校时成功。"},
      {"1124 1125", "抱歉：", "汗~网络不是很通啊~，请关闭您的防火墙，并确定您的网络连接是否畅通，然后再试。"},
      {"1124 1126", "抱歉：", "调整系统时间失败，请检查是否有权限。"},
      {"1124 0", nullptr, nullptr},
      {"1124 1128", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t before = server.Received().size();
    // Sent from another thread as the network tool does, and acknowledged
    // once the clock's GUI thread has handled it.
    std::string answer;
    // The call waits for the clock's answer, and the clock lives on this test's thread. Made from
    // here directly, it would block the very event loop that has to handle the line.
    std::thread sender([&] { answer = kivo::platform::SendLineToClock(c.line, 5000); });
    // Waits longer than the sender's own 5000 ms, so a line without an answer ends in the sender
    // first and the join below does not hang.
    PumpUntil([&] { return !answer.empty(); }, 6000);
    sender.join();
    // Lines that bring no notice, such as "1124 0", are acknowledged all the same.
    EXPECT_EQ(answer, "OK");
    const auto received = server.Received();
    ASSERT_EQ(received.size(), before + (c.title ? 1 : 0));
    if (!c.title) continue;
    EXPECT_EQ(received.back().summary, c.title);
    EXPECT_EQ(received.back().body, c.text);
    EXPECT_EQ(received.back().timeout, 3000);
  }
}
