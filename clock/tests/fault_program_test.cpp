// KivoClock as a program under faults from outside: its reminder file locked,
// deleted or overwritten by others, a clock killed mid-load, companions that
// hang, and an endpoint flooded with junk. Through all of it the clock keeps
// ticking, answers its endpoint and fires its reminders.

#include "clock/tests/program_run.h"
#include "core/remind/sqlite_handle.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <unistd.h>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// Another program's write transaction on the reminder file: no one else
// reads it until the transaction ends.
class TaskFileLock {
 public:
  explicit TaskFileLock(const std::string& path) {
    if (sqlite3_open(path.c_str(), m_db.replace()) == SQLITE_OK)
      m_locked = sqlite3_exec(m_db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~TaskFileLock() { Release(); }
  bool locked() const { return m_locked; }
  void Release() {
    if (m_locked) sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr);
    m_locked = false;
    m_db.reset();
  }

 private:
  kivo::SqliteDb m_db;
  bool m_locked = false;
};

class FaultProgramTest : public ::testing::Test, protected ClockProgram {
 protected:
  void SetUp() override {
    if (!fs::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
  }
  void TearDown() override {
    // Hung stand-ins outlive the clock, detached as they were started.
    std::istringstream pids(FileExists(home / "hung-pids") ? ReadFile(home / "hung-pids") : "");
    for (int pid; pids >> pid;) ::kill(pid, SIGKILL);
  }

  unsigned long ClockWindow(ChildProcess& p) { return ClockWindowOf(probe, p); }

  bool Answering(ChildProcess& p) {
    return WaitFor([&] { return Answer("1124 1126") == "OK\n" || !p.Running(); }, 20000) && p.Running();
  }

  // Whether the clock's picture (it shows seconds) still moves on.
  bool Ticking(unsigned long window) {
    const Rect g = probe.Geometry(window);
    const auto before = probe.Grab(g);
    return WaitFor([&] { return probe.Grab(g) != before; }, 5000);
  }

  X11Probe probe;
};

}  // namespace

TEST_F(FaultProgramTest, ALockOnTheReminderFileDelaysTheLoadButLosesNoReminder) {
  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("锁后提醒"))});
  // The clock starts while another program writes to the file, for longer
  // than the clock waits for a lock.
  TaskFileLock lock(work / "Task.dat");
  ASSERT_TRUE(lock.locked());
  auto clock = StartAt(WithStandIns(), "2024-03-07 13:59:48");
  const unsigned long window = ClockWindow(*clock);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Answering(*clock)) << "a locked reminder file held up the clock";
  SleepMs(3000);  // past the clock's own wait for the lock, so its first load has failed
  EXPECT_TRUE(Ticking(window));
  EXPECT_EQ(Answer("1124 1126"), "OK\n");
  lock.Release();

  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 20000)) << "the 14:00 group was lost to the lock";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("锁后提醒\n(提醒时间: 14:00)"));
  EXPECT_TRUE(clock->Running());
}

TEST_F(FaultProgramTest, ALockHeldAcrossTheGroupsMinuteDelaysItButLosesItNot) {
  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("锁过整点"))});
  // Locked before the clock starts and until after 14:00, so the group was
  // never read before its minute.
  TaskFileLock lock(work / "Task.dat");
  ASSERT_TRUE(lock.locked());
  std::tm start = CalendarTime(2024, 3, 7, 13, 59, 57);
  auto clock = StartOnWallTime(WithStandIns(), timegm(&start));
  ASSERT_TRUE(Answering(*clock));
  // Into 14:00 and past the clock's own wait for the lock. A minute whose
  // rows could not be read is not recorded as handled, so no event marks it.
  SleepMs(6000);
  EXPECT_FALSE(TipStarted(0));
  lock.Release();
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 70000)) << "the lock lost the group";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("锁过整点\n(提醒时间: 14:00)"));
  EXPECT_TRUE(clock->Running());
}

