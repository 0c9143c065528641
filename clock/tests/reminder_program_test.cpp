// Reminders from end to end: KivoClock runs at a chosen wall time (only for
// itself, through libfaketime), fires a group on its minute and hands it to
// the pop-up program.

#include "clock/tests/program_run.h"
#include "core/tip_skin.h"
#include "tests/support/notification_server.h"
#include "tests/support/x11_probe.h"
#include "ui/tip_picture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

class ReminderProgramTest : public ::testing::Test, protected ClockProgram {
 protected:
  void SetUp() override {
    if (!fs::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
  }

  // Where the pop-up shows, once it has come up and settled (empty if none).
  Rect PopUp() {
    unsigned long popup = 0;
    WaitFor(
        [&] {
          const auto w = probe.FindWindows("您有一个提醒");
          if (!w.empty()) popup = w.front();
          return popup != 0;
        },
        20000);
    if (!popup) return {};
    SleepMs(500);
    return probe.Geometry(popup);
  }

  // Whether the window at g shows the picture: its opaque pixels (the only
  // exact ones without a compositor), waiting for it to be drawn.
  bool Shows(const Rect& g, const kivo::Picture& expected) {
    int compared = 0, differing = 0;
    const auto compare = [&] {
      const auto shown = probe.Grab(g);
      compared = differing = 0;
      for (int y = 0; y < g.height && y < expected.Height(); ++y)
        for (int x = 0; x < g.width && x < expected.Width(); ++x) {
          const uint32_t want = reinterpret_cast<const uint32_t*>(expected.Data() + y * expected.Stride())[x];
          if ((want >> 24) != 255) continue;
          ++compared;
          differing += (want & 0xFFFFFF) != shown[static_cast<size_t>(y) * g.width + x];
        }
      return compared > 1000 && differing < compared / 100;
    };
    if (WaitFor(compare, 5000)) return true;
    ADD_FAILURE() << differing << " of " << compared << " pixels differ";
    return false;
  }

  // Chooses "5分钟后再提醒" in the pop-up's right-click menu; true once the
  // pop-up has closed.
  bool SnoozeFiveMinutes(const Rect& g) {
    probe.Click(g.x + g.width / 2, g.y + g.height / 3, 3);
    SleepMs(700);
    probe.PressKey("Down");
    probe.PressKey("Return");
    if (WaitFor([&] { return probe.FindWindows("您有一个提醒").empty(); }, 10000)) return true;
    ADD_FAILURE() << "the snooze did not close the pop-up";
    return false;
  }

  // libfaketime's wall time from the file SetWallTime writes, in a zone
  // (empty: none set, the system's zone file counts).
  Environment OnWallTimeIn(const std::string& zone) const {
    Environment env = {{"LD_PRELOAD", kFakeTimeLibrary},
                       {"FAKETIME_TIMESTAMP_FILE", home / "faketime"},
                       {"FAKETIME_NO_CACHE", "1"},
                       {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    if (!zone.empty()) env.push_back({"TZ", zone});
    return env;
  }

  // Waits for the clock's memory of the reminders to hold text: it writes
  // it once a minute is handled.
  bool StateSays(const std::string& text) {
    const std::string path = work / "KivoRemind.state";
    return WaitFor([&] { return FileExists(path) && ReadFile(path).find(text) != std::string::npos; }, 20000);
  }

  X11Probe probe;
};

}  // namespace

TEST_F(ReminderProgramTest, AGroupFiresOnItsMinuteAndTheNextOneFollows) {
  // A theme with a blank in its name reaches the pop-up as one argument.
  fs::copy(work / "Skin/Default", work / "Skin/My Theme", fs::copy_options::recursive);
  WriteFile(work / "KivoConfig.ini", "[界面]\n主题=My Theme\n");
  const std::string marker = home / "program-ran";
  WriteFile(home / "touch.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > " + marker + "\n");
  fs::permissions(home / "touch.sh", fs::perms::owner_all);
  AddRows({
      Row(0, "2024-03-07", "14:00", 0, 0, wxS("开会 in room 'B'")),
      Row(2, "2024-03-07", "14:00", 10000, 0, wxS("交周报")),  // Thursdays
      Row(1, "2024-03-07", "14:00", 1, 1, "\"" + wxString::FromUTF8(home / "touch.sh") + "\" a $HOME"),
      Row(3, "2024-03-07", "14:00", 8, 0, wxS("not today")),
      Row(1, "2024-03-01", "14:01", 1, 0, wxS("喝水")),
  });
  auto clock = StartAt(WithStandIns(), "2024-03-07 13:59:56");
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-0"); }, 20000))
      << "the 14:00 group did not fire";

  EXPECT_EQ(ReadFile(home / "tip-args-0"), "My Theme\n");
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-0")),
            wxS("1、开会 in room 'B'\n2、交周报\n(提醒时间: 14:00)"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(marker); }, 5000)) << "the program reminder did not run";
  EXPECT_EQ(ReadFile(marker), "a|$HOME|") << "arguments passed without any shell";

  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-1"); }, 70000))
      << "the next group did not fire";
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-1")), wxS("喝水\n(提醒时间: 14:01)"));
  EXPECT_FALSE(FileExists(home / "tip-block-2")) << "a group fired twice";
  EXPECT_TRUE(clock->Running());
}

