/*
 * Tests the way from a task file to fired reminders and their texts, against real SQLite files in
 * temporary folders. LoadDueBatch gathers rows into groups of one minute, ReminderEngine decides
 * which groups are due and when it needs a new batch, and BuildDueText and SnoozeRow make the
 * pop-up text and the row that brings it back. The tests do the loading for the engine: Begin
 * comes first, then Advance, and when a step asks for a load, a batch is installed and Advance
 * called again for the same minute. Time is passed in as minute numbers, so no test waits.
 */
#include "core/remind/due_groups.h"

#include "core/remind/popup_text.h"
#include "core/remind/sqlite_handle.h"
#include "core/remind/task_store.h"
#include "core/utf16.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// The year is fixed at 2024 and the month defaults to March, so a case reads as day, hour, minute.
// The time is turned into a minute of the day: 14:05 is 14 * 60 + 5 = 845.
MinuteStamp At(int day, int hour, int minute, int month = 3) {
  return StampOf(LocalDate{2024, month, day}, hour * 60 + minute);
}

// The year is left out, so stamps exactly a year apart would print alike; expected texts tell
// times apart within one year.
std::string Text(MinuteStamp s) {
  const LocalDate d = DateOfStamp(s);
  char out[32];
  std::snprintf(out, sizeof out, "%02d-%02d %02d:%02d", d.month, d.day, MinuteOfDay(s) / 60,
                MinuteOfDay(s) % 60);
  return out;
}

// "03-07 14:00 a,b" per group.
std::vector<std::string> Describe(const std::vector<DueGroup>& groups) {
  std::vector<std::string> out;
  for (const DueGroup& g : groups) {
    std::string line = Text(g.at) + " ";
    // The comma follows the last entry too, which is why expected lines end in one.
    for (const auto& e : g.entries) line += e.content.utf8_string() + ",";
    out.push_back(line);
  }
  return out;
}

// Nothing is checked here, so a row can carry a time such as "xx" or "8:45" into the file. With
// the defaults, an empty date and every = 1, a row is due daily.
TaskRecord Row(const char* time, const char* content, DateType rule = DateType::EveryNDays,
               const char* date = "", int every = 1, TaskType type = TaskType::TextMessage) {
  TaskRecord r;
  r.dateType = static_cast<int>(rule);
  r.taskDate = date;
  r.taskTime = time;
  r.every = every;
  r.taskType = static_cast<int>(type);
  r.taskContent = wxString::FromUTF8(content);
  return r;
}

// The wall clock of these tests: UTC, real minutes are local minutes.
MinuteStamp Utc(RealMinute m) {
  return m;
}

// A state file as an older clock wrote it: the wall clock only.
RemindState Legacy(MinuteStamp fired, MinuteStamp seen) {
  // The other fields keep their defaults, so the engine has to find its start from these two
  // stamps alone. A stamp of -1 means there is none.
  RemindState s;
  s.lastFired = fired;
  s.lastSeen = seen;
  return s;
}

class DueGroupsTest : public ::testing::Test {
 protected:
  // Must stay declared before file, whose initialiser uses it: members are initialised in the
  // order they are declared.
  TempDir dir;
  std::string file = dir / "Task.dat";

  // A failed ASSERT_TRUE returns from this helper only; the calling test goes on with the rows
  // inserted so far. The store is local, so it is gone before the test loads the file.
  void Add(const std::vector<TaskRecord>& rows) {
    TaskStore store(file);
    for (const auto& r : rows) ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
  }
};

}  // namespace

// The first and the last minute of a day, 0 and 1439, must both lead back to that day, so a wrong
// rounding shows at one end or the other. The dates include one before 1970, a leap day, and
// 2100-03-01, which follows February 28 because 2100 is no leap year.
TEST(DueGroups, StampsAreLocalCalendarMinutes) {
  for (const LocalDate d : {LocalDate{1970, 1, 1}, LocalDate{2024, 2, 29}, LocalDate{2023, 12, 31},
                            LocalDate{1969, 12, 31}, LocalDate{2100, 3, 1}}) {
    SCOPED_TRACE(d.year * 10000 + d.month * 100 + d.day);
    EXPECT_EQ(DateOfStamp(StampOf(d, 0)), d);
    EXPECT_EQ(DateOfStamp(StampOf(d, kMinutesPerDay - 1)), d);
    EXPECT_EQ(MinuteOfDay(StampOf(d, 61)), 61);
  }
  // Seconds are dropped, not rounded: 14:05:59 still belongs to 14:05.
  std::tm tm = CalendarTime(2024, 3, 7, 14, 5, 59);
  EXPECT_EQ(StampOf(tm), At(7, 14, 5));
}