TEST_F(FaultProgramTest, AReminderFileDeletedOrOverwrittenWhileRunningIsSurvived) {
  const std::string garbage = std::string("SQLite format 3\0", 16) + std::string(3000, '\x5A');
  const struct {
    const char* name;
    std::function<void(const std::string& file)> spoil;
    bool fires;  // a file that cannot be read keeps the group read before; one deleted took its rows along
  } cases[] = {
      {"deleted", [](const std::string& file) { fs::remove(file); }, false},
      {"overwritten with garbage", [&](const std::string& file) { WriteFile(file, garbage); }, true},
      {"replaced by a half file", [](const std::string& file) { fs::resize_file(file, 1000); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockProgram run;
    run.AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("照常"))});
    auto clock = run.StartAt(run.WithStandIns(), "2024-03-07 13:59:56");
    const unsigned long window = ClockWindow(*clock);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return run.Answer("1124 1126") == "OK\n"; }, 20000));
    // The group was read at the start; the load after it meets the spoilt file.
    const std::string file = run.work / "Task.dat";
    c.spoil(file);
    const std::string spoilt = FileExists(file) ? ReadFile(file) : "";
    if (c.fires) {
      ASSERT_TRUE(WaitFor([&] { return run.TipStarted(0); }, 20000)) << "the group read earlier did not fire";
      EXPECT_EQ(BlockText(run.TipBlock(0)), wxS("照常\n(提醒时间: 14:00)"));
    } else {
      // The clock records 14:00 as handled in the same write that would
      // record it as shown.
      const std::string state = run.work / "KivoRemind.state";
      ASSERT_TRUE(WaitFor(
          [&] {
            return FileExists(state) && ReadFile(state).find("seen=2024-03-07 14:00") != std::string::npos;
          },
          20000))
          << "the clock did not get past 14:00";
      EXPECT_EQ(ReadFile(state).find("fired="), std::string::npos)
          << "a reminder deleted with its file fired";
      EXPECT_FALSE(run.TipStarted(0)) << "a reminder deleted with its file fired";
    }
    SleepMs(2500);  // the load after the group, and a tick or two
    EXPECT_TRUE(clock->Running());
    EXPECT_TRUE(Ticking(window));
    EXPECT_EQ(run.Answer("1124 1126"), "OK\n");
    EXPECT_EQ(probe.WindowsOfPid(clock->pid()).size(), 1u) << "a message box came up";
    if (spoilt.empty()) {
      // Reading makes nothing: the file stays away until a reminder is added.
      EXPECT_FALSE(FileExists(file));
      std::vector<TaskRecord> rows;
      EXPECT_TRUE(TaskStore(file).SelectAllByTime(rows));
      EXPECT_TRUE(rows.empty());
    } else {
      EXPECT_EQ(ReadFile(file), spoilt) << "the clock wrote over a file it cannot read";
    }
    clock->Kill(SIGKILL);
    clock->Wait(5000);
  }
}

TEST_F(FaultProgramTest, AClockKilledMidLoadLeavesNothingThatStopsTheNext) {
  AddRows({Row(0, "2024-03-07", "14:00", 0, 0, wxS("重启之后"))});
  const std::string program = WithStandIns();
  {
    // Killed while its first load waits for the reminder file.
    TaskFileLock lock(work / "Task.dat");
    ASSERT_TRUE(lock.locked());
    auto first = StartAt(program, "2024-03-07 13:59:40");
    ASSERT_TRUE(Answering(*first));
    first->Kill(SIGKILL);
    EXPECT_EQ(first->Wait(5000), -SIGKILL);
  }
  const std::string block = BlockPath();
  ASSERT_TRUE(FileExists(home / ("KivoClock-" + wxGetUserId().ToStdString())))
      << "no stale lock to test with";
  ASSERT_TRUE(FileExists(EndpointPath())) << "no stale socket to test with";
  ASSERT_TRUE(FileExists(block)) << "no stale block to test with";
  WriteFile(block, std::string(kivo::platform::kTipBlockBytes, '\x7F'));  // a block with no end in sight

  auto next = StartAt(program, "2024-03-07 13:59:56");
  ASSERT_NE(ClockWindow(*next), 0u) << "the leftovers of a killed clock blocked the next start";
  EXPECT_TRUE(Answering(*next));
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 20000)) << "the next clock fired nothing";
  EXPECT_EQ(BlockText(TipBlock(0)), wxS("重启之后\n(提醒时间: 14:00)"));
  EXPECT_TRUE(next->Running());
}

