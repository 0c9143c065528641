// The new rules through the store and the engine: the side table, notices,
// catch-up, once-only, snooze and daylight-saving nights.

#include "core/remind/due_groups.h"
#include "core/remind/popup_text.h"
#include "core/remind/reminder.h"
#include "core/remind/sqlite_handle.h"
#include "core/remind/task_store.h"
#include "core/utf16.h"
#include "tests/support/test_support.h"

#include <ctime>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

Reminder Make(DateType type, const char* date, int every, const char* time, const char* content,
              RuleExtras extras = {}, TaskType task = TaskType::TextMessage) {
  Reminder r;
  r.row.dateType = static_cast<int>(type);
  r.row.taskDate = date;
  r.row.taskTime = time;
  r.row.every = every;
  r.row.taskType = static_cast<int>(task);
  r.row.taskContent = wxString::FromUTF8(content);
  r.extras = extras;
  return r;
}

RuleExtras Notice(int minutes, bool atTime = true) {
  RuleExtras x;
  x.advanceMinutes = minutes;
  x.atTime = atTime;
  return x;
}

RuleExtras Nth(int nth, RuleExtras x = {}) {
  x.nth = nth;
  return x;
}

std::string StampText(MinuteStamp s) {
  const LocalDate d = DateOfStamp(s);
  char out[32];
  std::snprintf(out, sizeof out, "%02d-%02d %02d:%02d", d.month, d.day, MinuteOfDay(s) / 60,
                MinuteOfDay(s) % 60);
  return out;
}

// "11-07 01:10 礼拜(notice of 11-07 01:30)," per group.
std::string Describe(const DueGroup& g) {
  std::string line = StampText(g.at) + " ";
  for (const ScheduleEntry& e : g.entries)
    line += e.content.utf8_string() + (e.dueAt >= 0 ? "(notice of " + StampText(e.dueAt) + ")" : "") + ",";
  return line;
}

MinuteStamp At(int year, int month, int day, int hour, int minute) {
  return StampOf(LocalDate{year, month, day}, hour * 60 + minute);
}

MinuteStamp Utc(RealMinute m) {
  return m;
}

// One step of the clock: advance, loading as asked, until nothing more.
std::vector<DueGroup> Step(ReminderEngine& engine, const std::string& file, RealMinute now) {
  std::vector<DueGroup> due;
  ReminderEngine::Step s = engine.Advance(now, false);
  for (int round = 0; round < 3; ++round) {
    due.insert(due.end(), s.due.begin(), s.due.end());
    if (!s.load) break;
    engine.Install(LoadDueBatch(file, s.loadFrom, s.loadThrough));
    s = engine.Advance(now, false);
  }
  return due;
}

class RuleStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir / "Task.dat";
  TaskStore store{file};

  int Add(const Reminder& r) {
    int id = 0;
    EXPECT_TRUE(store.InsertReminder(r, &id)) << store.LastError();
    return id;
  }

  // One number from SQL on a connection of the test's own.
  int Count(const std::string& sql) {
    SqliteDb db;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), db.replace(), SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    SqliteStatement s;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, s.replace(), nullptr) != SQLITE_OK ||
        sqlite3_step(s.get()) != SQLITE_ROW)
      return -1;
    return sqlite3_column_int(s.get(), 0);
  }
  bool HasRuleTable() { return Count("SELECT count(*) FROM sqlite_master WHERE name = 'TaskRule'") == 1; }

  void Exec(const std::string& sql) {
    SqliteDb db;
    ASSERT_EQ(sqlite3_open(file.c_str(), db.replace()), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  }
};

}  // namespace

// A file with only the five first rules is read, and changed, as before:
// no side table until a reminder needs one.
TEST_F(RuleStoreTest, AFileWithoutNewRulesStaysAsItWas) {
  TaskRecord old;
  old.dateType = static_cast<int>(DateType::Weekly);
  old.taskTime = "09:00";
  old.every = 10;
  old.taskContent = wxS("周一");
  ASSERT_TRUE(store.InsertTask(old));
  const std::string before = ReadFile(file);
  std::vector<Reminder> all;
  ASSERT_TRUE(store.SelectReminders(all)) << store.LastError();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].extras.IsDefault());
  EXPECT_TRUE(store.VisitWithNotice([](const Reminder&) {
    ADD_FAILURE() << "a notice in a file without any";
    return true;
  }));
  EXPECT_TRUE(LoadDueBatch(file, At(2027, 1, 4, 8, 0), At(2027, 1, 4, 8, 1)).valid);
  EXPECT_EQ(ReadFile(file), before) << "a read changed the file";

  // Saved without extras (a Ruled type included), edited, deleted: still none.
  const int id = Add(Make(DateType::MonthlyRuled, "", 5, "10:00", "五号"));
  Reminder back;
  ASSERT_TRUE(store.SelectReminderById(id, back));
  EXPECT_EQ(back.row.dateType, static_cast<int>(DateType::Monthly));
  ASSERT_TRUE(store.UpdateReminder(id, Make(DateType::Yearly, "2027-1-5", 0, "10:00", "一月五号")));
  ASSERT_TRUE(store.DeleteTask(id));
  EXPECT_FALSE(HasRuleTable());

  // The first reminder with extras makes it.
  Add(Make(DateType::LastDayOfMonth, "", 0, "18:00", "月底", Notice(60)));
  EXPECT_TRUE(HasRuleTable());
}

