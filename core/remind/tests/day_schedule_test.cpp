/*
 * Checks which reminders come due at which minute, working on a real database in a temporary
 * folder. Rows go in through TaskStore, LoadDueBatch reads them back, and the result is examined
 * in one of two ways. NextAt makes a single load and picks the next group; RunMinutes steps a
 * ReminderEngine through a span of minutes and feeds it a load when it asks for one. Expected
 * dates rest on the real calendar, so changing a date in a test can also change its weekday.
 */
#include "core/remind/day_schedule.h"

#include "core/remind/due_groups.h"

#include "core/remind/task_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kivo;
using namespace kivo::test;

namespace {

std::tm At(int year, int month, int day, int hour, int minute, int second = 0) {
  return kivo::test::CalendarTime(year, month, day, hour, minute, second);
}

// The next group as the clock's dialogs see it after a load at now: the
// first due after now's minute.
DaySchedule NextAt(const std::string& file, const std::tm& now, wxString* failure = nullptr) {
  const MinuteStamp at = StampOf(now);
  return NextGroupOf(LoadDueBatch(file, at, at, failure), at);
}

std::vector<wxString> Contents(const DaySchedule& s) {
  std::vector<wxString> out;
  for (const auto& e : s.entries) out.push_back(e.content);
  return out;
}

// file is built from dir, so dir must stay declared first. Each test gets its own fixture, and its
// database appears with the first Add.
class DayScheduleTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir / "Task.dat";

  // The defaults describe a text reminder due every day. InsertTask stores the row as given,
  // without Normalized, so malformed times reach the file too.
  void Add(const char* time, const char* content, DateType rule = DateType::EveryNDays, const char* date = "",
           int every = 1, TaskType type = TaskType::TextMessage) {
    TaskRecord r;
    r.dateType = static_cast<int>(rule);
    r.taskDate = date;
    r.taskTime = time;
    r.every = every;
    r.taskType = static_cast<int>(type);
    r.taskContent = wxString::FromUTF8(content);
    TaskStore store(file);
    // ASSERT_TRUE leaves Add alone; the calling test runs on after a failed insert.
    ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
  }

  // Runs the clock's engine from one minute to another, minute by minute
  // (the zone is UTC), loads run at once, and lists the groups fired:
  // "yyyy-mm-dd hh:mm a,b".
  std::vector<std::string> RunMinutes(const std::tm& first, const std::tm& last) {
    // timegm takes a non-const pointer and may adjust the fields, hence the copy. Dividing by 60
    // gives minutes since the epoch.
    std::tm tm = first;
    const RealMinute start = timegm(&tm) / 60;
    tm = last;
    const RealMinute end = timegm(&tm) / 60;
    ReminderEngine engine([](RealMinute m) { return m; });
    engine.Begin(nullptr, start);
    std::vector<std::string> fired;
    for (RealMinute m = start; m <= end; ++m) {
      ReminderEngine::Step step = engine.Advance(m, false);
      // The load is installed at once and the same minute advanced again, so that groups the new
      // batch yields for this minute join those already found.
      if (step.load) {
        engine.Install(LoadDueBatch(file, step.loadFrom, step.loadThrough));
        const ReminderEngine::Step again = engine.Advance(m, false);
        step.due.insert(step.due.end(), again.due.begin(), again.due.end());
      }
      for (const DueGroup& g : step.due) {
        const time_t t = g.at * 60;
        gmtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M ", &tm);
        std::string line = stamp;
        for (const auto& e : g.entries) line += e.content.utf8_string() + ",";
        // Cuts the comma left after the last entry.
        fired.push_back(line.substr(0, line.size() - 1));
      }
    }
    return fired;
  }
};

class ScopedTimeZone {
 public:
  // m_env is initialised before the body runs, so tzset reads the new TZ; localtime_r need not
  // look at TZ by itself.
  explicit ScopedTimeZone(const char* zone) : m_env("TZ", zone) { tzset(); }
  ~ScopedTimeZone() { tzset(); }

