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

// The lines of a pop-up text without their numbers, in any order, and its time line.
std::multiset<std::string> Lines(const wxString& text, wxString* timeLine) {
  std::multiset<std::string> lines;
  wxArrayString parts = wxSplit(text, '\n', 0);
  if (!parts.empty()) {
    *timeLine = parts.Last();
    parts.RemoveAt(parts.size() - 1);
  }
  for (wxString line : parts) {
    const int mark = line.Find(wxS("、"));
    if (parts.size() > 1 && mark != wxNOT_FOUND) line = line.Mid(mark + 1);
    lines.insert(line.utf8_string());
  }
  return lines;
}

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

  // The clock's wall time: the real one plus an offset the test sets.
  const std::string timeFile = run.home / "faketime";
  const auto setWallTime = [&](time_t wall) {
    WriteFile(timeFile + ".new", std::to_string(wall - std::time(nullptr)) + "\n");
    fs::rename(timeFile + ".new", timeFile);
  };
  // Monday 4 March 2024 to the first minute of Tuesday 12 March.
  std::vector<time_t> visits = {At(2024, 3, 4, 23, 59)};
  for (int day = 5; day <= 11; ++day)
    for (const auto& m : kMinutes) visits.push_back(At(2024, 3, day, m[0], m[1]));
  visits.push_back(At(2024, 3, 12));

  setWallTime(visits.front() - 2);
  auto clock = run.Start(run.WithStandIns(), {{"LD_PRELOAD", kFakeTimeLibrary},
                                              {"FAKETIME_TIMESTAMP_FILE", timeFile},
                                              {"FAKETIME_NO_CACHE", "1"},
                                              {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                                              {"TZ", "UTC"}});
  long rssDay2 = 0, rssDay7 = 0;
  for (size_t n = 0; n < visits.size(); ++n) {
    const time_t minute = visits[n];
    std::tm tm{};
    gmtime_r(&minute, &tm);
    char name[32];
    std::strftime(name, sizeof name, "%a %F %H:%M", &tm);
    SCOPED_TRACE(name);
    if (n > 0) setWallTime(minute - 2);
    ASSERT_TRUE(WaitFor([&] { return run.TipStarted(static_cast<int>(n)) || !clock->Running(); }, 30000))
        << "nothing fired";
    ASSERT_TRUE(clock->Running());

    std::multiset<std::string> expected;
    const time_t midnight = minute - minute % 86400;
    for (const Reminder& r : kReminders)
      if (r.hour == tm.tm_hour && r.minute == tm.tm_min && Due(r, midnight)) expected.insert(r.text);
    wxString timeLine;
    const auto fired = Lines(BlockText(run.TipBlock(static_cast<int>(n))), &timeLine);
    EXPECT_EQ(timeLine, wxString::Format(wxS("(提醒时间: %02d:%02d)"), tm.tm_hour, tm.tm_min));
    EXPECT_EQ(fired, expected);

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