// 妈妈的生日 on 农历三月初八 (2027-04-14) with a day's notice: the day before,
// at its time, the pop-up says when it is due. A program's notice lists the
// program without starting it; it starts at its own minute, once.
TEST_F(ReminderProgramTest, ANoticeSaysWhenItIsDueAndStartsNoProgram) {
  const std::string marker = home / "program-ran";
  WriteFile(home / "touch.sh", "#!/bin/sh\necho ran >> " + marker + "\n");
  fs::permissions(home / "touch.sh", fs::perms::owner_all);
  kivo::Reminder birthday{Row(5, "2027-3-8", "09:00", 0, 0, wxS("妈妈的生日")), {}};
  birthday.extras.advanceMinutes = 24 * 60;
  kivo::Reminder program{
      Row(1, "2027-01-01", "09:01", 1, 1, "\"" + wxString::FromUTF8(home / "touch.sh") + "\""), {}};
  program.extras.advanceMinutes = 1;
  TaskStore store(work / "Task.dat");
  ASSERT_TRUE(store.InsertReminder(birthday) && store.InsertReminder(program)) << store.LastError();
  auto clock = StartAt(WithStandIns(), "2027-04-13 08:59:56");
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-0"); }, 20000)) << "no notice";
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-0")),
            wxS("1、妈妈的生日 (到期: 4月14日 09:00)\n2、运行 \"") + wxString::FromUTF8(home / "touch.sh") +
                wxS("\" (到期: 4月13日 09:01)\n(提醒时间: 09:00)"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(marker); }, 70000)) << "the program did not run at its time";
  EXPECT_TRUE(StateSays("done=2027-04-13 09:01 2"));
  EXPECT_EQ(ReadFile(marker), "ran\n") << "the notice started the program";
  EXPECT_FALSE(FileExists(home / "tip-block-1")) << "a pop-up without a text";
}

TEST_F(ReminderProgramTest, RemindersKeepFiringAcrossMidnight) {
  AddRows({Row(1, "2024-01-01", "00:00", 1, 0, wxS("新的一天")),
           Row(1, "2024-01-01", "23:59", 1, 0, wxS("睡觉"))});
  auto clock = StartAt(WithStandIns(), "2024-03-07 23:58:57");
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-0"); }, 20000));
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-0")), wxS("睡觉\n(提醒时间: 23:59)"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-1"); }, 70000))
      << "nothing fired at midnight";
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-1")), wxS("新的一天\n(提醒时间: 00:00)"));
}

