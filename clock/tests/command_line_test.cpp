// KivoClock's command line run as a script runs it: the real program, no
// display, a working folder with a real "Task.dat", output read back.

#include "core/remind/due_groups.h"
#include "core/remind/rule_words.h"
#include "core/remind/task_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

extern char** environ;

using namespace kivo;
using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
  }

  // KivoClock with these arguments in the working folder, with neither
  // display nor Wayland session, a home and runtime folder of its own.
  Result Run(const std::vector<std::string>& args) {
    const std::string out = home / "stdout", err = home / "stderr";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("HOME=", 0) != 0 &&
          v.rfind("XDG_RUNTIME_DIR=", 0) != 0)
        env.push_back(v);
    }
    env.push_back("HOME=" + home.path());
    env.push_back("XDG_RUNTIME_DIR=" + home / "run");
    const std::string program = std::string(KIVO_BIN_DIR) + "/KivoClock";
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(work.path().c_str()) != 0)
        ::_exit(127);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    Result r;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "KivoClock did not end";
        return r;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  void AddRow(int dateType, const char* date, const char* time, int every, int type, const char* content) {
    TaskRecord r;
    r.dateType = dateType;
    r.taskDate = date;
    r.taskTime = time;
    r.every = every;
    r.taskType = type;
    r.taskContent = wxString::FromUTF8(content);
    TaskStore store(work / "Task.dat");
    ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
  }

  std::vector<std::string> Entries(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Nothing of the running clock's was made or met: no lock or settings in
  // the home, no endpoint, only the reminders in the working folder.
  void ExpectClockUntouched() {
    EXPECT_EQ(Entries(home.path()), (std::vector<std::string>{"run", "stderr", "stdout"}));
    EXPECT_TRUE(Entries(home / "run").empty());
    for (const std::string& name : Entries(work.path())) EXPECT_EQ(name, "Task.dat");
  }

  TempDir work, home;
};

}  // namespace

