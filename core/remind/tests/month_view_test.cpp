/*
 * Checks the month calendar against dates worked out by hand: which weekday opens a week, how 42
 * consecutive days are laid around a month, which of them are marked due, and what a day's list
 * and lunar line say. Reminders pass through a temporary SQLite file first, so odd dates and times
 * arrive as the store returns them. Later cases fill one table with regular and malformed rows and
 * compare two readers of the same days, by rule and row by row. Expected lists name row ids, which
 * follow insertion order.
 */
#include "core/remind/month_view.h"

#include "core/lunar.h"
#include "core/remind/reminder.h"
#include "core/remind/task_store.h"
#include "core/remind/tests/task_rows.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <map>

using namespace kivo;
using namespace kivo::test;

namespace {

std::string Text(const LocalDate& d) {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year, d.month, d.day);
  return out;
}

// The rows as the store reads them back from a real file.
std::vector<TaskRecord> Stored(const std::string& file, const std::vector<TaskRecord>& rows) {
  // A file that already has rows keeps them: a second call with the same file returns the earlier
  // rows as well, which the daily case below relies on.
  TaskStore store(file);
  for (const TaskRecord& r : rows) EXPECT_TRUE(store.InsertTask(r)) << store.LastError();
  std::vector<TaskRecord> read;
  EXPECT_TRUE(store.SelectAllByTime(read)) << store.LastError();
  return read;
}

// The marked days of the grid.
std::vector<std::string> Marked(const MonthGrid& grid) {
  std::vector<std::string> out;
  for (const MonthCell& c : grid.cells)
    if (c.due) out.push_back(Text(c.date));
  return out;
}

}  // namespace