// Every rule's extras come back as saved; a row is removed with its extras,
// loses them when saved without, and keeps them when only its seven columns
// change; a stray TaskRule row never changes one of the five first rules.
TEST_F(RuleStoreTest, ExtrasAreReadWithTheirRowAndRemovedWithIt) {
  RuleExtras leap;
  leap.leapMonth = true;
  leap.endDate = {2040, 1, 1};
  RuleExtras weeks;
  weeks.interval = 2;
  weeks.count = 10;
  weeks.startDate = {2027, 1, 6};
  const std::vector<Reminder> saved = {
      Make(DateType::LunarYearly, "2020-4-8", 0, "09:00", "闰四月初八", leap),
      Make(DateType::LunarMonthly, "", 15, "08:00", "十五", Notice(24 * 60, false)),
      Make(DateType::WeeksOnDays, "2027-01-06", 1010, "07:30", "双周", weeks),
      Make(DateType::WeekdayOfMonth, "", 1, "12:00", "第二个星期一", Nth(2, Notice(90))),
      Make(DateType::Weekly, "", 10, "12:00", "每周一到六月",
           [] {
             RuleExtras x;
             x.endDate = {2027, 6, 30};
             return x;
           }()),
      Make(DateType::LastDayOfMonth, "", 0, "18:00", "月底"),
  };
  std::vector<int> ids;
  for (const Reminder& r : saved) ids.push_back(Add(r));
  std::vector<Reminder> back;
  ASSERT_TRUE(store.SelectReminders(back)) << store.LastError();
  ASSERT_EQ(back.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(saved[i].row.taskContent.utf8_string());
    const Reminder want = Normalized(saved[i]);
    EXPECT_EQ(back[i].row.id, ids[i]);
    EXPECT_EQ(back[i].row.dateType, want.row.dateType);
    EXPECT_EQ(back[i].row.taskContent, want.row.taskContent);
    EXPECT_TRUE(back[i].extras == want.extras);
  }
  EXPECT_EQ(back[4].row.dateType, static_cast<int>(DateType::WeeklyRuled));
  EXPECT_EQ(Count("SELECT count(*) FROM TaskRule"), 5);
  std::vector<int> noticed;
  ASSERT_TRUE(store.VisitWithNotice([&](const Reminder& r) {
    noticed.push_back(r.row.id);
    return true;
  }));
  EXPECT_EQ(noticed, (std::vector<int>{ids[1], ids[3]}));

  ASSERT_TRUE(store.DeleteTask(ids[0]));
  EXPECT_EQ(Count("SELECT count(*) FROM TaskRule WHERE ID = " + std::to_string(ids[0])), 0);
  // The seven columns alone: the extras stay.
  TaskRecord text = back[1].row;
  text.taskContent = wxS("十五 改");
  ASSERT_TRUE(store.UpdateTask(ids[1], text));
  Reminder one;
  ASSERT_TRUE(store.SelectReminderById(ids[1], one));
  EXPECT_EQ(one.extras.advanceMinutes, 24 * 60);
  EXPECT_EQ(one.row.taskContent, wxS("十五 改"));
  // Saved whole without extras: they go, and the rule is the old one again.
  ASSERT_TRUE(store.UpdateReminder(ids[4], Make(DateType::WeeklyRuled, "", 10, "12:00", "每周一")));
  ASSERT_TRUE(store.SelectReminderById(ids[4], one));
  EXPECT_EQ(one.row.dateType, static_cast<int>(DateType::Weekly));
  EXPECT_EQ(Count("SELECT count(*) FROM TaskRule WHERE ID = " + std::to_string(ids[4])), 0);
  // A TaskRule row left for an old rule by other means is not read.
  Exec("INSERT INTO TaskRule(ID, AdvanceMinutes, EndDate) VALUES (" + std::to_string(ids[4]) +
       ", 30, '2000-01-01')");
  ASSERT_TRUE(store.SelectReminderById(ids[4], one));
  EXPECT_TRUE(one.extras.IsDefault());
  EXPECT_FALSE(store.SelectReminderById(999, one));
  // One written by other means, with some columns left empty: what is there
  // counts, the rest is as by default.
  Exec("INSERT OR REPLACE INTO TaskRule(ID, AdvanceMinutes) VALUES (" + std::to_string(ids[5]) + ", 45)");
  ASSERT_TRUE(store.SelectReminderById(ids[5], one));
  EXPECT_EQ(one.extras.advanceMinutes, 45);
  EXPECT_TRUE(one.extras.atTime);
  EXPECT_EQ(one.extras.interval, 1);
}