TEST_F(DueGroupsTest, ABatchHoldsTheWindowAndTheNextGroup) {
  // Rows of one minute join in the order read, whatever lies between them;
  // a time without a leading zero counts as read, one that does not read
  // never.
  Add({Row("00:00", "零点"), Row("08:30", "早"), Row("8:45", "odd"), Row("12:00", "午"), Row("23:59", "晚"),
       Row("13:00", "只在七号", DateType::OnDate, "2024-03-07"), Row("xx", "junk"),
       Row("13:00", "不在这两天", DateType::OnDate, "2024-03-09"), Row("08:30", "早二")});
  // The window leaves out `from` and takes in `now`: from 08:30 to 08:31 the 08:30 group is not
  // due again. Beyond it the batch holds one more group, the next ahead, and `through` is that
  // group's minute. With the clock set back, from 12:00 and now 11:00, the search for the next
  // group starts at the later of the two and finds 13:00.
  const struct {
    const char* name;
    MinuteStamp from, now;
    MinuteStamp through;
    std::vector<std::string> groups;
  } cases[] = {
      {"one minute on",
       At(7, 8, 29),
       At(7, 8, 30),
       At(7, 8, 45),
       {"03-07 08:30 早,早二,", "03-07 08:45 odd,"}},
      {"nothing due, next ahead", At(7, 8, 30), At(7, 8, 31), At(7, 8, 45), {"03-07 08:45 odd,"}},
      {"a jump over several",
       At(7, 8, 0),
       At(7, 13, 0),
       At(7, 23, 59),
       {"03-07 08:30 早,早二,", "03-07 08:45 odd,", "03-07 12:00 午,", "03-07 13:00 只在七号,",
        "03-07 23:59 晚,"}},
      {"over midnight",
       At(7, 23, 58),
       At(8, 0, 5),
       At(8, 8, 30),
       {"03-07 23:59 晚,", "03-08 00:00 零点,", "03-08 08:30 早,早二,"}},
      {"at most a day back",
       At(1, 0, 0),
       At(8, 12, 0),
       At(8, 23, 59),
       {"03-07 13:00 只在七号,", "03-07 23:59 晚,", "03-08 00:00 零点,", "03-08 08:30 早,早二,",
        "03-08 08:45 odd,", "03-08 12:00 午,", "03-08 23:59 晚,"}},
      {"last group of the day: tomorrow's first",
       At(7, 23, 58),
       At(7, 23, 59),
       At(8, 0, 0),
       {"03-07 23:59 晚,", "03-08 00:00 零点,"}},
      {"checked ahead of now (clock set back)",
       At(7, 12, 0),
       At(7, 11, 0),
       At(7, 13, 0),
       {"03-07 13:00 只在七号,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DueBatch b = LoadDueBatch(file, c.from, c.now);
    ASSERT_TRUE(b.valid);
    // A start more than a day back is moved up to a day before now. For now = 8th 12:00 the window
    // opens after the 7th 12:00, so the 7th's own 12:00 group is left out and 13:00 comes first.
    EXPECT_EQ(b.from, std::max(c.from, c.now - kMinutesPerDay));
    EXPECT_EQ(Text(b.through), Text(c.through));
    EXPECT_EQ(Describe(b.groups), c.groups);
  }
  // Nothing at all ahead: the batch vouches for the rest of tomorrow.
  TempDir other;
  // There is no file at this path, only its folder. That counts as a valid, empty batch and not as
  // a failed load, and its end is the last minute of the day after now.
  const DueBatch empty = LoadDueBatch(other / "Task.dat", At(7, 8, 0), At(7, 8, 1));
  ASSERT_TRUE(empty.valid);
  EXPECT_TRUE(empty.groups.empty());
  EXPECT_EQ(Text(empty.through), "03-08 23:59");
}

TEST_F(DueGroupsTest, ALockedOrBrokenFileGivesNoBatch) {
  Add({Row("08:30", "早")});
  {
    SqliteDb db;
    ASSERT_EQ(sqlite3_open(file.c_str(), db.replace()), SQLITE_OK);
    // The transaction stays open on this connection, so the loader's own connection cannot read.
    // Leaving the block closes the handle, which ends the transaction, and the same load then
    // succeeds.
    ASSERT_EQ(sqlite3_exec(db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(LoadDueBatch(file, At(7, 8, 0), At(7, 8, 30)).valid);
  }
  EXPECT_TRUE(LoadDueBatch(file, At(7, 8, 0), At(7, 8, 30)).valid);
  wxString failure;
  // Here the folder itself is missing, so the database cannot be opened. Unlike an absent file in
  // an existing folder this is a failure, and the caller gets its text.
  EXPECT_FALSE(LoadDueBatch(dir / "missing/Task.dat", At(7, 8, 0), At(7, 8, 30), &failure).valid);
  EXPECT_TRUE(failure.StartsWith("Could not open database: "));
}

// The engine as the clock drives it: at each visited minute it steps, and a
// load it asks for is run at once against the real file and stepped again.
// What fires is listed per visit.
TEST_F(DueGroupsTest, EveryGroupFiresOnceWhateverTheClockDoes) {
  Add({Row("14:00", "A"), Row("14:03", "B"), Row("14:05", "C"), Row("15:05", "D"), Row("15:20", "E")});
  struct Visit {
    MinuteStamp now;
    std::vector<std::string> fired;  // the groups' times
    bool locked = false;             // the file cannot be read at this visit
  };
  // The groups expected at a visit follow from the window since the last minute checked. After two
  // days away, from the 5th 13:59 to the 7th 14:04, it is cut to start at the 6th 14:04, so that
  // day's 14:00 and 14:03 are lost and 14:05 is the first caught up. Going from the 8th 14:01 back
  // to the 7th 13:59 is 1442 minutes, more than the 1440 of a day, so 14:00 may fire again; one
  // minute back after firing, it may not.
  const struct {
    const char* name;
    const RemindState* saved;
    MinuteStamp start;
    std::vector<Visit> visits;
    bool startLocked = false;
  } cases[] = {
      {"minute by minute",
       nullptr,
       At(7, 13, 59),
       {{At(7, 14, 0), {"03-07 14:00"}},
        {At(7, 14, 1), {}},
        {At(7, 14, 2), {}},
        {At(7, 14, 3), {"03-07 14:03"}}}},
      {"a jump over several groups",
       nullptr,
       At(7, 13, 59),
       {{At(7, 14, 5), {"03-07 14:00", "03-07 14:03", "03-07 14:05"}}, {At(7, 14, 6), {}}}},
      {"forward by exactly an hour",
       nullptr,
       At(7, 14, 5),
       {{At(7, 15, 5), {"03-07 15:05"}}, {At(7, 15, 6), {}}}},
      {"back after firing, then on again",
       nullptr,
       At(7, 13, 59),
       {{At(7, 14, 0), {"03-07 14:00"}},
        {At(7, 13, 59), {}},
        {At(7, 14, 0), {}},
        {At(7, 14, 3), {"03-07 14:03"}}}},
      {"back more than a day: the memory was a wrong clock's",
       nullptr,
       At(8, 14, 1),
       {{At(7, 13, 59), {}}, {At(7, 14, 0), {"03-07 14:00"}}}},
      {"a lock across the minute delays the group",
       nullptr,
       At(7, 13, 59),
       {{At(7, 14, 0), {}, true}, {At(7, 14, 1), {}, true}, {At(7, 14, 2), {"03-07 14:00"}}},
       true},
      {"away for two days: only the last day is caught up",
       nullptr,
       At(5, 13, 59),
       {{At(7, 14, 4), {"03-06 14:05", "03-06 15:05", "03-06 15:20", "03-07 14:00", "03-07 14:03"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReminderEngine engine(Utc);
    engine.Begin(c.saved, c.start);
    bool running = false;
    MinuteStamp loadFrom = 0;
    // Plays the caller's part for one visited minute. Groups that come along with a load request
    // are kept before the step is overwritten, and those of the last step are added after the
    // loop, so none is lost or counted twice. The limit of three rounds ends the loop when a
    // locked file leaves the engine asking again.
    const auto step = [&](MinuteStamp now, bool locked) {
      std::vector<DueGroup> fired;
      ReminderEngine::Step s = engine.Advance(now, running);
      for (int round = 0; s.load && round < 3; ++round) {
        fired.insert(fired.end(), s.due.begin(), s.due.end());
        loadFrom = s.loadFrom;
        // A default DueBatch is not valid and stands for a read that failed. The engine must then
        // keep its place: locked from 13:59 on, it still fires 14:00 at 14:02, under the group's
        // own time.
        DueBatch b = locked ? DueBatch{} : LoadDueBatch(file, loadFrom, s.loadThrough);
        engine.Install(std::move(b));
        s = engine.Advance(now, running);
      }
      fired.insert(fired.end(), s.due.begin(), s.due.end());
      return fired;
    };
    // Lets the engine take its first batch at the start minute, or fail to when startLocked is
    // set. What this step returns is not compared.
    step(c.start, c.startLocked);
    for (const Visit& v : c.visits) {
      SCOPED_TRACE(Text(v.now));
      std::vector<std::string> times;
      for (const DueGroup& g : step(v.now, v.locked)) times.push_back(Text(g.at));
      EXPECT_EQ(times, v.fired);
    }
  }
}

// A zone's own rules: minutes before `change` (real) read with offset
// `before`, from it on with `after` (a daylight-saving change).
LocalClock Rules(RealMinute change, MinuteStamp before, MinuteStamp after) {
  // The offsets are minutes, and `change` itself already reads with `after`. For Rules(base, -240,
  // -300), with base at 06:00 UTC, 05:59 reads as 01:59 and 06:00 as 01:00, so the hour from 01:00
  // comes twice. The lambda copies its values and can outlive the call.
  return [=](RealMinute m) { return m + (m < change ? before : after); };
}

// Daylight-saving nights and changes of zone, minute by minute of real time:
// each group fires once, when the wall clock reaches it going forward, and a
// row added during a repeated hour for a later minute of it comes. A change
// of zone (the user picks another, a laptop travels) replaces the rules for
// all times, the past ones included, from the minute it is made.
TEST_F(DueGroupsTest, ZonesAndDaylightSavingNeitherRepeatNorLoseAGroup) {
  // 02:30 lies in the hour that the spring change skips, and 01:30 and 01:50 in the one that the
  // autumn change repeats. The program row sits at 02:30 so that its lateness can be checked when
  // that minute never shows on the clock.
  Add({Row("01:30", "半"), Row("01:50", "五十"),
       Row("02:30", "\"/bin/backup\"", DateType::EveryNDays, "", 1, TaskType::RunProgram),
       Row("03:00", "三点"), Row("10:00", "十点"), Row("12:00", "中午"), Row("14:05", "下午")});
  // 2024-03-07 06:00 UTC as a real minute.
  const RealMinute base = At(7, 6, 0);
  // In the repeated hour the walk starts at 05:20 UTC, local 01:20. The new row is added at 06:45
  // UTC, local 01:45 for the second time, and fires at the second 01:50 without the older 01:50
  // row. In the spring case 07:00 UTC reads 03:00, and 02:30 and 03:00 both fire in that minute.
  const struct {
    const char* name;
    LocalClock rules;
    RealMinute first, last;  // the real minutes walked
    RealMinute zoneAt;       // the zone changes to a fixed offset at this real minute (0: never)
    MinuteStamp zoneOffset;
    RealMinute addAt;                // a row "01:50 后加" is added at this real minute (0: none)
    std::vector<std::string> fired;  // "03-07 01:30 半," per group, in firing order
  } cases[] = {
      {"a repeated hour (New York, fall back at 06:00 UTC)",
       Rules(base, -240, -300),
       base - 40,
       base + 95,
       0,
       0,
       base + 45,
       {"03-07 01:30 半,", "03-07 01:50 五十,", "03-07 01:50 后加,", "03-07 02:30 \"/bin/backup\","}},
      {"a skipped hour (New York, spring forward at 07:00 UTC)",
       Rules(base + 60, -300, -240),
       base + 52,
       base + 62,
       0,
       0,
       0,
       {"03-07 02:30 \"/bin/backup\",", "03-07 03:00 三点,"}},
      {"a zone further east: only what the new zone reaches now",
       Rules(0, 0, 0),
       base,
       base + 10,
       base + 5,
       480,
       0,
       {"03-07 14:05 下午,"}},
      {"a zone further west: fired minutes do not come again",
       Rules(0, 60, 60),
       base + 3 * 60 - 10,
       base + 14 * 60 + 15,
       base + 3 * 60 + 5,
       -480,
       0,
       {"03-07 10:00 十点,", "03-07 01:30 半,", "03-07 01:50 五十,", "03-07 02:30 \"/bin/backup\",",
        "03-07 03:00 三点,", "03-07 12:00 中午,"}},
  };
  // Going east at 06:05 UTC, the wall clock leaps from 06:05 to 14:05; 10:00 and 12:00 are passed
  // over and not caught up, unlike after a jump of the clock itself. Going west at 09:05 UTC, it
  // falls from 10:05 to 01:05. The walk then passes the early groups, skips 10:00, which has
  // fired, and ends at 12:15, after the noon group.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    const std::string store = here / "Task.dat";
    // Each case works on its own copy, so the row added in one does not appear in the next.
    std::filesystem::copy_file(file, store);
    bool moved = false;
    // Reads `moved` by reference each time it is called. Once the zone has changed, the new offset
    // also applies to minutes before the change, so the engine cannot rely on an earlier reading
    // of them.
    const LocalClock clock = [&](RealMinute m) { return moved ? m + c.zoneOffset : c.rules(m); };
    ReminderEngine engine(clock);
    engine.Begin(nullptr, c.first);
    std::vector<std::string> fired;
    bool runs = true;
    for (RealMinute m = c.first; m <= c.last; ++m) {
      // Set before Advance, so the minute of the change is already read by the new zone. A zoneAt
      // of 0 leaves the case's own rules in force.
      moved = c.zoneAt && m >= c.zoneAt;
      if (m == c.addAt) {
        TaskStore(store).InsertTask(Row("01:50", "后加"));
        // The engine does not see the insert by itself. Without this call it would go on with the
        // batch it holds, which lacks the new row.
        engine.Invalidate();
      }
      std::vector<DueGroup> due;
      ReminderEngine::Step s = engine.Advance(m, false);
      for (int round = 0; round < 3; ++round) {
        // The groups are taken before the step is asked about a load, because a step can carry
        // both.
        due.insert(due.end(), s.due.begin(), s.due.end());
        if (!s.load) break;
        engine.Install(LoadDueBatch(store, s.loadFrom, s.loadThrough));
        s = engine.Advance(m, false);
      }
      for (const DueGroup& g : due) {
        fired.push_back(Describe({g}).front());
        // Minute 150 is 02:30, the program's group. In the spring case it fires when the clock
        // shows 03:00, 30 minutes on by the wall clock though no real time was lost, and the
        // program must still be allowed to run.
        if (MinuteOfDay(g.at) == 150) runs = runs && RunsProgramsOf(g, clock(m));
      }
    }
    EXPECT_EQ(fired, c.fired);
    EXPECT_TRUE(runs) << "a program's lateness counted by the wall clock";
  }
}

// The file changed after the last load: the minute is checked against what
// it holds now; one that cannot be read leaves what was read before in force.
TEST_F(DueGroupsTest, AChangedFileIsReadBeforeItsMinuteIsChecked) {
  Add({Row("14:00", "A")});
  // The three reloads differ in validity as well as in rows. An absent file gives a valid, empty
  // batch, which replaces what was held, so nothing fires. A default DueBatch is not valid, so the
  // row A read earlier stays in force.
  const struct {
    const char* name;
    std::function<DueBatch()> reread;  // the load after the change
    std::vector<std::string> fired;
  } cases[] = {
      {"a row added for the next minute",
       [&] {
         TempDir other;
         std::filesystem::copy_file(file, other / "Task.dat");
         TaskStore(other / "Task.dat").InsertTask(Row("14:00", "B"));
         return LoadDueBatch(other / "Task.dat", At(7, 13, 59), At(7, 14, 0));
       },
       {"03-07 14:00 A,B,"}},
      {"the rows deleted", [&] { return LoadDueBatch(dir / "none.dat", At(7, 13, 59), At(7, 14, 0)); }, {}},
      {"a file that cannot be read", [] { return DueBatch{}; }, {"03-07 14:00 A,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReminderEngine engine(Utc);
    engine.Begin(nullptr, At(7, 13, 59));
    ReminderEngine::Step s = engine.Advance(At(7, 13, 59), false);
    ASSERT_TRUE(s.load);
    // Loaded at 13:59, this batch already holds the 14:00 group as the next one ahead. Without the
    // Invalidate that follows, the step at 14:00 could fire from it without a load.
    engine.Install(LoadDueBatch(file, s.loadFrom, s.loadThrough));
    engine.Invalidate();
    s = engine.Advance(At(7, 14, 0), false);
    EXPECT_TRUE(s.due.empty()) << "fired from what the file held before";
    ASSERT_TRUE(s.load);
    EXPECT_TRUE(engine.Stale());
    engine.Install(c.reread());
    std::vector<std::string> fired;
    for (const DueGroup& g : engine.Advance(At(7, 14, 0), false).due) fired.push_back(Describe({g}).front());
    EXPECT_EQ(fired, c.fired);
  }
}

TEST_F(DueGroupsTest, ARestartCatchesUpWhatWasMissedOnceAndAFirstStartNothing) {
  Add({Row("14:00", "A"), Row("15:00", "B"), Row("16:00", "C")});
  // The catch-up starts at the later of the two stamps: with fired 15:00 and seen 14:30, the 15:00
  // group is not shown again. It also reaches back a day at most: seen on the 4th, now the 7th
  // 14:30, it begins after the 6th 14:30. Without a state, or with both stamps at -1, nothing is
  // caught up.
  const struct {
    const char* name;
    bool hasState;
    std::pair<MinuteStamp, MinuteStamp> saved;  // fired, seen, as an older clock wrote them
    MinuteStamp now;
    std::vector<std::string> fired;
  } cases[] = {
      {"first start", false, {-1, -1}, At(7, 16, 30), {}},
      {"a state file without a stamp",
       true,
       std::make_pair<MinuteStamp, MinuteStamp>(-1, -1),
       At(7, 16, 30),
       {}},
      {"off since 14:30",
       true,
       std::make_pair<MinuteStamp, MinuteStamp>(At(7, 14, 0), At(7, 14, 30)),
       At(7, 16, 30),
       {"03-07 15:00", "03-07 16:00"}},
      {"fired written, stamp lost",
       true,
       std::make_pair<MinuteStamp, MinuteStamp>(At(7, 15, 0), At(7, 14, 30)),
       At(7, 16, 30),
       {"03-07 16:00"}},
      {"off for three days",
       true,
       std::make_pair<MinuteStamp, MinuteStamp>(-1, At(4, 10, 0)),
       At(7, 14, 30),
       {"03-06 15:00", "03-06 16:00", "03-07 14:00"}},
      {"started with the clock behind",
       true,
       std::make_pair<MinuteStamp, MinuteStamp>(At(7, 16, 0), At(7, 16, 0)),
       At(7, 15, 30),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReminderEngine engine(Utc);
    const RemindState saved = Legacy(c.saved.first, c.saved.second);
    // A null state means a first start, which differs from a state that was read but holds no
    // stamps; both must stay silent about the past.
    engine.Begin(c.hasState ? &saved : nullptr, c.now);
    ReminderEngine::Step s = engine.Advance(c.now, false);
    ASSERT_TRUE(s.load);
    engine.Install(LoadDueBatch(file, s.loadFrom, s.loadThrough));
    std::vector<std::string> times;
    for (const DueGroup& g : engine.Advance(c.now, false).due) times.push_back(Text(g.at));
    EXPECT_EQ(times, c.fired);
    // What the state file then holds brings nothing back a second time.
    const RemindState after = ParseRemindState(FormatRemindState(engine.State()));
    ReminderEngine again(Utc);
    again.Begin(&after, c.now);
    s = again.Advance(c.now, false);
    again.Install(LoadDueBatch(file, s.loadFrom, s.loadThrough));
    EXPECT_TRUE(again.Advance(c.now, false).due.empty()) << "shown twice";
  }
}

TEST_F(DueGroupsTest, TheStateFileReadsBackAndToleratesJunk) {
  const RemindState state = Legacy(At(7, 14, 0), At(7, 14, 5));
  const std::string path = dir / "KivoRemind.state";
  ASSERT_TRUE(WriteRemindState(path, state, false));
  RemindState read;
  ASSERT_TRUE(ReadRemindState(path, read));
  EXPECT_EQ(read.lastFired, state.lastFired);
  EXPECT_EQ(read.lastSeen, state.lastSeen);
  // Looks for the two lines next to each other and not for the whole text, so further lines in the
  // file do not matter.
  EXPECT_NE(ReadFile(path).find("fired=2024-03-07 14:00\nseen=2024-03-07 14:05\n"), std::string::npos);
  EXPECT_FALSE(ReadRemindState(dir / "none", read));

  // Each key is read on its own, and a value that does not read leaves -1. February 30, 24:00 and
  // text after the time are refused as a whole, not cut or corrected. A carriage return before the
  // line end is accepted, and so is a last line without a line end.
  const struct {
    const char* text;
    MinuteStamp fired, seen;
  } cases[] = {
      {"fired=2024-03-07 14:00\r\nseen=2024-03-07 14:05\r\n", At(7, 14, 0), At(7, 14, 5)},
      {"seen=2024-02-30 14:05\nfired=2024-03-07 24:00\n", -1, -1},
      {"seen=2024-03-07 14:05 and more\nfired=\n", -1, -1},
      {"\x01\xFF garbage", -1, -1},
      {"seen=2024-03-07 14:05", -1, At(7, 14, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RemindState s = ParseRemindState(c.text);
    EXPECT_EQ(s.lastFired, c.fired);
    EXPECT_EQ(s.lastSeen, c.seen);
  }
}

TEST(DueText, LateGroupsShareOnePopUpEachWithItsTime) {
  const auto group = [](MinuteStamp at, std::vector<ScheduleEntry> entries) { return DueGroup{at, entries}; };
  const ScheduleEntry prog{1, "\"/bin/backup\" --all"};
  // A program runs up to five minutes late and leaves no line; later than that it is listed as
  // text. At 14:06 the 14:00 program is six minutes late and listed, while that of 14:01 is five
  // late and, like the one due now, unseen. A group without a line gets no trailer either, and
  // lines are numbered when a group shows more than one.
  const struct {
    const char* name;
    std::vector<DueGroup> groups;
    MinuteStamp now;
    std::u16string text;
  } cases[] = {
      {"on time, as ever",
       {group(At(7, 14, 0), {{0, wxS("开会")}, prog})},
       At(7, 14, 0),
       u"开会\n(提醒时间: 14:00)"},
      {"two late groups",
       {group(At(7, 14, 0), {{0, "A"}, {0, "B"}}), group(At(7, 14, 3), {{0, "C"}})},
       At(7, 14, 5),
       u"1、A\n2、B\n(提醒时间: 14:00)\nC\n(提醒时间: 14:03)"},
      {"programs five minutes late still run",
       {group(At(7, 14, 0), {{0, "A"}, prog})},
       At(7, 14, 5),
       u"A\n(提醒时间: 14:00)"},
      {"later they are listed instead",
       {group(At(7, 14, 0), {{0, "A"}, prog}), group(At(7, 14, 1), {prog}), group(At(7, 14, 6), {prog})},
       At(7, 14, 6),
       u"1、A\n2、运行 \"/bin/backup\" --all\n(提醒时间: 14:00)"},
      {"nothing to show", {group(At(7, 14, 0), {prog})}, At(7, 14, 1), u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildDueText(c.groups, c.now), c.text);
  }
}

TEST(DueText, AnOverlongTextIsCutButKeepsEveryTrailer) {
  const wxString longText(wxS('长'), 300);
  std::vector<DueGroup> groups = {
      {At(7, 9, 0), {{0, longText}}}, {At(7, 9, 1), {{0, longText}}}, {At(7, 9, 2), {{0, "short"}}}};
  std::u16string text = BuildDueText(groups, At(7, 9, 2));
  EXPECT_LE(text.size(), kPopupTextCapacity);
  // The two long texts share the room equally, so one unit may be left over. With a single group,
  // further down, the capacity is filled exactly.
  EXPECT_GE(text.size(), kPopupTextCapacity - 1);
  for (const char16_t* t : {u"(提醒时间: 09:00)", u"(提醒时间: 09:01)", u"(提醒时间: 09:02)"})
    EXPECT_NE(text.find(t), std::u16string::npos) << FromUtf16(t);
  EXPECT_EQ(text.substr(0, 3), u"长长长");
  EXPECT_NE(text.find(u"…\n(提醒时间: 09:00)"), std::u16string::npos);
  EXPECT_NE(text.find(u"…\n(提醒时间: 09:01)"), std::u16string::npos) << "long texts are cut alike";
  EXPECT_NE(text.find(u"short\n(提醒时间: 09:02)"), std::u16string::npos) << "a short text stays whole";

  // One group: cut as ever.
  groups.resize(1);
  text = BuildDueText(groups, At(7, 9, 0));
  EXPECT_EQ(text.size(), kPopupTextCapacity);
  // The trailer has 13 units; with the ellipsis and the line break before it that makes 15.
  EXPECT_EQ(text.substr(text.size() - 15), u"…\n(提醒时间: 09:00)");

  // A day of groups every half hour: the trailers alone are too many, so the
  // oldest give way and the newest stay.
  std::vector<DueGroup> day;
  // m counts half hours: 47 gives 23:30. Each group takes 15 units and a line break parts it from
  // the next, so 48 groups would need 48 * 15 + 47 = 767.
  for (int m = 0; m < 48; ++m) day.push_back({At(7, m / 2, m % 2 * 30), {{0, "x"}}});
  text = BuildDueText(day, At(7, 23, 30));
  EXPECT_LE(text.size(), kPopupTextCapacity);
  EXPECT_EQ(text.substr(0, 2), u"…\n");
  EXPECT_EQ(text.substr(text.size() - 15), u"x\n(提醒时间: 23:30)");
}

TEST(Snooze, TheRowBringsTheTextBackMinutesLater) {
  // The new time is now plus the minutes, with seconds dropped: 14:00:40 and 5 give 14:05. It
  // carries over the day and the year, as 23:45 and 30 on December 31 give 00:15 on January 1. Of
  // the text, the trailer at the very end is removed; earlier ones and the numbering stay.
  const struct {
    const char* name;
    wxString text;
    std::tm now;
    int minutes;
    const char *date, *time;
    wxString content;
  } cases[] = {
      {"one text", wxS("开会\n(提醒时间: 14:00)"), CalendarTime(2024, 3, 7, 14, 0, 40), 5, "2024-03-07",
       "14:05", wxS("开会")},
      {"numbered, across midnight", wxS("1、A\n2、B\n(提醒时间: 23:45)"), CalendarTime(2024, 12, 31, 23, 45),
       30, "2025-01-01", "00:15", wxS("1、A\n2、B")},
      {"several trailers: only the last goes", wxS("A\n(提醒时间: 14:00)\nB\n(提醒时间: 14:03)"),
       CalendarTime(2024, 3, 7, 14, 5), 10, "2024-03-07", "14:15", wxS("A\n(提醒时间: 14:00)\nB")},
      {"no trailer", wxS("自己写的"), CalendarTime(2024, 2, 29, 8, 0), 10, "2024-02-29", "08:10",
       wxS("自己写的")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TaskRecord r = SnoozeRow(c.text, c.now, c.minutes);
    EXPECT_EQ(r.dateType, static_cast<int>(DateType::OnDate));
    EXPECT_EQ(r.taskDate, c.date);
    EXPECT_EQ(r.taskTime, c.time);
    EXPECT_EQ(r.taskType, 0);
    EXPECT_EQ(r.taskContent, c.content);
    // As a reminder it is due on that day and no other.
    LocalDate day;
    ASSERT_TRUE(ParseTaskDate(c.date, day.year, day.month, day.day));
    EXPECT_TRUE(IsDueOn(r, day));
    EXPECT_FALSE(IsDueOn(r, day.NextDay()));
  }
}

// Snooze counts real minutes: at 01:40 EDT on the fall-back night, 30
// minutes on is 01:10 EST, not 02:10; on the spring night, 01:50 EST and 30
// minutes is 03:20 EDT.
TEST(Snooze, MinutesAreRealTimeAcrossDaylightSavingChanges) {
  // Declared before the ScopedEnv so that it is destroyed after it: tzset then reads the TZ
  // already put back, and later tests get their own zone again.
  struct ZoneBack {
    ~ZoneBack() { tzset(); }  // after TZ is put back
  } back;
  ScopedEnv zone("TZ", "America/New_York");
  // The C library takes up a changed TZ here; localtime_r is not required to do so by itself.
  tzset();
  const struct {
    const char* name;
    // Given in UTC because the local time would be ambiguous: 01:40 comes twice in the autumn
    // night, and 05:40 UTC names the first of them.
    int month, day, hour, minute;  // UTC
    const char *date, *time;
  } cases[] = {
      {"fall back", 11, 3, 5, 40, "2024-11-03", "01:10"},
      {"spring forward", 3, 10, 6, 50, "2024-03-10", "03:20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::tm utc = CalendarTime(2024, c.month, c.day, c.hour, c.minute, 20);
    const time_t t = timegm(&utc);
    std::tm now{};
    // Fills in the daylight-saving flag along with the local time. On the fall-back night that
    // flag is what tells the first 01:40 from the second.
    localtime_r(&t, &now);
    const TaskRecord r = SnoozeRow(wxS("开会\n(提醒时间: 01:40)"), now, 30);
    EXPECT_EQ(r.taskDate, c.date);
    EXPECT_EQ(r.taskTime, c.time);
  }
}