// The number is a weekday counted from Sunday as 0, so 1 is Monday and 6 Saturday. A codeset or an
// @ modifier must not disturb the lookup, and the language alone does not decide: zh_CN gives 1
// but zh_TW 0. C, POSIX and an empty name fall back to Sunday.
TEST(MonthViewTest, TheWeekStartsAsTheUsersLocaleHasIt) {
  const struct {
    const char* locale;
    int first;
  } rows[] = {
      {"zh_CN.UTF-8", 1},
      {"zh_CN", 1},
      {"en_US.UTF-8", 0},
      {"en_GB.UTF-8", 1},
      {"ja_JP.UTF-8", 0},
      {"zh_TW.UTF-8", 0},
      {"de_DE@euro", 1},
      {"ar_EG.UTF-8", 6},
      {"C.UTF-8", 0},
      {"POSIX", 0},
      {"", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.locale);
    EXPECT_EQ(FirstWeekdayOf(r.locale), r.first);
  }

  // The first variable set wins, in the order LC_ALL, LC_TIME, LANG; the first row gives the three
  // different values, so a wrong order shows. LANGUAGE is not consulted: set alone, it leaves the
  // locale at C.
  const struct {
    std::map<std::string, std::string> env;
    const char* locale;
  } envs[] = {
      {{{"LC_ALL", "en_US.UTF-8"}, {"LC_TIME", "zh_CN.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "en_US.UTF-8"},
      {{{"LC_TIME", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "zh_CN.UTF-8"},
      {{{"LANG", "en_GB.UTF-8"}}, "en_GB.UTF-8"},
      {{{"LANGUAGE", "zh_CN"}}, "C"},
  };
  for (const auto& e : envs) {
    SCOPED_TRACE(e.locale);
    EXPECT_EQ(UserTimeLocale([&](const char* name) {
                const auto it = e.env.find(name);
                return it == e.env.end() ? std::string() : it->second;
              }),
              e.locale);
  }
}

// Traced for December 2026: the 1st is a Tuesday, so a Monday start reaches back one day to 30
// November and a Sunday start two days to the 29th. February 2026 begins on a Sunday: with Monday
// first it needs six days before it, back to 26 January.
TEST(MonthViewTest, SixWeeksAroundTheMonthFromTheFirstWeekday) {
  const struct {
    int year, month, first;
    const char* firstCell;
  } rows[] = {
      {2026, 12, 1, "2026-11-30"},                              // Tuesday the 1st
      {2026, 12, 0, "2026-11-29"}, {2026, 2, 0, "2026-02-01"},  // Sunday the 1st opens the grid
      {2026, 2, 1, "2026-01-26"},                               // ... or closes its first row
      {2026, 2, 6, "2026-01-31"},  {2024, 3, 1, "2024-02-26"},  // across a leap day
      {2027, 1, 1, "2026-12-28"},                               // across the year
  };
  const LocalDate today{2026, 12, 15};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + " from " + std::to_string(r.first));
    const MonthGrid g = BuildMonthGrid(r.year, r.month, r.first, today, {});
    ASSERT_EQ(g.cells.size(), 42u);
    EXPECT_EQ(Text(g.cells[0].date), r.firstCell);
    int inMonth = 0;
    for (size_t i = 0; i < g.cells.size(); ++i) {
      const MonthCell& c = g.cells[i];
      EXPECT_EQ(c.date.Weekday(), WeekdayOfColumn(static_cast<int>(i % 7), r.first)) << Text(c.date);
      if (i > 0) {
        EXPECT_EQ(c.date, g.cells[i - 1].date.NextDay());
      }
      // Comparing the month number without the year is enough, because 42 days cannot reach the
      // same month of another year.
      EXPECT_EQ(c.inMonth, c.date.month == r.month);
      EXPECT_EQ(c.weekend, c.date.Weekday() == 0 || c.date.Weekday() == 6);
      EXPECT_EQ(c.today, c.date == today);
      inMonth += c.inMonth;
    }
    EXPECT_EQ(inMonth, DaysInMonth(r.year, r.month));
    // When the 1st stands in a later column of the first row, cell 0 still belongs to the month
    // before, but cell 7, a week on, is then in the month.
    EXPECT_TRUE(g.cells[0].inMonth || g.cells[7].inMonth) << "the first row holds the 1st";
  }
  EXPECT_EQ(BuildMonthGrid(2026, 12, 1, today, {}).IndexOf(today), 15);
  EXPECT_EQ(BuildMonthGrid(2027, 3, 1, today, {}).IndexOf(today), -1);
}

TEST(MonthViewTest, MarksAndTheDaysListFollowTheFiringRules) {
  TempDir dir;
  const std::string file = dir / "Task.dat";
  // In a weekly mask the decimal digits run from Sunday at the units: 10010 has the tens digit for
  // Monday and the ten-thousands digit for Thursday. The every-7-days row counts from its own
  // date: 20 and 27 December, then 3 and 10 January.
  const std::vector<TaskRecord> rows = Stored(
      file, {
                Row(DateType::Weekly, "2026-12-01", 10010, "09:30", "周会"),  // Mondays and Thursdays
                Row(DateType::OnDate, "2026-12-24", 0, "18:00", "平安夜"),
                Row(DateType::OnDate, "2026-11-03", 0, "07:00", "已过期"),       // before the grid
                Row(DateType::EveryNDays, "2026-12-20", 7, "8:31", "每周浇花"),  // odd time text
                Row(DateType::Monthly, "", 5, "25:00", "时间不对"),              // never fires
                Row(DateType::Yearly, "1990-1-2", 0, "06:00", "生日"),  // shown in the next month's days
            });
  // 30 November is marked although the weekly row is dated 1 December, so the date does not bound
  // a weekly rule. The 5th stays unmarked in both months, because a reminder at 25:00 has no time
  // of day to fire at.
  const MonthGrid g = BuildMonthGrid(2026, 12, 1, {2026, 12, 15}, rows);
  EXPECT_EQ(Marked(g), (std::vector<std::string>{
                           "2026-11-30", "2026-12-03", "2026-12-07", "2026-12-10", "2026-12-14", "2026-12-17",
                           "2026-12-20", "2026-12-21", "2026-12-24", "2026-12-27", "2026-12-28", "2026-12-31",
                           "2027-01-02", "2027-01-03", "2027-01-04", "2027-01-07", "2027-01-10"}));
  const auto novemberThird = BuildMonthGrid(2026, 11, 1, {2026, 12, 15}, rows);
  EXPECT_TRUE(novemberThird.cells[novemberThird.IndexOf({2026, 11, 3})].due)
      << "a past one-off keeps its day";

  // A daily reminder marks every day.
  const std::vector<TaskRecord> withDaily =
      Stored(file, {Row(DateType::EveryNDays, "2030-01-01", 1, "12:00", "午休")});
  // withDaily holds the seven rows now in the file. The new one is dated 2030 and still marks
  // 2026, so an interval of one day ignores its start date, unlike the interval of seven, which
  // leaves 13 December unmarked.
  const MonthGrid daily = BuildMonthGrid(2026, 12, 1, {2026, 12, 15}, withDaily);
  EXPECT_EQ(Marked(daily).size(), daily.cells.size());

  // The day's list in time order, the odd time text by its time.
  const auto names = [](const std::vector<DayReminder>& list) {
    std::vector<std::string> out;
    for (const DayReminder& r : list)
      out.push_back(FormatTaskTime(r.minute / 60, r.minute % 60).utf8_string() + " " +
                    r.row.taskContent.utf8_string());
    return out;
  };
  // 24 December 2026 is a Thursday, so the weekly row joins the one-day row. The daily row was
  // inserted last yet comes between them: the order is by time, not by id.
  EXPECT_EQ(names(RemindersOn(withDaily, {2026, 12, 24})),
            (std::vector<std::string>{"09:30 周会", "12:00 午休", "18:00 平安夜"}));
  EXPECT_EQ(names(RemindersOn(withDaily, {2027, 1, 3})),
            (std::vector<std::string>{"08:31 每周浇花", "12:00 午休"}));
  EXPECT_EQ(names(RemindersOn(withDaily, {2026, 11, 3})),
            (std::vector<std::string>{"07:00 已过期", "12:00 午休"}));
  const auto list = RemindersOn(withDaily, {2026, 12, 24});
  ASSERT_EQ(list.size(), 3u);
  TaskStore store(file);
  TaskRecord back;
  ASSERT_TRUE(store.SelectById(list[2].id, back));
  EXPECT_EQ(back.taskContent, wxString::FromUTF8("平安夜")) << "the id leads to the row";
}

// A day the target month lacks becomes that month's last day: 31 January goes to 28 February, or
// to the 29th in 2024. Steps carry across years in both directions: 13 back from March 2026 is
// February 2025.
TEST(MonthViewTest, MonthStepsKeepTheDayWhereTheMonthHasIt) {
  const struct {
    LocalDate from;
    int delta;
    LocalDate to;
  } rows[] = {
      {{2026, 1, 31}, 1, {2026, 2, 28}},  {{2024, 1, 31}, 1, {2024, 2, 29}},
      {{2026, 12, 15}, 1, {2027, 1, 15}}, {{2026, 1, 15}, -1, {2025, 12, 15}},
      {{2024, 2, 29}, 12, {2025, 2, 28}}, {{2026, 3, 31}, -13, {2025, 2, 28}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(Text(r.from) + " " + std::to_string(r.delta));
    EXPECT_EQ(Text(ShiftMonths(r.from, r.delta)), Text(r.to));
  }
  EXPECT_EQ(Text(DaysAfter({2024, 2, 28}, 2)), "2024-03-01");
  EXPECT_EQ(Text(DaysAfter({2027, 1, 1}, -1)), "2026-12-31");
  EXPECT_EQ(Text(DaysAfter({2026, 12, 15}, -7)), "2026-12-08");
}

// The lunar line under the day, festivals and solar terms singled out (the
// core's own tables are checked in its tests; 2026's new year is 17 February).
TEST(MonthViewTest, CellsCarryTheLunarText) {
  // With Monday first this grid runs from 26 January to 8 March, so 3 March is found among the
  // cells after the month's end. The 18th is the second lunar day, yet the solar term takes the
  // line; the 19th shows its plain lunar day.
  const MonthGrid g = BuildMonthGrid(2026, 2, 1, {2026, 2, 1}, {});
  const struct {
    LocalDate day;
    const char* text;
    bool special;
  } rows[] = {
      {{2026, 2, 4}, "立春", true},  {{2026, 2, 16}, "除夕", true},  {{2026, 2, 17}, "春节", true},
      {{2026, 2, 18}, "雨水", true}, {{2026, 2, 19}, "初三", false}, {{2026, 3, 3}, "元宵", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(Text(r.day));
    const int i = g.IndexOf(r.day);
    ASSERT_GE(i, 0);
    EXPECT_EQ(g.cells[i].lunar, r.text);
    EXPECT_EQ(g.cells[i].special, r.special);
  }
}

namespace {

// Runs SQL on a connection of the test's own.
void Exec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Entry i stands for the day i days after first, so first has to be the date the reminders were
// read from; another date would shift the whole result.
std::vector<std::string> DueDays(const MonthReminders& m, const LocalDate& first) {
  std::vector<std::string> out;
  for (size_t i = 0; i < m.due.size(); ++i)
    if (m.due[i]) out.push_back(Text(DaysAfter(first, static_cast<long long>(i))));
  return out;
}

std::vector<std::string> DayList(const MonthReminders& m) {
  std::vector<std::string> out;
  for (const DayReminder& r : m.day)
    out.push_back(std::to_string(r.minute) + " " + std::to_string(r.id) + " " +
                  r.row.taskContent.utf8_string());
  return out;
}

// Rows of every rule with their odd values, written as the store writes
// them and, some, as another program might.
void FillEveryRule(const std::string& file) {
  // The table starts empty, so ids follow the insertions: 1 to 17 for the array, 18 and 19 for the
  // two reminders after it, 20 to 24 for the rows written by SQL. The expected lists name these
  // ids, so a new row belongs at the end.
  TaskStore store(file);
  const TaskRecord rows[] = {
      Row(DateType::OnDate, "2027-02-14", 0, "09:00", "padded"),
      Row(DateType::OnDate, "2027-3-1", 0, "09:30", "unpadded"),
      Row(DateType::OnDate, "2027-02-30", 0, "09:00", "no such day"),
      Row(DateType::OnDate, "2027-02-20", 5, "08:00", "one day with an Every"),
      Row(DateType::OnDate, "2027-02-21", 0, "8:05", "odd time"),
      Row(DateType::OnDate, "2027-02-22", 0, "24:00", "no such time"),
      Row(DateType::EveryNDays, "2026-12-30", 9, "07:00", "every 9 days"),
      Row(DateType::EveryNDays, "2027-02-25", 400, "07:00", "every 400 days from the 25th"),
      Row(DateType::EveryNDays, "", 1, "06:00", "daily without a date"),
      Row(DateType::EveryNDays, "2027-02-01", 0, "06:00", "every 0 days"),
      Row(DateType::Weekly, "", 1000010, "12:00", "Monday and Saturday"),
      Row(DateType::Weekly, "", 0, "12:00", "no weekday"),
      Row(DateType::Monthly, "", 31, "18:00", "31st"),
      Row(DateType::Monthly, "", 28, "18:00", "28th"),
      Row(DateType::Yearly, "1990-2-29", 0, "10:00", "leap day"),
      Row(DateType::Yearly, "2001-3-3", 0, "10:00", "March 3rd"),
      Row(static_cast<DateType>(77), "2027-02-14", 1, "09:00", "unknown rule"),
  };
  for (const TaskRecord& r : rows) ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
  // A lunar birthday (农历二月初二 = 2027-03-09) and a month's last day.
  Reminder lunar;
  lunar.row = Row(DateType::LunarYearly, "2027-2-2", 0, "08:00", "lunar");
  Reminder last;
  last.row = Row(DateType::LastDayOfMonth, "", 0, "20:00", "last day");
  // The notice an hour ahead must not move the entry: the day's list shows it at 20:00, minute
  // 1200.
  last.extras.advanceMinutes = 60;
  ASSERT_TRUE(store.InsertReminder(lunar)) << store.LastError();
  ASSERT_TRUE(store.InsertReminder(last)) << store.LastError();
  // Cells another program wrote: Every as text and as null.
  Exec(file,
       "INSERT INTO Task VALUES(NULL, 3, '', '11:00', '14x', 0, 'monthly 14 as text');"
       "INSERT INTO Task VALUES(NULL, 2, '', '11:00', NULL, 0, 'weekly null');"
       "INSERT INTO Task VALUES(NULL, 1, '2027-02-03', '11:11', '1', 0, 'daily as text');"
       // One-day dates written oddly, read as the clock reads them.
       "INSERT INTO Task VALUES(NULL, 0, ' +02027-2-17', '09:00', 0, 0, 'written oddly');"
       "INSERT INTO Task VALUES(NULL, 0, '2027-02-18 and more', '09:00', 0, 0, 'with a tail');");
}

}  // namespace

// The month read by rule marks the days and lists the day's reminders as
// reading every row and asking each day does, for every rule and its odd
// values, from month to month; the grid as the calendar shows it.
TEST(MonthViewTest, TheMonthReadByRuleIsTheMonthReadRowByRow) {
  TempDir dir;
  const std::string file = dir / "Task.dat";
  FillEveryRule(file);
  // Months 13 and 14 stand for January and February 2027: for 14, 13 / 12 adds one year and 13 %
  // 12 + 1 is 2.
  for (int month = 1; month <= 14; ++month) {
    const LocalDate first = FirstDayOfGrid(2026 + (month - 1) / 12, (month - 1) % 12 + 1, 1);
    for (int offset : {0, 13, 41}) {
      const LocalDate selected = DaysAfter(first, offset);
      SCOPED_TRACE(Text(first) + " selected " + Text(selected));
      MonthReminders fast, slow;
      ASSERT_TRUE(ReadMonthReminders(file, first, 42, selected, fast));
      ASSERT_TRUE(ReadMonthRemindersByRows(file, first, 42, selected, slow));
      EXPECT_EQ(DueDays(fast, first), DueDays(slow, first));
      EXPECT_EQ(DayList(fast), DayList(slow));
    }
  }
  // February 2027 (Monday first: 2027-02-01 .. 2027-03-14), by hand.
  MonthReminders m;
  // On the 14th, '14x' is read as 14 and puts row 20 in the list, while the row of the unknown
  // rule 77 stays out although it is dated that day. The nine-day row passes by, falling on the
  // 13th and the 22nd.
  ASSERT_TRUE(ReadMonthReminders(file, {2027, 2, 1}, 42, {2027, 2, 14}, m));
  // Sunday the 14th: not the weekly rule of Monday and Saturday.
  EXPECT_EQ(DayList(m), (std::vector<std::string>{"360 9 daily without a date", "540 1 padded",
                                                  "660 20 monthly 14 as text", "671 22 daily as text"}));
  // The one-day rows written oddly come on their days.
  for (const auto& [day, expected] : std::vector<std::pair<LocalDate, std::string>>{
           {{2027, 2, 17}, "540 23 written oddly"}, {{2027, 2, 18}, "540 24 with a tail"}}) {
    SCOPED_TRACE(expected);
    ASSERT_TRUE(ReadMonthReminders(file, {2027, 2, 1}, 42, day, m));
    const auto list = DayList(m);
    EXPECT_NE(std::find(list.begin(), list.end(), expected), list.end());
  }
  // m still holds the list of the 18th; the exact comparison requires a read to replace the old
  // contents, not add to them.
  ASSERT_TRUE(ReadMonthReminders(file, {2027, 2, 1}, 42, {2027, 3, 9}, m));
  EXPECT_EQ(DayList(m),
            (std::vector<std::string>{"360 9 daily without a date", "480 18 lunar", "671 22 daily as text"}));
  // 28 February is the month's last day. The rules for the 31st and for 29 February do not move to
  // it; the 28th and the last-day rule both apply.
  ASSERT_TRUE(ReadMonthReminders(file, {2027, 2, 1}, 42, {2027, 2, 28}, m));
  EXPECT_EQ(DayList(m), (std::vector<std::string>{"360 9 daily without a date", "671 22 daily as text",
                                                  "1080 14 28th", "1200 19 last day"}));
}

// A table made by someone else has no index by rule: it is read row by
// row, with the same result; the file stays as it was.
TEST(MonthViewTest, AMonthOfATableWithoutTheIndexIsReadRowByRow) {
  TempDir dir;
  const std::string file = dir / "Task.dat";
  Exec(
      file,
      "CREATE TABLE Task(ID integer primary key, DateType, TaskDate, TaskTime, Every, TaskType, TaskContent);"
      "INSERT INTO Task VALUES(NULL, 0, '2027-02-14', '09:00', 0, 0, 'mine');"
      "INSERT INTO Task VALUES(NULL, 3, '', '10:00', 3, 0, 'third');");
  // Taken after the SQL connection is closed, so it is the state the reader finds; the later
  // comparison shows that reading adds no index.
  const std::string before = ReadFile(file);
  MonthReminders m;
  ASSERT_TRUE(ReadMonthReminders(file, {2027, 2, 1}, 42, {2027, 2, 14}, m));
  EXPECT_EQ(DueDays(m, {2027, 2, 1}), (std::vector<std::string>{"2027-02-03", "2027-02-14", "2027-03-03"}));
  EXPECT_EQ(DayList(m), (std::vector<std::string>{"540 1 mine"}));
  EXPECT_EQ(ReadFile(file), before);

  // An absent file counts as having no reminders: the read succeeds with 42 unmarked days and does
  // not create the file.
  MonthReminders none;
  EXPECT_TRUE(ReadMonthReminders(dir / "Absent.dat", {2027, 2, 1}, 42, {2027, 2, 14}, none));
  EXPECT_EQ(none.due, std::vector<bool>(42, false));
  EXPECT_FALSE(FileExists(dir / "Absent.dat"));
}