TEST_F(CommandLineTest, TheAgendaListsEveryOccurrenceInTimeOrderWithTheTextsFirstLine) {
  AddRow(1, "2027-01-01", "09:00", 1, 0, "每天\n第二行不显示");
  AddRow(0, "2027-01-31", "08:30", 0, 0, "一次\r\n");
  AddRow(3, "2027-01-01", "8:05", 31, 0, "月底");  // written by hand: "8:05" is 08:05
  AddRow(2, "2027-01-01", "09:00", 1000000, 1, "\"/usr/bin/backup\" --all");
  AddRow(4, "2027-2-1", "23:59", 0, 0, "每年");
  AddRow(0, "2027-01-31", "25:00", 0, 0, "时间不对，从不提醒");
  AddRow(99, "2027-01-31", "10:00", 1, 0, "不认识的规则");

  const Result r = Run({"--agenda", "2027-01-30", "2027-02-01"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "2027-01-30 09:00\t1\t每天\n"
            "2027-01-30 09:00\t4\t运行\"/usr/bin/backup\" --all\n"
            "2027-01-31 08:05\t3\t月底\n"
            "2027-01-31 08:30\t2\t一次\n"
            "2027-01-31 09:00\t1\t每天\n"
            "2027-02-01 09:00\t1\t每天\n"
            "2027-02-01 23:59\t5\t每年\n");
  ExpectClockUntouched();
}

TEST_F(CommandLineTest, BadArgumentsExitWith2SayWhyAndWriteNothing) {
  AddRow(1, "2027-01-01", "09:00", 1, 0, "已有的");
  const std::string before = ReadFile(work / "Task.dat");
  const struct {
    std::vector<std::string> args;
    const char* error;
  } rows[] = {
      {{"--agenda", "2027-02-30", "2027-03-01"}, "KivoClock: 没有 2027-02-30 这一天。\n"},
      {{"--agenda", "2027-1-1", "2027-03-01"}, "KivoClock: “2027-1-1”不是 YYYY-MM-DD 形式的日期。\n"},
      {{"--agenda", "2027-03-02", "2027-03-01"},
       "KivoClock: 结束日期 2027-03-01 早于开始日期 2027-03-02。\n"},
      {{"--agenda", "2027-03-01"},
       "KivoClock: 用法：KivoClock --agenda 开始日期 结束日期（KivoClock --help 显示说明）\n"},
      {{"--add", "每周", "09:00", "x"},
       "KivoClock: 不认识的提醒规则“每周”。规则的写法见 KivoClock --help。\n"},
      {{"--add", "每年 2月30日", "09:00", "x"},
       "KivoClock: 一年中没有 2月30日。规则的写法见 KivoClock --help。\n"},
      {{"--add", "\xff", "09:00", "x"}, "KivoClock: 规则不是 UTF-8 文字。\n"},
      {{"--add", "每天", "24:00", "x"}, "KivoClock: “24:00”不是 HH:MM 形式的时间（00:00 到 23:59）。\n"},
      {{"--add", "每天", "9:5", "x"}, "KivoClock: “9:5”不是 HH:MM 形式的时间（00:00 到 23:59）。\n"},
      {{"--add", "每天", " 9:05", "x"}, "KivoClock: “ 9:05”不是 HH:MM 形式的时间（00:00 到 23:59）。\n"},
      {{"--add", "每天", "09:00", ""}, "KivoClock: 提醒文字是空的。\n"},
      {{"--add", "每天", "09:00", "\xe4\xb8"}, "KivoClock: 提醒文字不是 UTF-8 文字。\n"},
      {{"--add", "每天", "09:00"},
       "KivoClock: 用法：KivoClock --add 规则 时间 文字（KivoClock --help 显示说明）\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[1] + " " + (row.args.size() > 2 ? row.args[2] : ""));
    const Result r = Run(row.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, row.error);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(work / "Task.dat"), before);
  }
  ExpectClockUntouched();

  // Without a file none is made.
  fs::remove(work / "Task.dat");
  EXPECT_EQ(Run({"--add", "每天 至2027-02-30", "09:00", "x"}).code, 2);
  EXPECT_FALSE(FileExists(work / "Task.dat"));
}

TEST_F(CommandLineTest, AReminderAddedInWordsComesOutOfTheAgenda) {
  // The first add makes the file.
  Result r = Run({"--add", "农历每年 三月初八 提前1天", "09:00", "妈妈的生日\n买花"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
  r = Run({"--add", "每月第二个星期一 从2027-01-01起 共2次", "7:30", "例会"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "2\n");
  r = Run({"--add", "2027-04-13 只提前30分钟", "08:40", "体检"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3\n");

  r = Run({"--agenda", "2027-01-01", "2027-04-30"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "2027-01-11 07:30\t2\t例会\n"
            "2027-02-08 07:30\t2\t例会\n"
            "2027-04-13 08:10\t3\t体检 (到期: 2027-04-13 08:40)\n"
            "2027-04-13 09:00\t1\t妈妈的生日 (到期: 2027-04-14 09:00)\n"
            "2027-04-14 09:00\t1\t妈妈的生日\n");

  // Stored as the store keeps any reminder: the manager reads it back.
  std::vector<Reminder> stored;
  TaskStore store(work / "Task.dat");
  ASSERT_TRUE(store.SelectReminders(stored)) << store.LastError();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].row.dateType, 5);
  EXPECT_EQ(stored[0].row.taskTime, "09:00");
  EXPECT_EQ(stored[0].row.taskType, 0);
  EXPECT_EQ(stored[0].row.taskContent, wxString::FromUTF8("妈妈的生日\n买花"));
  EXPECT_EQ(stored[0].extras.advanceMinutes, 24 * 60);
  EXPECT_EQ(stored[1].row.taskTime, "07:30");
  ExpectClockUntouched();
}

TEST_F(CommandLineTest, HelpListsBothCommandsAndTheRuleWords) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  for (const char* text :
       {"KivoClock --agenda 开始日期 结束日期", "KivoClock --add 规则 时间 文字",
        "YYYY-MM-DD HH:MM<制表符>ID<制表符>提醒文字的第一行", "农历每年 八月十五", "每月第二个星期一",
        "每2周 一 三 从2027-01-04起", "至2027-12-31", "共10次", "只提前1天"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  ExpectClockUntouched();
  EXPECT_FALSE(FileExists(work / "Task.dat")) << "reading the help made the reminder file";
}

// The agenda of a year holds exactly what the clock's engine fires in it,
// minute by minute: every rule, notices across midnight, odd times.
TEST_F(CommandLineTest, TheAgendaOfAYearIsWhatTheClockFires) {
  const struct {
    const wchar_t* rule;
    const char* time;
  } rules[] = {
      {L"每天 从2027-12-20起", "09:00"},
      {L"每月最后一天 提前1天", "23:30"},
      {L"农历每月 初一", "00:00"},
      {L"农历每年 闰四月初八", "08:00"},
      {L"每2周 一 三 从2027-01-04起", "12:00"},
      {L"每月第五个星期五 只提前90分钟", "00:30"},
      {L"每周 日 至2027-06-30 共10次", "07:00"},
      {L"每3天 从2026-12-30起 不早于2027-03-01 提前2小时", "01:00"},
      {L"2027-12-31 提前1天", "08:00"},
      {L"每年 2月29日", "10:00"},
  };
  TaskStore store(work / "Task.dat");
  for (const auto& r : rules) {
    Reminder reminder;
    ASSERT_TRUE(ParseRuleWords(r.rule, {2027, 1, 3}, reminder));
    reminder.row.taskTime = r.time;
    reminder.row.taskContent = "x";
    ASSERT_TRUE(store.InsertReminder(reminder)) << store.LastError();
  }
  AddRow(4, "2027-3-5", "8:31", 0, 0, "x");

  using Firing = std::tuple<std::string, int, bool>;  // minute, ID, notice
  std::multiset<Firing> fired;
  const LocalDate first{2027, 1, 1};
  for (MinuteStamp from = StampOf(first, 0) - 1; from < StampOf({2028, 1, 1}, 0) - 1;
       from += kMinutesPerDay) {
    const DueBatch batch = LoadDueBatch(work / "Task.dat", from, from + kMinutesPerDay);
    ASSERT_TRUE(batch.valid);
    for (const DueGroup& g : batch.groups) {
      if (g.at > from + kMinutesPerDay) continue;
      const LocalDate d = DateOfStamp(g.at);
      const std::string at = wxString::Format("%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day,
                                              MinuteOfDay(g.at) / 60, MinuteOfDay(g.at) % 60)
                                 .utf8_string();
      for (const ScheduleEntry& e : g.entries) fired.insert({at, e.id, e.dueAt >= 0});
    }
  }

  const Result r = Run({"--agenda", "2027-01-01", "2027-12-31"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::multiset<Firing> listed;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
    listed.insert({line.substr(0, tab), std::stoi(line.substr(tab + 1, tab2 - tab - 1)),
                   line.find(" (到期: ") != std::string::npos});
  }
  EXPECT_GT(listed.size(), 150u);
  EXPECT_TRUE(listed == fired) << "listed " << listed.size() << ", fired " << fired.size();
  for (const Firing& f : listed)
    if (!fired.count(f)) ADD_FAILURE() << "listed, not fired: " << std::get<0>(f) << " " << std::get<1>(f);
  for (const Firing& f : fired)
    if (!listed.count(f)) ADD_FAILURE() << "fired, not listed: " << std::get<0>(f) << " " << std::get<1>(f);
}

TEST_F(CommandLineTest, AReminderFileThatCannotBeReadExitsWith1AndStaysAsItWas) {
  const std::string junk(4096, 'x');
  WriteFile(work / "Task.dat", junk);
  Result r = Run({"--agenda", "2027-01-01", "2027-01-31"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "KivoClock: 无法读取 Task.dat：file is not a database\n");
  r = Run({"--add", "每天", "09:00", "x"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("KivoClock: 无法写入 Task.dat：", 0), 0u) << r.err;
  EXPECT_EQ(ReadFile(work / "Task.dat"), junk);
}