 private:
  ScopedEnv m_env;
};

}  // namespace

TEST_F(DayScheduleTest, TheGroupIsTheFirstDueMinuteAfterNow) {
  Add("08:30", "begun");
  Add("08:45", "a");
  Add("09:00", "later");
  Add("08:45", "b");
  const DaySchedule s = NextAt(file, At(2024, 3, 7, 8, 30, 20));
  EXPECT_EQ(s.hour, 8);
  EXPECT_EQ(s.minute, 45);
  EXPECT_EQ(Contents(s), std::vector<wxString>({"a", "b"}));
  EXPECT_EQ(s.textCount, 2);
  EXPECT_EQ(s.date, (LocalDate{2024, 3, 7}));
}

// 2024-03-07 is the day of the load, so the row dated the 8th stays out. A type without a name, 7,
// is kept as a number, but textCount counts just the one text message.
TEST_F(DayScheduleTest, OnlyDueRowsJoinAndEveryTypeIsKept) {
  Add("10:00", "other day", DateType::OnDate, "2024-03-08");
  Add("10:00", "text");
  Add("10:00", "\"/bin/true\"", DateType::EveryNDays, "", 1, TaskType::RunProgram);
  Add("10:00", "odd type", DateType::EveryNDays, "", 1, static_cast<TaskType>(7));
  Add("11:00", "later");
  const DaySchedule s = NextAt(file, At(2024, 3, 7, 9, 0));
  EXPECT_EQ(std::make_pair(s.hour, s.minute), std::make_pair(10, 0));
  EXPECT_EQ(Contents(s), std::vector<wxString>({"text", "\"/bin/true\"", "odd type"}));
  ASSERT_EQ(s.entries.size(), 3u);
  EXPECT_EQ(s.entries[1].type, 1);
  EXPECT_EQ(s.entries[2].type, 7);
  EXPECT_EQ(s.textCount, 1);
}