TEST_F(ReminderProgramTest, ThePopUpShowsTheTextPlaysAndClosesOnItsButton) {
  AddRows({Row(0, "2024-03-07", "14:00", 0, 0, wxS("给妈妈打电话"))});
  auto clock = StartAt(ProgramPath("KivoClock"), "2024-03-07 13:59:57");
  const Rect g = PopUp();
  ASSERT_GT(g.width, 0) << "no pop-up";

  // What the pop-up must look like, composed here from the same skin and text.
  ScopedCwd inWork(work.path());  // the skin loads relative to the working folder
  const KivoTipSkin skin("Default");
  EXPECT_EQ(g.width, skin.m_bgWidth);
  EXPECT_EQ(g.height, skin.m_bgHeight);
  EXPECT_TRUE(Shows(g, kivo::ComposeTip(skin, wxS("给妈妈打电话\n(提醒时间: 14:00)")).picture))
      << "the pop-up does not show the reminder's text";

  const std::string audio = home / "audio.raw";
  EXPECT_TRUE(WaitFor([&] { return fs::exists(audio) && fs::file_size(audio) > 100000; })) << "no music";
  probe.Click(g.x + skin.m_buttonX + 5, g.y + skin.m_buttonY + 5);
  EXPECT_TRUE(WaitFor([&] { return probe.FindWindows("您有一个提醒").empty(); }))
      << "the button did not close it";
  EXPECT_TRUE(clock->Running());
}

namespace {

time_t At(int hour, int minute, int second = 0, int day = 7) {
  std::tm tm = CalendarTime(2024, 3, day, hour, minute, second);
  return timegm(&tm);
}

}  // namespace

// A long reminder and four more of the same minute: the pop-up shows every
// word of each (grown to its limit, then scrolled to the end), and a snooze
// brings each back whole, as itself.
TEST_F(ReminderProgramTest, LongAndManyRemindersAreShownWholeAndSnoozedEachWhole) {
  wxString longText;
  for (int i = 0; longText.length() < 300; ++i)
    longText += wxString::Format(wxS("第%d句：下午三点开项目周会。"), i);
  longText.Truncate(300);
  const std::vector<wxString> texts = {longText, wxS("给妈妈打电话"), wxS("取包裹 4711-0815"), wxS("散步"),
                                       wxS("交电费")};
  for (const wxString& t : texts) AddRows({Row(0, "2024-03-07", "14:00", 0, 0, t)});
  auto clock = StartOnWallTime(ProgramPath("KivoClock"), At(13, 59, 57));
  const Rect g = PopUp();
  ASSERT_GT(g.width, 0) << "no pop-up";

  ScopedCwd inWork(work.path());
  const KivoTipSkin skin("Default");
  // Without a window manager the work area is the whole screen.
  const int tallest = static_cast<int>(DisplayHeight(probe.display(), 0) * 0.6);
  EXPECT_EQ(g.width, skin.m_bgWidth);
  EXPECT_EQ(g.height, tallest) << "the pop-up did not grow with its text";
  const std::vector<kivo::TipParagraph> shown = {
      {wxS("1、"), longText},    {wxS("2、"), wxS("给妈妈打电话")}, {wxS("3、"), texts[2]},
      {wxS("4、"), wxS("散步")}, {wxS("5、"), wxS("交电费")},       {wxS(""), wxS("(提醒时间: 14:00)")}};
  const kivo::TipLayout layout = kivo::LayOutTip(skin, shown, tallest);
  ASSERT_GT(layout.MaxScroll(), 0);
  EXPECT_TRUE(Shows(g, kivo::ComposeTip(skin, layout, 0).picture)) << "the start of the text is not shown";
  probe.MoveMouse(g.x + g.width / 2, g.y + g.height / 2);  // no window manager: focus follows the pointer
  SleepMs(300);
  probe.PressKey("End");
  EXPECT_TRUE(Shows(g, kivo::ComposeTip(skin, layout, layout.MaxScroll()).picture))
      << "the end of the text cannot be reached";

  ASSERT_TRUE(SnoozeFiveMinutes(g));
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(TaskStore(work / "Task.dat").SelectAllById(rows));
  ASSERT_EQ(rows.size(), 2 * texts.size()) << "one reminder each comes back";
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const TaskRecord& back = rows[texts.size() + i];
    EXPECT_EQ(back.taskContent, texts[i]);
    EXPECT_EQ(back.dateType, 0);
    EXPECT_EQ(back.taskDate, "2024-03-07");
    EXPECT_EQ(back.taskTime, "14:05");
  }
}