// The row and its extras go in together or not at all; a TaskRule made by
// someone else, of other columns, leaves the rows readable.
TEST_F(RuleStoreTest, ARowIsNeverSavedWithoutItsExtras) {
  Add(Make(DateType::Weekly, "", 10, "09:00", "旧"));
  Exec("CREATE TABLE TaskRule(ID integer primary key, Other text)");
  Reminder r = Make(DateType::LunarYearly, "2027-8-15", 0, "09:00", "中秋", Notice(60));
  EXPECT_FALSE(store.InsertReminder(r));
  EXPECT_EQ(Count("SELECT count(*) FROM Task"), 1);
  EXPECT_FALSE(store.UpdateReminder(1, r));
  Reminder back;
  ASSERT_TRUE(store.SelectReminderById(1, back));
  EXPECT_EQ(back.row.taskContent, wxS("旧"));
  EXPECT_EQ(back.row.dateType, static_cast<int>(DateType::Weekly));
}

// A reader that knows only the five first rules (the seven columns and
// IsDueOn of a TaskRecord) finds nothing due in a new rule.
TEST_F(RuleStoreTest, AnOlderReaderSkipsTheNewRules) {
  for (const Reminder& r : {Make(DateType::LunarMonthly, "", 1, "09:00", "初一"),
                            Make(DateType::LastDayOfMonth, "", 0, "09:00", "月底"),
                            Make(DateType::Monthly, "", 31, "09:00", "31号到五月",
                                 [] {
                                   RuleExtras x;
                                   x.endDate = {2027, 5, 31};
                                   return x;
                                 }()),
                            Make(DateType::EveryNDays, "2027-01-01", 1, "09:00", "提前", Notice(10))})
    Add(r);
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectAllById(rows));
  ASSERT_EQ(rows.size(), 4u);
  for (const TaskRecord& row : rows)
    for (LocalDate d{2027, 1, 1}; d.year == 2027; d = d.NextDay())
      ASSERT_FALSE(IsDueOn(row, d)) << row.taskContent.utf8_string();
}

// Notices and occurrences through the engine, minute by minute: each pops
// up once, at its own minute; a notice alone when chosen so; a restart
// catches up what it missed, once; a day's notice of a daily reminder and
// that day's occurrence share a minute and both come.
TEST_F(RuleStoreTest, NoticesFireOnceAndAreCaughtUp) {
  Add(Make(DateType::LunarYearly, "2027-3-8", 0, "09:00", "妈妈的生日", Notice(24 * 60)));  // 2027-04-14
  Add(Make(DateType::EveryNDays, "", 1, "10:00", "吃药", Notice(15, false)));
  Add(Make(DateType::EveryNDays, "", 1, "11:00", "日报", Notice(24 * 60)));
  ReminderEngine engine(Utc);
  const MinuteStamp start = At(2027, 4, 13, 8, 50);
  engine.Begin(nullptr, start);
  Step(engine, file, start);
  std::vector<std::string> fired;
  for (MinuteStamp m = start + 1; m <= At(2027, 4, 14, 11, 5); ++m)
    for (const DueGroup& g : Step(engine, file, m)) fired.push_back(Describe(g));
  EXPECT_EQ(
      fired,
      (std::vector<std::string>{
          "04-13 09:00 妈妈的生日(notice of 04-14 09:00),", "04-13 09:45 吃药(notice of 04-13 10:00),",
          "04-13 11:00 日报(notice of 04-14 11:00),日报,", "04-14 09:00 妈妈的生日,",
          "04-14 09:45 吃药(notice of 04-14 10:00),", "04-14 11:00 日报(notice of 04-15 11:00),日报,"}));
  // Stopped at 04-14 11:05 and started again at 04-15 10:30: what it missed
  // comes at once, and then nothing of it again.
  const RemindState saved = ParseRemindState(FormatRemindState(engine.State()));
  EXPECT_EQ(saved.done.at(At(2027, 4, 14, 11, 0)), (std::vector<int>{-3, 3}));
  ReminderEngine later(Utc);
  const MinuteStamp back = At(2027, 4, 15, 10, 30);
  later.Begin(&saved, back);
  fired.clear();
  for (const DueGroup& g : Step(later, file, back)) fired.push_back(Describe(g));
  EXPECT_EQ(fired, (std::vector<std::string>{"04-15 09:45 吃药(notice of 04-15 10:00),"}));
  ReminderEngine again(Utc);
  const RemindState twice = later.State();
  again.Begin(&twice, back);
  EXPECT_TRUE(Step(again, file, back).empty());
}

