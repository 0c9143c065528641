// KivoClock as a program against what a hostile or unlucky user puts in its
// way: themes built to crash or swamp it, settings and reminder files it
// must not change, names planted by another user, a folder it cannot make,
// slow clients on its endpoint and the leftovers of killed saves.

#include "clock/tests/program_run.h"
#include "core/remind/sqlite_handle.h"
#include "core/skin.h"
#include "tests/support/notification_server.h"
#include "tests/support/png_bomb.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

constexpr char kPopUpTitle[] = "您有一个提醒";

// Measured on the steady clock, so a step in this machine's wall time cannot stretch or shorten a
// limit.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A client of the same user that sends "1124 1127" a byte every pauseMs.
class DripClient {
 public:
  DripClient(const std::string& path, int pauseMs)
      : m_thread([this, path, pauseMs] {
          // The thread owns the descriptor, so the connection closes when the lambda returns,
          // whether all bytes were sent or not.
          kivo::platform::UniqueFd fd(ConnectUnixSocket(path));
          for (char c : std::string("1124 1127\n")) {
            // MSG_NOSIGNAL turns a connection closed by the clock into a failed send. Without it
            // SIGPIPE would end the whole test program.
            if (m_stop || ::send(fd.get(), &c, 1, MSG_NOSIGNAL) != 1) return;
            // The pause is cut into 50 ms slices so that the destructor does not wait for a full
            // one. With pauseMs 1900 that is 38 slices per byte, and the ten bytes take 19
            // seconds.
            for (int waited = 0; waited < pauseMs && !m_stop; waited += 50) SleepMs(50);
          }
        }) {}
  ~DripClient() {
    m_stop = true;
    m_thread.join();
  }