// Sleep, a busy machine and clock changes, one after the other, in one run.
TEST_F(ReminderProgramTest, JumpsOfTheClockLoseNoGroupAndRepeatNone) {
  const std::string script = home / "ran.sh";
  WriteFile(script, "#!/bin/sh\ntouch " + home / "ran-" + "\"$1\"\n");
  fs::permissions(script, fs::perms::owner_all);
  const wxString program = "\"" + wxString::FromUTF8(script) + "\" ";
  AddRows({
      Row(1, "2024-03-01", "14:00", 1, 0, wxS("甲")),
      Row(1, "2024-03-01", "14:00", 1, 1, program + "late"),
      Row(1, "2024-03-01", "14:03", 1, 0, wxS("乙")),
      Row(1, "2024-03-01", "14:03", 1, 1, program + "soon"),
      Row(1, "2024-03-01", "14:05", 1, 0, wxS("丙")),
      Row(1, "2024-03-01", "15:05", 1, 0, wxS("丁")),
      Row(1, "2024-03-01", "15:20", 1, 0, wxS("戊")),
      Row(1, "2024-03-01", "15:26", 1, 0, wxS("己")),
  });
  auto clock = StartOnWallTime(WithStandIns(), At(13, 59, 30));
  ASSERT_TRUE(WaitFor([&] { return Answer("1124 1126") == "OK\n"; }, 20000));

  // Forward over several groups: one pop-up; the program six minutes late is
  // listed, the one three minutes late runs.
  SetWallTime(At(14, 6, 10));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 10000)) << "the groups slept through were lost";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("1、甲\n2、运行 ") + program +
                                        wxS("late\n(提醒时间: 14:00)\n乙\n(提醒时间: "
                                            "14:03)\n丙\n(提醒时间: 14:05)"));
  EXPECT_TRUE(WaitFor([&] { return FileExists(home / "ran-soon"); }, 5000));
  EXPECT_FALSE(FileExists(home / "ran-late")) << "a program ran by surprise, long after its time";

  // Back over the fired minutes (a time correction), and through them again.
  SetWallTime(At(14, 4, 57));
  const time_t setBack = std::time(nullptr);
  // Nothing marks the clock's second pass through 14:05: it records no
  // minute again until it is past the ones it handled. Time only shows it.
  SleepMs(5000);
  EXPECT_FALSE(TipStarted(1)) << "a group fired twice";

  // Forward by exactly an hour: the minute's number stays the same.
  SetWallTime(At(14, 4, 57) + (std::time(nullptr) - setBack) + 3600);
  ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 10000)) << "an hour's jump hid the group";
  EXPECT_EQ(BlockText(TipBlock(1)), wxS("丁\n(提醒时间: 15:05)"));

  // Forward over one group.
  SetWallTime(At(15, 25, 0));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(2); }, 10000));
  EXPECT_EQ(BlockText(TipBlock(2)), wxS("戊\n(提醒时间: 15:20)"));
  EXPECT_TRUE(StateSays("fired=2024-03-07 15:20"));
  // The next minute's group comes next: a repeat would have come before it.
  SetWallTime(At(15, 25, 59));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(3); }, 10000));
  EXPECT_EQ(BlockText(TipBlock(3)), wxS("己\n(提醒时间: 15:26)")) << "a group fired twice";
  EXPECT_FALSE(TipStarted(4));
  EXPECT_TRUE(clock->Running());
}