// The pop-up of a notice says when the reminder is due; a program's notice
// lists the program and never counts as one to run; a snoozed notice comes
// back with the same words.
TEST(NoticeText, SaysWhenItIsDueAndSnoozesAsItReads) {
  const MinuteStamp at = At(2027, 4, 13, 9, 0);
  const DueGroup group{at,
                       {{0, wxS("妈妈的生日"), 1, At(2027, 4, 14, 9, 0)},
                        {1, wxS("\"/bin/backup\""), 2, At(2027, 4, 13, 10, 0)},
                        {0, wxS("新年"), 3, At(2028, 1, 1, 0, 0)}},
                       0};
  const std::u16string text = BuildDueText({group}, at);
  EXPECT_EQ(FromUtf16(text),
            wxS("1、妈妈的生日 (到期: 4月14日 09:00)\n2、运行 \"/bin/backup\" (到期: 4月13日 10:00)\n"
                "3、新年 (到期: 2028年1月1日 00:00)\n(提醒时间: 09:00)"));
  const TaskRecord snoozed = SnoozeRow(FromUtf16(BuildDueText({{at, {group.entries[0]}, 0}}, at)),
                                       CalendarTime(2027, 4, 13, 9, 0, 10), 10);
  EXPECT_EQ(snoozed.dateType, static_cast<int>(DateType::OnDate));
  EXPECT_EQ(snoozed.taskTime, "09:10");
  EXPECT_EQ(snoozed.taskContent, wxS("妈妈的生日 (到期: 4月14日 09:00)"));
}

// Daylight-saving nights in New York, minute by minute of real time, with
// the zone's own rules (TZ): a notice or occurrence in the skipped hour
// comes with its first minute after; in the repeated hour, once.
TEST_F(RuleStoreTest, NoticesOnDaylightSavingNights) {
  struct ZoneBack {
    ~ZoneBack() { tzset(); }  // after TZ is put back
  } zoneBack;
  ScopedEnv zone("TZ", "America/New_York");
  tzset();
  Add(Make(DateType::EveryNDays, "", 1, "02:30", "备份", Notice(60)));
  // The second Sunday of March and the first of November: the nights.
  Add(Make(DateType::WeekdayOfMonth, "", 0, "02:20", "礼拜", Nth(2, Notice(30, false))));
  Add(Make(DateType::WeekdayOfMonth, "", 0, "01:30", "礼拜", Nth(1, Notice(20))));
  const struct {
    const char* name;
    int month, day;  // UTC
    int fromHour, toHour;
    std::vector<std::string> fired;
  } cases[] = {
      {"spring forward (02:00 EST is 03:00 EDT)",
       3,
       14,
       5,
       8,
       {"03-14 01:30 备份(notice of 03-14 02:30),", "03-14 01:50 礼拜(notice of 03-14 02:20),",
        "03-14 02:30 备份,"}},
      {"fall back (02:00 EDT is 01:00 EST)",
       11,
       7,
       4,
       8,
       {"11-07 01:10 礼拜(notice of 11-07 01:30),", "11-07 01:30 备份(notice of 11-07 02:30),礼拜,",
        "11-07 02:30 备份,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::tm first = CalendarTime(2027, c.month, c.day, c.fromHour, 0),
            last = CalendarTime(2027, c.month, c.day, c.toHour, 0);
    const RealMinute from = timegm(&first) / 60, to = timegm(&last) / 60;
    ReminderEngine engine;
    engine.Begin(nullptr, from);
    Step(engine, file, from);
    std::vector<std::string> fired;
    for (RealMinute m = from + 1; m <= to; ++m)
      for (const DueGroup& g : Step(engine, file, m)) fired.push_back(Describe(g));
    EXPECT_EQ(fired, c.fired);
  }
}