 private:
  // Must stay above m_thread: members are initialised in this order, and the thread reads the flag
  // as soon as it starts.
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// Sets a file's time of last change this many seconds back.
void Age(const std::string& path, int seconds) {
  // Entry 0 is the access time, left alone by UTIME_OMIT, and entry 1 the time of last change. A
  // symbolic link is aged itself, not the file it points to.
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Each test gets its own ClockProgram as a base, and with it fresh work and home folders. The X
// display is shared between tests, so windows are told apart by process or counted against a
// starting number.
class HostileProgramTest : public ::testing::Test, protected ClockProgram {
 protected:
  void SetUp() override {
    if (!fs::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
  }

  unsigned long ClockWindow(ChildProcess& p) { return ClockWindowOf(probe, p); }

  // Asks until the clock says OK, but gives up early when the process ends. The second Running()
  // turns that early end into false, so a crash is not taken for an answer.
  bool Answering(ChildProcess& p, const std::string& endpoint) {
    return WaitFor([&] { return ExchangeOverSocket(endpoint, "1124 1126\n") == "OK\n" || !p.Running(); },
                   20000) &&
           p.Running();
  }
  bool Answering(ChildProcess& p) { return Answering(p, EndpointPath()); }

  // Picks an item of the clock's menu with the keyboard: down from the top.
  void MenuItem(unsigned long window, int fromTop) {
    // Button 3 in the middle of the window opens the menu, which needs a moment before it takes
    // keys. The first Down marks the first item, so fromTop counts from 1.
    const Rect g = probe.Geometry(window);
    probe.Click(g.x + g.width / 2, g.y + g.height / 2, 3);
    SleepMs(700);
    for (int i = 0; i < fromTop; ++i) probe.PressKey("Down");
    probe.PressKey("Return");
  }

  // Whether a pop-up came up besides those of earlier tests.
  bool PopUpShown(int timeoutMs) {
    return WaitFor([&] { return probe.FindWindows(kPopUpTitle).size() > m_popUpsBefore; }, timeoutMs);
  }

  X11Probe probe;
  // Taken while the fixture is built, before a test starts its clock. It reads probe, so it has to
  // be declared after it.
  const size_t m_popUpsBefore = probe.FindWindows(kPopUpTitle).size();
};

}  // namespace

TEST_F(HostileProgramTest, AThemeBuiltToCrashOrSwampTheClockCountsAsAbsent) {
  const struct {
    const char* name;
    std::function<void(const std::string& folder)> make;
  } cases[] = {
      {"a skin nested 40 000 deep",
       [](const std::string& folder) {
         std::string deep = "<ApplictionConfig><显示条目>";
         for (int i = 0; i < 40000; ++i) deep += "<a>";
         for (int i = 0; i < 40000; ++i) deep += "</a>";
         WriteFile(folder + "/ClockSkin.xml", deep + "</显示条目></ApplictionConfig>");
       }},
      {"a 20000 x 20000 background of 50 KB",
       [](const std::string& folder) {
         KivoSkin skin;
         skin.Load("Default");
         ASSERT_FALSE(skin.m_backgroundName.empty());
         ASSERT_TRUE(WriteBlackPng(folder + "/" + skin.m_backgroundName.utf8_string(), 20000, 20000));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockProgram run;
    fs::copy(run.work / "Skin/Default", run.work / "Skin/Hostile", fs::copy_options::recursive);
    {
      ScopedCwd cwd(run.work.path());
      c.make(run.work / "Skin/Hostile");
    }
    WriteFile(run.work / "KivoConfig.ini", "[界面]\n主题=Hostile\n");
    const auto start = std::chrono::steady_clock::now();
    auto clock = run.Start(ProgramPath("KivoClock"));
    ASSERT_TRUE(WaitFor([&] { return run.Answer("1124 1126") == "OK\n" || !clock->Running(); }, 20000));
    EXPECT_TRUE(clock->Running()) << "the theme killed the clock";
    EXPECT_LT(SecondsSince(start), 8.0) << "the clock was held up";
    EXPECT_NE(ClockWindow(*clock), 0u);
    // The picture alone would take 1.6 GB in the clock (and as much in the X
    // server); a clock without it takes some 60 MB.
    EXPECT_LT(PeakKb(clock->pid()), kProgramPeakLimitKb);
  }
}

TEST_F(HostileProgramTest, ASettingsFileOverTheLimitIsToldOnceAndNeverCut) {
  NotificationServer notices;
  ASSERT_TRUE(notices.Ready());
  // Twenty megabytes of a long line, with the position group at the end.
  std::string ini = "[界面]\n主题=Default\n[其他]\n长=";
  // Fills up to 30 bytes short of 20 MiB (20971520). The tail below adds 20 bytes in UTF-8, so the
  // file ends at 20971510.
  ini += std::string((20u << 20) - ini.size() - 30, 'x');
  ini += "\n[位置]\nX=40\nY=50\n";
  WriteFile(work / "KivoConfig.ini", ini);
  auto clock = Start(ProgramPath("KivoClock"));
  const unsigned long window = ClockWindow(*clock);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Answering(*clock));
  // Counts the notices whose text names the settings file. Other notices may arrive as well and
  // must not disturb the count.
  const auto toldOfSettings = [&] {
    int n = 0;
    for (const ReceivedNotice& r : notices.Received())
      n += r.body.find("KivoConfig.ini") != std::string::npos;
    return n;
  };
  EXPECT_TRUE(WaitFor([&] { return toldOfSettings() == 1; })) << "the user was not told";
  MenuItem(window, 1);  // 固定位置(&P): saves at once
  // A refused save leaves nothing to wait for, so the clock just gets a second in which a wrong
  // one would happen.
  SleepMs(1000);
  MenuItem(window, 12);  // 退出(&x): saves the position on the way out
  // Wait gives -1000 when the process has not ended in time. How the clock exits does not matter
  // here.
  EXPECT_NE(clock->Wait(10000), -1000) << "the clock did not end";
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 20 MB strings on failure.
  EXPECT_TRUE(ReadFile(work / "KivoConfig.ini") == ini) << "the settings file was changed";
  EXPECT_EQ(toldOfSettings(), 1) << "told more than once";
  for (const auto& entry : fs::directory_iterator(work.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("KivoConfig.ini.", 0), std::string::npos)
        << "a temporary copy of the settings was left: " << entry.path();
}

TEST_F(HostileProgramTest, ReadsLeaveAReminderFileOfAnotherMakeAsItWas) {
  const char* files[] = {
      // Another program's database that happens to be called so.
      "CREATE TABLE Notes(a, b); INSERT INTO Notes VALUES(1, 'x');",
      // The user's own table of three columns.
      "CREATE TABLE Task(ID integer primary key, TaskTime text, TaskContent text);"
      "INSERT INTO Task VALUES(1, '14:00', 'mine');",
  };
  const auto Make = [&](const char* sql) {
    fs::remove(work / "Task.dat");
    kivo::SqliteDb db;
    ASSERT_EQ(sqlite3_open((work / "Task.dat").c_str(), db.replace()), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
  };
  Make(files[0]);
  const std::string foreign = ReadFile(work / "Task.dat");
  // The first minute change loads the schedule once more.
  auto clock = StartAt(ProgramPath("KivoClock"), "2024-03-07 13:59:57");
  const unsigned long window = ClockWindow(*clock);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Answering(*clock));
  // 14:00 is recorded as handled once the load that covers it has read.
  const std::string state = work / "KivoRemind.state";
  ASSERT_TRUE(WaitFor(
      [&] { return FileExists(state) && ReadFile(state).find("seen=2024-03-07 14:00") != std::string::npos; },
      20000))
      << "the clock did not get past 14:00";
  EXPECT_TRUE(ReadFile(work / "Task.dat") == foreign) << "the clock's loads wrote into the file";
  for (const char* sql : files) {
    SCOPED_TRACE(sql);
    Make(sql);
    const std::string before = ReadFile(work / "Task.dat");
    MenuItem(window, 6);  // 提醒管理(&R): the manager lists the file
    ASSERT_TRUE(WaitFor([&] { return probe.WindowsOfPid(clock->pid()).size() > 1; })) << "no manager";
    SleepMs(500);
    probe.PressKey("Escape");
    EXPECT_TRUE(WaitFor([&] { return probe.WindowsOfPid(clock->pid()).size() == 1; }));
    EXPECT_TRUE(ReadFile(work / "Task.dat") == before) << "the manager's listing wrote into the file";
  }
  EXPECT_FALSE(FileExists(work / "Task.dat-journal"));
  EXPECT_TRUE(clock->Running());
}

TEST_F(HostileProgramTest, OldWorldWritableNamesPlantedByAnotherUserChangeNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant files of another user";
  // Where earlier versions kept the endpoint without XDG_RUNTIME_DIR, and
  // the block: another user made them first.
  const std::string uid = std::to_string(::getuid());
  const std::string oldFolder = "/tmp/KivoClock-" + uid, oldBlock = "/dev/shm/KivoClockTip-" + uid;
  // Names already present may belong to a clock in use. Skipping before anything is created keeps
  // the cleanup from deleting them.
  if (fs::exists(oldFolder) || fs::exists(oldBlock)) GTEST_SKIP() << "the old names are in use here";
  fs::create_directory(oldFolder);
  WriteFile(oldFolder + "/clock.sock", "");
  WriteFile(oldBlock, std::string(512, 'E'));
  for (const std::string& p : {oldFolder + "/clock.sock", oldFolder, oldBlock}) {
    ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    ::chmod(p.c_str(), 0777);
  }
  // Runs on scope exit, so the planted names also go when an ASSERT further down returns early.
  struct Cleanup {
    std::string folder, block;
    ~Cleanup() {
      fs::remove_all(folder);
      fs::remove(block);
    }
  } cleanup{oldFolder, oldBlock};

  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("照常提醒"))});
  // An empty XDG_RUNTIME_DIR sends the clock to its fallback under HOME. The fake wall time starts
  // five seconds before the reminder and runs on, while the monotonic clock stays real.
  auto clock = Start(ProgramPath("KivoClock"), {{"XDG_RUNTIME_DIR", ""},
                                                {"LD_PRELOAD", kFakeTimeLibrary},
                                                {"FAKETIME", "@2024-03-07 13:59:55"},
                                                {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}});
  const std::string endpoint = home / ".cache/KivoClock/clock.sock";
  ASSERT_TRUE(Answering(*clock, endpoint));
  struct stat st {};
  ASSERT_EQ(::stat((home / ".cache/KivoClock").c_str(), &st), 0);
  // The mask drops the file type bits, leaving 0700: access for the owner alone.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_TRUE(FileExists(home / ".cache/KivoClock/tip-block"));

  // Slow clients of the same user hold connections while the reminder fires
  // and while a result comes in.
  std::vector<std::unique_ptr<DripClient>> slow;
  // Each client needs about 19 seconds for its line, so all forty are still sending when the
  // reminder falls due. The short sleep lets them connect before the quick request is timed.
  for (int i = 0; i < 40; ++i) slow.push_back(std::make_unique<DripClient>(endpoint, 1900));
  SleepMs(200);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ExchangeOverSocket(endpoint, "1124 1127\n"), "OK\n");
  EXPECT_LT(SecondsSince(start), 2.0) << "a slow client held up the answer";
  EXPECT_TRUE(PopUpShown(20000)) << "the reminder did not show";
  // Drops the connections in the middle of a line. The clock has to survive that as well.
  slow.clear();
  EXPECT_TRUE(clock->Running());
  // The block still holds its 512 planted bytes, so the clock did not write to the old name.
  EXPECT_EQ(ReadFile(oldBlock), std::string(512, 'E'));
}