TEST_F(ReminderProgramTest, ARestartShowsWhatWasMissedOnceAndAFirstStartNothing) {
  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("早些")),
           Row(1, "2024-03-01", "14:31", 1, 0, wxS("首次启动后")),
           Row(1, "2024-03-01", "15:00", 1, 0, wxS("关机时一")),
           Row(1, "2024-03-01", "16:00", 1, 0, wxS("关机时二")),
           Row(1, "2024-03-01", "16:32", 1, 0, wxS("再次启动后"))});
  const std::string program = WithStandIns();
  const std::string state = work / "KivoRemind.state";
  {
    // A first start: nothing of the past.
    auto first = StartOnWallTime(program, At(14, 30));
    ASSERT_TRUE(WaitFor([&] { return FileExists(state); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return Answer("1124 1126") == "OK\n"; }, 20000));
    // The next minute's group is the first pop-up: an old one would have
    // come before it.
    SetWallTime(At(14, 30, 59));
    ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 10000));
    EXPECT_EQ(BlockText(TipBlock(0)), wxS("首次启动后\n(提醒时间: 14:31)"))
        << "a first start showed an old group";
    ASSERT_TRUE(StateSays("fired=2024-03-07 14:31"));
    first->Kill(SIGKILL);  // the power goes
    first->Wait(5000);
  }
  {
    auto second = StartOnWallTime(program, At(16, 30));
    ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 20000)) << "what fell due while off was lost";
    EXPECT_EQ(BlockText(TipBlock(1)), wxS("关机时一\n(提醒时间: 15:00)\n关机时二\n(提醒时间: 16:00)"));
    second->Kill(SIGTERM);
    second->Wait(5000);
  }
  auto third = StartOnWallTime(program, At(16, 31));
  ASSERT_TRUE(WaitFor([&] { return Answer("1124 1126") == "OK\n"; }, 20000));
  SetWallTime(At(16, 31, 59));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(2); }, 10000));
  EXPECT_EQ(BlockText(TipBlock(2)), wxS("再次启动后\n(提醒时间: 16:32)")) << "shown again at the next start";
  EXPECT_FALSE(TipStarted(3));
}

// Minutes that merely pass are not written into the memory: a crash between
// two writes leaves an older minute there, and the restart checks the
// minutes since then again, losing nothing and showing nothing twice.
TEST_F(ReminderProgramTest, ACrashBetweenTwoWritesOfTheMemoryLosesAndRepeatsNothing) {
  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("崩溃前")),
           Row(1, "2024-03-01", "14:06", 1, 0, wxS("停止时")),
           Row(1, "2024-03-01", "14:08", 1, 0, wxS("重启后"))});
  const std::string program = WithStandIns();
  const std::string state = work / "KivoRemind.state";
  {
    auto first = StartOnWallTime(program, At(13, 59, 57));
    ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 20000));
    EXPECT_EQ(BlockText(TipBlock(0)), wxS("崩溃前\n(提醒时间: 14:00)"));
    // The first minute checked against the rows read after the firing.
    SetWallTime(At(14, 0, 58));
    ASSERT_TRUE(StateSays("seen=2024-03-07 14:01"));
    // 14:02 and 14:03 pass with nothing due. Nothing marks their handling:
    // time only shows it.
    SetWallTime(At(14, 2, 58));
    SleepMs(4000);
    EXPECT_NE(ReadFile(state).find("seen=2024-03-07 14:01"), std::string::npos)
        << "a minute that merely passed was written: " << ReadFile(state);
    first->Kill(SIGKILL);
    first->Wait(5000);
  }
  auto second = StartOnWallTime(program, At(14, 7, 30));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 20000)) << "what fell due while off was lost";
  EXPECT_EQ(BlockText(TipBlock(1)), wxS("停止时\n(提醒时间: 14:06)")) << "a group came twice";
  SetWallTime(At(14, 7, 59));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(2); }, 10000));
  EXPECT_EQ(BlockText(TipBlock(2)), wxS("重启后\n(提醒时间: 14:08)"));
  EXPECT_FALSE(TipStarted(3));
}

