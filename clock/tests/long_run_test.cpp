// A week in the life of the real clock program: reminders of every day rule
// fire exactly on their days and minutes, each group once, and the clock's
// memory stays flat from the second day to the last.
//
// How the week passes: the clock ticks once a second of real time and does
// its reminder work on the first tick of each minute. A week at ten times the
// real pace would take 16.8 hours; above about thirty times, ticks land more
// than a minute apart and minutes go by unseen, so the clock would miss
// reminders through no fault of its own. Instead every reminder of the test
// sits on one of a few minutes of the day, and the test moves the clock's wall
// time (libfaketime, read from a file the test rewrites) to two seconds before
// each of those minutes of each day in turn. From there the clock runs at the
// real pace: it sees the minute before (and loads the group ahead) and the
// minute itself (and fires it), the same two steps as on a real day. Nothing
// is due in the minutes skipped over, so no firing can hide there.
//
// Two days are different: on Friday the computer sleeps from 08:30 into
// 18:45, and the noon group comes in one pop-up with the evening's; on
// Saturday the clock is set back just after the noon group fired, and that
// group must not fire a second time.
//
// What is due when is worked out here by plain date arithmetic, independently
// of the clock's own rules.

#include "clock/tests/program_run.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// Seconds since the epoch of a UTC date and time (the clock runs in UTC).
time_t At(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm tm = CalendarTime(year, month, day, hour, minute);
  return timegm(&tm);
}

struct Reminder {
  int dateType;  // 0 on a date, 1 every N days, 2 weekly, 3 monthly, 4 yearly
  const char* date;
  int hour, minute;
  int every;
  const char* text;
};

// Whether a reminder is due on the UTC day starting at midnight.
bool Due(const Reminder& r, time_t midnight) {
  std::tm day{};
  gmtime_r(&midnight, &day);
  int y = 0, m = 0, d = 0;
  std::sscanf(r.date, "%d-%d-%d", &y, &m, &d);
  switch (r.dateType) {
    case 0:
      return At(y, m, d) == midnight;
    case 1: {
      const long days = static_cast<long>((midnight - At(y, m, d)) / 86400);
      return r.every == 1 || (r.every > 1 && days >= 0 && days % r.every == 0);
    }
    case 2: {
      // Decimal digit number <weekday> of Every, the units standing for Sunday.
      int digits = r.every;
      for (int i = 0; i < day.tm_wday; ++i) digits /= 10;
      return digits % 10 != 0;
    }
    case 3:
      return day.tm_mday == r.every;
    case 4:
      return day.tm_mon + 1 == m && day.tm_mday == d;
  }
  return false;
}

// The minutes of the day that hold reminders; each has a daily one, so that
// every visit fires something.
const int kMinutes[][2] = {{0, 0}, {8, 30}, {12, 0}, {18, 45}, {23, 59}};

const Reminder kReminders[] = {
    {1, "2024-01-01", 0, 0, 1, "每天零点"},
    {1, "2024-01-01", 8, 30, 1, "每天早上"},
    {1, "2024-01-01", 12, 0, 1, "每天中午"},
    {1, "2024-01-01", 18, 45, 1, "每天傍晚"},
    {1, "2024-01-01", 23, 59, 1, "每天睡前"},
    {0, "2024-03-07", 8, 30, 0, "只在七号"},
    {0, "2024-03-20", 8, 30, 0, "下旬那次"},
    {0, "2024-03-04", 12, 0, 0, "已经过去"},
    {1, "2024-03-02", 12, 0, 3, "三天一次"},
    {1, "2024-03-06", 18, 45, 2, "两天一次从六号起"},
    {1, "2024-03-05", 0, 0, 0, "从不"},
    {2, "", 12, 0, 100010, "周一周五"},
    {2, "", 23, 59, 1000001, "周末"},
    {2, "", 0, 0, 1111111, "一周七天"},
    {3, "", 0, 0, 9, "每月九号"},
    {3, "", 18, 45, 31, "每月三十一号"},
    {4, "2020-03-10", 8, 30, 0, "每年三月十号"},
    {4, "2020-02-29", 8, 30, 0, "闰日"},
};

// A pop-up text cut into its groups: each group's lines without their
// numbers, in any order, and its time line.
struct ShownGroup {
  wxString timeLine;
  std::multiset<std::string> lines;
};
std::vector<ShownGroup> Groups(const wxString& text) {
  std::vector<ShownGroup> groups;
  wxArrayString lines;
  for (const wxString& line : wxSplit(text, '\n', 0)) {
    if (!line.StartsWith(wxS("(提醒时间: "))) {
      lines.push_back(line);
      continue;
    }
    ShownGroup g{line, {}};
    for (wxString l : lines) {
      const int mark = l.Find(wxS("、"));
      if (lines.size() > 1 && mark != wxNOT_FOUND) l = l.Mid(mark + 1);
      g.lines.insert(l.utf8_string());
    }
    groups.push_back(g);
    lines.clear();
  }
  return groups;
}