TEST_F(FaultProgramTest, HungCompanionsNeverHoldUpTheClock) {
  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("第一个")),
           Row(1, "2024-03-01", "14:01", 1, 0, wxS("第二个"))});
  // A pop-up and a time tool that start and never end.
  const std::string hang =
      "echo $$ >> " + home / "hung-pids" + "\nexec sleep 100000 </dev/null >/dev/null 2>&1\n";
  const std::string program = WithStandIns(hang, "touch " + home / "ntp-started" + "\n" + hang);
  // Ten times the real pace: the next minute comes soon, and each still gets
  // six ticks.
  auto clock = Start(program, {{"LD_PRELOAD", kFakeTimeLibrary},
                               {"FAKETIME", "@2024-03-07 13:59:40 x10"},
                               {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}});
  const unsigned long window = ClockWindow(*clock);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Answering(*clock));

  // 校时 from the menu: the third item from the end.
  const Rect g = probe.Geometry(window);
  probe.Click(g.x + g.width / 2, g.y + g.height / 2, 3);
  SleepMs(700);
  for (int i = 0; i < 3; ++i) probe.PressKey("Up");
  probe.PressKey("Return");
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "ntp-started"); }, 10000))
      << "the time tool did not start";
  ASSERT_TRUE(WaitFor([&] { return TipStarted(0); }, 20000));
  EXPECT_TRUE(Ticking(window));
  EXPECT_EQ(Answer("1124 1126"), "OK\n");
  ASSERT_TRUE(WaitFor([&] { return TipStarted(1); }, 20000)) << "a hung pop-up held up the next group";
  EXPECT_EQ(BlockText(TipBlock(1)), wxS("第二个\n(提醒时间: 14:01)"));
  EXPECT_TRUE(WaitFor([&] {
    const std::string pids = ReadFile(home / "hung-pids");
    return std::count(pids.begin(), pids.end(), '\n') == 3;
  })) << "two pop-ups and the time tool hang";
  EXPECT_TRUE(Ticking(window));
  EXPECT_TRUE(clock->Running());
}

TEST_F(FaultProgramTest, AFloodOfJunkOnTheEndpointIsAnsweredAndLeavesItWorking) {
  auto clock = Start(ProgramPath("KivoClock"));
  const unsigned long window = ClockWindow(*clock);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Answering(*clock));

  // Connections that say nothing are given up after a while, each in turn.
  std::vector<kivo::platform::UniqueFd> silent;
  for (int i = 0; i < 4; ++i) silent.push_back(Connect());
  const std::string junk[] = {
      std::string("\0\0\0\n", 4),
      "\xFF\xFE\x80\x81\n",
      "1124 1126\r\n",
      "1124 ８\n",
      "SHOW 1124 1\n",
      "junk\n1124 1126\n",       // one line per connection: the rest is never read
      std::string(100000, 'x'),  // never a line end
      std::string(300, '\n').insert(0, "1124"),
  };
  std::atomic<int> answeredErr{0};
  std::vector<std::thread> senders;
  for (int round = 0; round < 3; ++round)
    for (const std::string& bytes : junk)
      senders.emplace_back([&, bytes] { answeredErr += Exchange(bytes, 60) == "ERR\n"; });
  EXPECT_TRUE(Ticking(window)) << "the flood held up the clock";
  for (auto& t : senders) t.join();
  EXPECT_EQ(answeredErr.load(), 3 * static_cast<int>(std::size(junk)));
  silent.clear();
  EXPECT_EQ(Answer("1124 1127"), "OK\n");
  EXPECT_TRUE(Ticking(window));
  EXPECT_TRUE(clock->Running());
}