// The real pop-up's snooze menu, then a clock restarted before the snooze
// is due: the text comes back on its minute.
TEST_F(ReminderProgramTest, ASnoozedReminderComesBackAcrossARestart) {
  AddRows({Row(0, "2024-03-07", "14:00", 0, 0, wxS("开会"))});
  {
    auto clock = StartOnWallTime(ProgramPath("KivoClock"), At(13, 59, 57));
    const Rect g = PopUp();
    ASSERT_GT(g.width, 0) << "no pop-up";
    ASSERT_TRUE(SnoozeFiveMinutes(g));
    std::vector<TaskRecord> rows;
    ASSERT_TRUE(TaskStore(work / "Task.dat").SelectAllById(rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].dateType, 0);
    EXPECT_EQ(rows[1].taskDate, "2024-03-07");
    EXPECT_EQ(rows[1].taskTime, "14:05");
    EXPECT_EQ(rows[1].taskContent, wxS("开会"));
    clock->Kill(SIGKILL);
    clock->Wait(5000);
  }
  auto clock = StartOnWallTime(WithStandIns(), At(14, 4, 57));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 20000)) << "the snoozed reminder did not come back";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("开会\n(提醒时间: 14:05)"));
}

// Runs the sqlite3 program on a file, as another program writing it would.
int Sqlite3(const std::string& file, const std::string& sql) {
  return std::system(("sqlite3 '" + file + "' \"" + sql + "\"").c_str());
}

// Another program writes the file: a row for the next minute, added while
// the clock runs, fires on that minute, once; then a file put in its place
// with the same size and modification time (a sync tool, a restore) is read.
TEST_F(ReminderProgramTest, RowsWrittenByOtherProgramsFireOnTheNextMinute) {
  AddRows({Row(0, "2024-03-06", "09:00", 0, 0, wxS("昨天的"))});
  auto clock = StartOnWallTime(WithStandIns(), At(13, 59, 20));
  ASSERT_TRUE(WaitFor([&] { return Answer("1124 1126") == "OK\n"; }, 20000));
  SetWallTime(At(13, 59, 35));
  SleepMs(1500);
  const std::string task = work / "Task.dat";
  ASSERT_EQ(Sqlite3(task, "insert into Task values(null,'0','2024-03-07','14:00','0','0','x')"), 0);
  SetWallTime(At(13, 59, 58));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 10000)) << "the row for the next minute did not fire";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("x\n(提醒时间: 14:00)"));

  // The same size and time, other rows.
  const std::string copy = work / "Task.new";
  fs::copy_file(task, copy);
  ASSERT_EQ(Sqlite3(copy,
                    "update Task set TaskTime='14:01', TaskContent='换过的' "
                    "where TaskContent='x'"),
            0);
  struct stat old {};
  ASSERT_EQ(stat(task.c_str(), &old), 0);
  const timespec times[2] = {old.st_atim, old.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  ASSERT_EQ(fs::file_size(copy), fs::file_size(task));
  fs::rename(copy, task);
  SetWallTime(At(14, 0, 58));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 10000)) << "the file put in its place was not read";
  EXPECT_EQ(BlockText(TipBlock(1)), wxS("换过的\n(提醒时间: 14:01)"));
  // The next minute's row comes next: a repeat would have come before it.
  ASSERT_EQ(Sqlite3(task, "insert into Task values(null,'0','2024-03-07','14:02','0','0','后来的')"), 0);
  SetWallTime(At(14, 1, 59));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(2); }, 10000));
  EXPECT_EQ(BlockText(TipBlock(2)), wxS("后来的\n(提醒时间: 14:02)")) << "a group fired twice";
  EXPECT_FALSE(TipStarted(3));
}

// KivoClock --add while the clock runs: it neither meets the clock's lock
// nor asks it to show, and the row (a lunar day: 7 March 2024 is 正月廿七)
// fires on the next minute.
TEST_F(ReminderProgramTest, ARowAddedFromTheCommandLineFiresInTheRunningClock) {
  auto clock = StartOnWallTime(WithStandIns(), At(13, 59, 20));
  ASSERT_TRUE(WaitFor([&] { return Answer("1124 1126") == "OK\n"; }, 20000));
  ChildProcess add(ProgramPath("KivoClock"), {"--add", "农历每月 廿七", "14:00", "命令行加的\n第二行"},
                   work.path(), {{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home / "run"}});
  ASSERT_EQ(add.Wait(20000), 0);
  SetWallTime(At(13, 59, 58));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 10000)) << "the added row did not fire";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("命令行加的\n第二行\n(提醒时间: 14:00)"));
  EXPECT_TRUE(clock->Running());
}