// One move of the wall time: to landAt, where the pop-up shows the groups of
// these minutes.
struct Visit {
  time_t landAt;
  std::vector<time_t> groups;
  bool thenSetBack = false;
};

long RssKb(int pid) {
  const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("VmRSS:");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

// Each megabyte more between the second and the last day would be a leak of
// several kilobytes per tick or per reminder.
constexpr long kRssMarginKb = 8 * 1024;

// AddressSanitizer holds freed memory back for a long while to catch late
// uses, so resident memory grows there whatever the program does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeaningful = false;
#else
constexpr bool kMemoryIsMeaningful = true;
#endif

}  // namespace

TEST(LongRun, AWeekOfRemindersOfEveryRuleFiresEachGroupOnceOnItsDay) {
  if (!fs::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
  ClockProgram run;
  WriteFile(run.work / "KivoConfig.ini", "[选项]\n整点报时=0\n");
  std::vector<TaskRecord> rows;
  for (const Reminder& r : kReminders) {
    char time[6];
    std::snprintf(time, sizeof time, "%02d:%02d", r.hour, r.minute);
    rows.push_back(Row(r.dateType, r.date, time, r.every, 0, wxString::FromUTF8(r.text)));
  }
  run.AddRows(rows);

  // Monday 4 March 2024 to the first minute of Tuesday 12 March.
  std::vector<Visit> visits = {{At(2024, 3, 4, 23, 59) - 2, {At(2024, 3, 4, 23, 59)}}};
  for (int day = 5; day <= 11; ++day)
    for (const auto& m : kMinutes) {
      const time_t minute = At(2024, 3, day, m[0], m[1]);
      if (day == 8 && m[0] == 12) continue;  // asleep
      if (day == 8 && m[0] == 18)
        visits.push_back({minute + 1, {At(2024, 3, 8, 12, 0), minute}});
      else
        visits.push_back({minute - 2, {minute}, day == 9 && m[0] == 12});
    }
  visits.push_back({At(2024, 3, 12) - 2, {At(2024, 3, 12)}});

  auto clock = run.StartOnWallTime(run.WithStandIns(), visits.front().landAt);
  long rssDay2 = 0, rssDay7 = 0;
  for (size_t n = 0; n < visits.size(); ++n) {
    const Visit& v = visits[n];
    const auto local = [](time_t t) {
      std::tm tm{};
      gmtime_r(&t, &tm);
      return tm;
    };
    std::tm tm = local(v.groups.back());
    char name[32];
    std::strftime(name, sizeof name, "%a %F %H:%M", &tm);
    SCOPED_TRACE(name);
    if (n > 0) run.SetWallTime(v.landAt);
    ASSERT_TRUE(WaitFor([&] { return run.TipStarted(static_cast<int>(n)) || !clock->Running(); }, 30000))
        << "nothing fired";
    ASSERT_TRUE(clock->Running());

    const auto shown = Groups(BlockText(run.TipBlock(static_cast<int>(n))));
    ASSERT_EQ(shown.size(), v.groups.size());
    for (size_t i = 0; i < v.groups.size(); ++i) {
      const std::tm at = local(v.groups[i]);
      std::multiset<std::string> expected;
      const time_t midnight = v.groups[i] - v.groups[i] % 86400;
      for (const Reminder& r : kReminders)
        if (r.hour == at.tm_hour && r.minute == at.tm_min && Due(r, midnight)) expected.insert(r.text);
      EXPECT_EQ(shown[i].timeLine, wxString::Format(wxS("(提醒时间: %02d:%02d)"), at.tm_hour, at.tm_min));
      EXPECT_EQ(shown[i].lines, expected);
    }
    if (v.thenSetBack) {
      run.SetWallTime(v.groups.back() - 3);
      SleepMs(5000);  // back over the minute, and through it again
      EXPECT_FALSE(run.TipStarted(static_cast<int>(n) + 1)) << "fired again after the clock was set back";
    }

    if (tm.tm_mday == 6 && n > 0 && tm.tm_hour == 0) rssDay2 = RssKb(clock->pid());
    if (tm.tm_mday == 11 && tm.tm_hour == 23) rssDay7 = RssKb(clock->pid());
  }
  // A group fired twice would have started one pop-up more by now.
  SleepMs(2500);
  EXPECT_FALSE(run.TipStarted(static_cast<int>(visits.size()))) << "a group fired twice";
  EXPECT_EQ(run.Answer("1124 1126"), "OK\n");
  ASSERT_GT(rssDay2, 0);
  if (kMemoryIsMeaningful) {
    EXPECT_LT(rssDay7 - rssDay2, kRssMarginKb) << "from " << rssDay2 << " kB to " << rssDay7 << " kB";
  }
}