TEST_F(HostileProgramTest, AClockWithoutItsFolderSaysSoAndStillShowsReminders) {
  NotificationServer notices;
  ASSERT_TRUE(notices.Ready());
  // A file where the folder should be: it cannot be made.
  WriteFile(home / "run/KivoClock", "");
  AddRows({Row(1, "2024-03-01", "14:00", 1, 0, wxS("没有文件夹也提醒"))});
  auto clock = StartAt(ProgramPath("KivoClock"), "2024-03-07 13:59:56");
  ASSERT_NE(ClockWindow(*clock), 0u);
  // The notice must name the folder that could not be made, since a general complaint would not
  // help the user.
  EXPECT_TRUE(WaitFor([&] {
    for (const ReceivedNotice& r : notices.Received())
      if (r.body.find(home / "run/KivoClock") != std::string::npos) return true;
    return false;
  })) << "the user was not told";
  EXPECT_TRUE(PopUpShown(20000)) << "the reminder did not show";
  EXPECT_TRUE(clock->Running());
}

TEST_F(HostileProgramTest, LeftoversOfKilledSavesAreRemovedAtStart) {
  const std::string autostart = home / ".config/autostart";
  fs::create_directories(autostart);
  fs::create_directories(work / "Skin/Default");
  // The removed names add a dot and six letters or digits to a file the clock saves, and are 120
  // seconds old. Each kept name breaks one condition: age 5, a three-letter ending, or a file that
  // is not the clock's.
  const struct {
    const char* name;
    std::string path;
    int age;
    bool removed;
  } files[] = {
      {"settings, two minutes old", work / "KivoConfig.ini.AbC123", 120, true},
      {"skin", work / "Skin/Default/ClockSkin.xml.Q1w2E3", 120, true},
      {"tip skin", work / "Skin/Default/TipSkin.xml.zzzzzz", 120, true},
      {"picture copied in", work / "Skin/Default/bg.PNG.a1b2c3", 120, true},
      {"autostart entry", autostart + "/Kivo日历时钟.desktop.Abcdef", 120, true},
      {"a save in progress", work / "KivoConfig.ini.Xyz789", 5, false},
      {"not our pattern", work / "KivoConfig.ini.bak", 120, false},
      {"not one of our files", work / "Notes.txt.AbC123", 120, false},
      {"not our file in a theme", work / "Skin/Default/notes.txt.AbC123", 120, false},
  };
  for (const auto& f : files) {
    WriteFile(f.path, std::string(1000, 'T'));
    Age(f.path, f.age);
  }
  // Name and age fit the pattern, so being a link is all that keeps it.
  fs::create_symlink(work / "Task.dat", work / "KivoConfig.ini.LnK123");
  Age(work / "KivoConfig.ini.LnK123", 120);
  const bool root = ::geteuid() == 0;
  if (root) {
    // Fits by name and age too, and differs only in its owner. Giving a file away needs root,
    // hence the condition.
    WriteFile(work / "KivoConfig.ini.Oth123", "another user's");
    ASSERT_EQ(::chown((work / "KivoConfig.ini.Oth123").c_str(), 65534, 65534), 0);
    Age(work / "KivoConfig.ini.Oth123", 120);
  }

  auto clock = Start(ProgramPath("KivoClock"), {{"XDG_CONFIG_HOME", home / ".config"}});
  // The first answer marks the end of start-up. The files are checked only after it, when the
  // removal is expected to be over.
  ASSERT_TRUE(Answering(*clock));
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(FileExists(f.path), !f.removed);
  }
  // Looks at the link itself, so the check holds whether or not Task.dat exists.
  EXPECT_TRUE(fs::is_symlink(work / "KivoConfig.ini.LnK123"));
  if (root) {
    EXPECT_TRUE(FileExists(work / "KivoConfig.ini.Oth123"));
  }
}