// A pop-up program that cannot start: the texts come in a desktop notice,
// which says why.
TEST_F(ReminderProgramTest, APopUpThatCannotStartIsShownInANotice) {
  NotificationServer notices;
  ASSERT_TRUE(notices.Ready());
  AddRows({Row(0, "2024-03-07", "14:00", 0, 0, wxS("看通知"))});
  const std::string program = WithStandIns();
  fs::permissions(home / "bin/KivoTip", fs::perms::owner_read | fs::perms::owner_write);
  auto clock = StartAt(program, "2024-03-07 13:59:57");
  std::string body;
  EXPECT_TRUE(WaitFor(
      [&] {
        for (const ReceivedNotice& r : notices.Received())
          if (r.body.find("看通知") != std::string::npos) body = r.body;
        return !body.empty();
      },
      20000))
      << "the reminder was lost";
  EXPECT_NE(body.find("提醒窗口 KivoTip 无法启动"), std::string::npos) << body;
  EXPECT_NE(body.find("(提醒时间: 14:00)"), std::string::npos) << body;
  EXPECT_TRUE(clock->Running());
}

// A memory that cannot be written where it lives: kept in the user's state
// folder, so that a restart on the same folder shows nothing twice.
TEST_F(ReminderProgramTest, AStateFileThatCannotBeWrittenRepeatsNothingAfterARestart) {
  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("只一次")),
           Row(1, "2024-03-01", "14:03", 1, 0, wxS("之后的"))});
  const std::string state = work / "KivoRemind.state";
  WriteFile(state, "seen=2024-03-07 13:59\n");
  fs::permissions(state, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string program = WithStandIns();
  {
    SetWallTime(At(13, 59, 57));
    Environment env = OnWallTimeIn("UTC");
    env.push_back({"XDG_STATE_HOME", home / "state"});
    auto first = Start(program, env);
    ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 20000));
    // Remembered in the state folder, where the clock keeps its copy.
    ASSERT_TRUE(WaitFor(
        [&] {
          std::error_code ignored;
          for (const auto& f : fs::directory_iterator(home / "state/kivo", ignored))
            if (ReadFile(f.path()).find("fired=2024-03-07 14:00") != std::string::npos) return true;
          return false;
        },
        20000));
    first->Kill(SIGKILL);
    first->Wait(5000);
    EXPECT_EQ(ReadFile(state), "seen=2024-03-07 13:59\n") << "the read-only file was replaced";
    SetWallTime(At(14, 2, 0));
    auto second = Start(program, env);
    ASSERT_TRUE(WaitFor([&] { return Answer("1124 1126") == "OK\n"; }, 20000));
    // The next minute's group comes next: a repeat would have come before it.
    SetWallTime(At(14, 2, 59));
    ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 10000));
    EXPECT_EQ(BlockText(TipBlock(1)), wxS("之后的\n(提醒时间: 14:03)"))
        << "the restart showed the reminder again";
    EXPECT_FALSE(TipStarted(2));
  }
}