// As text "8:31" sorts after "09:00", yet it must come first at 08:00 and again the next morning
// once nine has passed. "24:00" even fits the store's GLOB pattern for well-formed times, so it
// has to be dropped after the read.
TEST_F(DayScheduleTest, TimesCountAsReadNotAsSorted) {
  Add("8:31", "no leading zero");
  Add("09:00", "nine");
  for (const char* bad : {"", "8", "24:00", "12:60", "noon"}) Add(bad, bad);
  const struct {
    std::tm now;
    int hour, minute;
    LocalDate date;
    const char* content;
  } cases[] = {
      {At(2024, 3, 7, 8, 0), 8, 31, {2024, 3, 7}, "no leading zero"},
      {At(2024, 3, 7, 8, 31), 9, 0, {2024, 3, 7}, "nine"},
      {At(2024, 3, 7, 9, 0), 8, 31, {2024, 3, 8}, "no leading zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const DaySchedule s = NextAt(file, c.now);
    EXPECT_EQ(std::make_pair(s.hour, s.minute), std::make_pair(c.hour, c.minute));
    EXPECT_EQ(s.date, c.date);
    EXPECT_EQ(Contents(s), std::vector<wxString>({c.content}));
  }
}

// Reminders keep firing day after day, a group at 00:00 at 00:00.
TEST_F(DayScheduleTest, RemindersFireAcrossMidnight) {
  Add("00:00", "daily");
  Add("12:00", "once", DateType::OnDate, "2024-03-08");
  // For a weekly rule every selects weekdays: 100000 gives Friday 2024-03-08 here, and 1 below
  // gives Sunday 2024-03-10.
  Add("23:30", "fridays", DateType::Weekly, "", 100000);
  Add("00:00", "ninth", DateType::Monthly, "", 9, TaskType::RunProgram);
  Add("06:00", "sundays", DateType::Weekly, "", 1);
  // The last minute is included, which is why the 06:00 group appears.
  EXPECT_EQ(RunMinutes(At(2024, 3, 7, 22, 0), At(2024, 3, 10, 6, 0)),
            std::vector<std::string>({"2024-03-08 00:00 daily", "2024-03-08 12:00 once",
                                      "2024-03-08 23:30 fridays", "2024-03-09 00:00 daily,ninth",
                                      "2024-03-10 00:00 daily", "2024-03-10 06:00 sundays"}));
}

// Days with nothing due leave the schedule empty; a later day still fires.
TEST_F(DayScheduleTest, AnEmptyDayDoesNotStopTheReminders) {
  Add("00:00", "sunday midnight", DateType::Weekly, "", 1);
  // The yearly rule takes month and day from a date without leading zeros.
  Add("00:00", "new year", DateType::Yearly, "2000-1-1");
  EXPECT_EQ(RunMinutes(At(2024, 12, 26, 21, 0), At(2025, 1, 1, 0, 30)),
            std::vector<std::string>({"2024-12-29 00:00 sunday midnight", "2025-01-01 00:00 new year"}));
}

// From midnight on 03-28 to midnight on 04-01 Berlin passes 95 hours, which whole 24-hour days
// would count as 3 instead of 4. In New York the count from 11-02 reaches 3 on 11-05; at 23:59 on
// 11-03 that is over a day ahead, and the schedule is still empty.
TEST_F(DayScheduleTest, DayCountsIgnoreDaylightSavingChanges) {
  Add("00:30", "every 4", DateType::EveryNDays, "2024-03-28", 4);
  Add("00:30", "every 3", DateType::EveryNDays, "2024-11-02", 3);
  const struct {
    const char* zone;
    int year, month, day;  // local 23:59 of that day
    std::vector<wxString> group;
    LocalDate date;
  } cases[] = {
      {"Europe/Berlin", 2024, 3, 31, {"every 4"}, {2024, 4, 1}},  // 2024-03-31 has 23 hours there
      {"America/New_York", 2024, 11, 3, {}, {}},                  // 2024-11-03 has 25 hours there
      {"America/New_York", 2024, 11, 4, {"every 3"}, {2024, 11, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "-" + std::to_string(c.day));
    ScopedTimeZone zone(c.zone);
    std::tm wanted = At(c.year, c.month, c.day, 23, 59);
    // Lets mktime work out whether daylight saving applies at that time.
    wanted.tm_isdst = -1;
    const time_t t = std::mktime(&wanted);
    std::tm now{};
    localtime_r(&t, &now);
    ASSERT_EQ(now.tm_mday, c.day);
    const DaySchedule s = NextAt(file, now);
    EXPECT_EQ(Contents(s), c.group);
    if (!c.group.empty()) {
      EXPECT_EQ(s.date, c.date);
    }
  }
}

TEST_F(DayScheduleTest, FailedLoadsGiveAnEmptySchedule) {
  // SQLite opens such a file without reading it, and the first query fails. That is no open
  // failure, so the stale text is cleared and no message takes its place.
  WriteFile(file, std::string(2048, 'J'));
  wxString failure = "stale";
  const DueBatch junk =
      LoadDueBatch(file, StampOf(At(2024, 3, 7, 9, 0)), StampOf(At(2024, 3, 7, 9, 0)), &failure);
  EXPECT_FALSE(junk.valid) << "a failed query is tried again";
  EXPECT_TRUE(junk.groups.empty());
  EXPECT_TRUE(failure.empty());

  // Here the folder itself is missing, which counts as an open failure; an absent file in an
  // existing folder would read as empty.
  const DaySchedule nowhere = NextAt(dir / "missing/Task.dat", At(2024, 3, 7, 9, 0), &failure);
  EXPECT_TRUE(nowhere.entries.empty());
  EXPECT_TRUE(failure.StartsWith("Could not open database: ")) << failure;
}