// The fall-back night in New York: 01:00 to 01:59 comes twice (EDT, then
// EST). Every reminder and the chime come once; a row added during the
// second pass for a later minute of it comes.
TEST_F(ReminderProgramTest, ARepeatedHourShowsEachReminderAndChimesOnce) {
  CopyTree(DataDir() + "/Repeater", work / "Repeater");
  AddRows({Row(1, "2024-11-01", "01:30", 1, 0, wxS("一点半"))});
  // 2024-11-03 04:59:57 UTC is 00:59:57 EDT; 06:00 UTC is 01:00 EST.
  const auto utc = [](int hour, int minute, int second) {
    std::tm tm = CalendarTime(2024, 11, 3, hour, minute, second);
    return timegm(&tm);
  };
  SetWallTime(utc(5, 29, 57));
  auto clock = Start(WithStandIns(), OnWallTimeIn("America/New_York"));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 20000)) << "01:30 EDT did not fire";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("一点半\n(提醒时间: 01:30)"));

  // Into the repeated hour: 01:00 EST does not chime again.
  const std::string audio = home / "audio.raw";
  SetWallTime(utc(5, 59, 57));
  // The minute is handled before its chime has reached the sound file: only
  // time shows that none is coming.
  SleepMs(4000);
  EXPECT_FALSE(fs::exists(audio) && fs::file_size(audio) > 0) << "01:00 chimed a second time";
  // 01:30 EST: shown already.
  SetWallTime(utc(6, 29, 57));
  ASSERT_TRUE(StateSays("seen-utc=2024-11-03 06:30"));
  EXPECT_FALSE(TipStarted(1)) << "01:30 came twice";
  // At 01:40 EST a row for 01:50: it comes (and as the next pop-up, so
  // 01:30 did not come in between).
  SetWallTime(utc(6, 40, 0));
  ASSERT_TRUE(StateSays("seen-utc=2024-11-03 06:40"));
  ASSERT_EQ(
      Sqlite3(work / "Task.dat", "insert into Task values(null,'0','2024-11-03','01:50','0','0','后加的')"),
      0);
  SetWallTime(utc(6, 49, 57));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 10000)) << "the row added in the repeated hour was lost";
  EXPECT_EQ(BlockText(TipBlock(1)), wxS("后加的\n(提醒时间: 01:50)"));
  // 02:00 EST chimes: the chime itself works.
  SetWallTime(utc(6, 59, 58));
  EXPECT_TRUE(WaitFor([&] { return fs::exists(audio) && fs::file_size(audio) > 0; }, 10000))
      << "02:00 did not chime";
  EXPECT_FALSE(TipStarted(2));
  EXPECT_TRUE(clock->Running());
}

// The system's zone file replaced while the clock runs (in a mount
// namespace of the clock's own): the reminders go by the new zone from its
// next minute on, and the old zone's minutes do not come.
TEST_F(ReminderProgramTest, AReplacedZoneFileMovesTheRemindersToTheNewZone) {
  if (std::system("unshare -m --propagation private true 2>/dev/null") != 0 ||
      std::system("command -v nsenter >/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace can be made here";
  const std::string utc = home / "utc.zone", shanghai = home / "shanghai.zone";
  fs::copy_file("/usr/share/zoneinfo/Etc/UTC", utc);
  fs::copy_file("/usr/share/zoneinfo/Asia/Shanghai", shanghai);
  AddRows({Row(1, "2024-03-01", "06:00", 1, 0, wxS("旧时区的六点")),
           Row(1, "2024-03-01", "14:00", 1, 0, wxS("上海两点")),
           Row(1, "2024-03-01", "14:01", 1, 0, wxS("上海两点过一分"))});
  const std::string program = WithStandIns();
  const std::string run = home / "zone-run.sh";
  WriteFile(run,
            "#!/bin/sh\nexec unshare -m --propagation private /bin/sh -c 'mount --bind \"$0\" /etc/localtime "
            "&& exec env -u TZ \"$1\"' '" +
                utc + "' '" + program + "'\n");
  fs::permissions(run, fs::perms::owner_all);
  SetWallTime(At(5, 59, 30));
  auto clock = Start(run, OnWallTimeIn(""));
  ASSERT_TRUE(WaitFor([&] { return Answer("1124 1126") == "OK\n"; }, 20000)) << "the clock did not start";
  ASSERT_EQ(std::system(("nsenter -t " + std::to_string(clock->pid()) + " -m mount --bind '" + shanghai +
                         "' /etc/localtime")
                            .c_str()),
            0);
  SleepMs(1500);
  SetWallTime(At(5, 59, 57));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 10000)) << "nothing fired at 14:00 in the new zone";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("上海两点\n(提醒时间: 14:00)"));
  // The next minute's group comes next: the old zone's would have come before it.
  SetWallTime(At(6, 0, 59));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 10000));
  EXPECT_EQ(BlockText(TipBlock(1)), wxS("上海两点过一分\n(提醒时间: 14:01)"))
      << "a reminder fired in the old zone";
  EXPECT_FALSE(TipStarted(2));
  EXPECT_TRUE(clock->Running());
}
