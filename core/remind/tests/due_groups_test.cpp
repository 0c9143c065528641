/*
 * Checks that a reminder group is shown once, and late rather than lost, when the clock jumps, the
 * file is locked or the program restarts. ScanDueGroups finds the groups of one day, LoadDueBatch
 * joins days into a batch read from the file, and ReminderEngine asks for batches and hands out
 * what is due. The tests play the part of the caller: they call Advance, run the load it wants,
 * pass the result to Install and call Advance again. The rest covers the state that outlives a
 * restart, the pop-up text built from late groups and the row made by a snooze.
 */
#include "core/remind/due_groups.h"

#include "core/remind/popup_text.h"
#include "core/remind/sqlite_handle.h"
#include "core/remind/task_store.h"
#include "core/utf16.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// The month comes last so that most calls can leave it out and mean March 2024.
MinuteStamp At(int day, int hour, int minute, int month = 3) {
  return StampOf(LocalDate{2024, month, day}, hour * 60 + minute);
}

// The year is left out, so two stamps a year apart would print alike.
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
    // The comma follows the last text too: a group of one reads "03-07 08:00 a,".
    for (const auto& e : g.entries) line += e.content.utf8_string() + ",";
    out.push_back(line);
  }
  return out;
}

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

class DueGroupsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir / "Task.dat";

  // InsertTask assigns ascending IDs, so rows of the same time keep the order of the list.
  void Add(const std::vector<TaskRecord>& rows) {
    TaskStore store(file);
    for (const auto& r : rows) ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
  }
};

}  // namespace

TEST(DueGroups, StampsAreLocalCalendarMinutes) {
  // The dates sit on edges: a leap day, a year's end, the day before 1970 and the day after 28
  // February 2100, which is no leap year. The first and the last minute of a day must both lead
  // back to it.
  for (const LocalDate d : {LocalDate{1970, 1, 1}, LocalDate{2024, 2, 29}, LocalDate{2023, 12, 31},
                            LocalDate{1969, 12, 31}, LocalDate{2100, 3, 1}}) {
    SCOPED_TRACE(d.year * 10000 + d.month * 100 + d.day);
    EXPECT_EQ(DateOfStamp(StampOf(d, 0)), d);
    EXPECT_EQ(DateOfStamp(StampOf(d, kMinutesPerDay - 1)), d);
    EXPECT_EQ(MinuteOfDay(StampOf(d, 61)), 61);
  }
  // Seconds are dropped, not rounded: 14:05:59 is still 14:05.
  std::tm tm = CalendarTime(2024, 3, 7, 14, 5, 59);
  EXPECT_EQ(StampOf(tm), At(7, 14, 5));
}

TEST(DueGroups, ScanFindsEveryGroupOfTheRangeAndTheNextOnes) {
  // "8:31" stands between two rows of 08:30, so the scan has to order by the time read and still
  // join "b" and "b2". The row for another date and the unreadable time must not show up in any
  // case.
  const std::vector<TaskRecord> rows = {
      Row("08:00", "a"),
      Row("08:30", "b"),
      Row("8:31", "odd"),
      Row("08:30", "b2"),
      Row("09:00", "c"),
      Row("10:00", "d"),
      Row("09:00", "not today", DateType::OnDate, "2024-03-08"),
      Row("xx", "junk"),
  };
  const struct {
    // first and last are minutes of the day, both included, and ahead is how many groups after
    // last are wanted too. 481..510 is 08:01 to 08:30, which leaves out 08:00 (480); one ahead
    // adds 08:31. 0..-1 is an empty range that gives just the groups ahead, and asking for two
    // after 09:01 gives the one that is left.
    int first, last, ahead;
    std::vector<std::string> groups;
  } cases[] = {
      {0,
       1439,
       0,
       {"03-07 08:00 a,", "03-07 08:30 b,b2,", "03-07 08:31 odd,", "03-07 09:00 c,", "03-07 10:00 d,"}},
      {481, 510, 0, {"03-07 08:30 b,b2,"}},
      {481, 510, 1, {"03-07 08:30 b,b2,", "03-07 08:31 odd,"}},
      {0, -1, 1, {"03-07 08:00 a,"}},
      {541, 541, 2, {"03-07 10:00 d,"}},
      {601, 1439, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " +" + std::to_string(c.ahead));
    EXPECT_EQ(Describe(ScanDueGroups(rows, {2024, 3, 7}, c.first, c.last, c.ahead)), c.groups);
  }
}

TEST_F(DueGroupsTest, ABatchHoldsTheWindowAndTheNextGroup) {
  Add({Row("00:00", "零点"), Row("08:30", "早"), Row("8:45", "odd"), Row("12:00", "午"), Row("23:59", "晚"),
       Row("13:00", "只在七号", DateType::OnDate, "2024-03-07")});
  const struct {
    const char* name;
    // from was already checked and is excluded, now is included: from 08:30 the group of 08:30 is
    // not listed again.
    MinuteStamp from, now;
    // How far the batch can answer without another load: up to the next group after now. If from
    // lies ahead of now, that group is sought after from, so a clock set back from 12:00 to 11:00
    // gets 13:00 and not 12:00 again.
    MinuteStamp through;
    std::vector<std::string> groups;
  } cases[] = {
      {"one minute on", At(7, 8, 29), At(7, 8, 30), At(7, 8, 45), {"03-07 08:30 早,", "03-07 08:45 odd,"}},
      {"nothing due, next ahead", At(7, 8, 30), At(7, 8, 31), At(7, 8, 45), {"03-07 08:45 odd,"}},
      {"a jump over several",
       At(7, 8, 0),
       At(7, 13, 0),
       At(7, 23, 59),
       {"03-07 08:30 早,", "03-07 08:45 odd,", "03-07 12:00 午,", "03-07 13:00 只在七号,",
        "03-07 23:59 晚,"}},
      {"over midnight",
       At(7, 23, 58),
       At(8, 0, 5),
       At(8, 8, 30),
       {"03-07 23:59 晚,", "03-08 00:00 零点,", "03-08 08:30 早,"}},
      {"at most a day back",
       At(1, 0, 0),
       At(8, 12, 0),
       At(8, 23, 59),
       {"03-07 13:00 只在七号,", "03-07 23:59 晚,", "03-08 00:00 零点,", "03-08 08:30 早,",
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
    // Looking back stops one day before now. From the 1st to the 8th at 12:00 the window opens at
    // 12:00 on the 7th, and since that minute is excluded the first group is 13:00.
    EXPECT_EQ(b.from, std::max(c.from, c.now - kMinutesPerDay));
    EXPECT_EQ(Text(b.through), Text(c.through));
    EXPECT_EQ(Describe(b.groups), c.groups);
  }
  // Nothing at all ahead: the batch vouches for the rest of tomorrow.
  TempDir other;
  // An absent file reads as no rows. The batch is valid all the same, which tells "nothing is due"
  // apart from a load that failed.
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
    // In SQLite's default journal mode an exclusive transaction keeps readers out too. A read
    // through TaskStore waits up to kBusyTimeoutMs for it, so this check takes a while.
    ASSERT_EQ(sqlite3_exec(db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(LoadDueBatch(file, At(7, 8, 0), At(7, 8, 30)).valid);
  }
  // The lock went with the connection at the end of the block; the same call now succeeds, so the
  // failure above came from the lock alone.
  EXPECT_TRUE(LoadDueBatch(file, At(7, 8, 0), At(7, 8, 30)).valid);
  wxString failure;
  EXPECT_FALSE(LoadDueBatch(dir / "missing/Task.dat", At(7, 8, 0), At(7, 8, 30), &failure).valid);
  EXPECT_TRUE(failure.StartsWith("Could not open database: "));
}

// The engine as the clock drives it: at each visited minute it steps, and a
// load it asks for is run at once against the real file and stepped again.
// What fires is listed per visit.
TEST_F(DueGroupsTest, EveryGroupFiresOnceWhateverTheClockDoes) {
  // The five rows are due every day, so a case that spans two days meets them on both.
  Add({Row("14:00", "A"), Row("14:03", "B"), Row("14:05", "C"), Row("15:05", "D"), Row("15:20", "E")});
  struct Visit {
    MinuteStamp now;
    std::vector<std::string> fired;  // the groups' times
    bool locked = false;             // the file cannot be read at this visit
  };
  const struct {
    const char* name;
    // Null in each case here: the engine starts without memory, and what it knows comes from the
    // visits.
    const RemindState* saved;
    MinuteStamp start;
    // Going back one minute after 14:00 has fired keeps the memory, so 14:00 stays silent the
    // second time. Going back from the 8th at 14:01 to the 7th at 13:59 is more than a day and
    // drops it, so 14:00 fires. After two days away the window opens at 14:04 on the 6th, which is
    // why that day's 14:00 and 14:03 are missing from the list.
    std::vector<Visit> visits;
    // The lock has to hold from the start: a load at 13:59 would already contain the next group,
    // 14:00, and that would fire without the file.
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
    ReminderEngine engine;
    engine.Begin(c.saved, c.start);
    // Stays false, since a load here is finished before Advance is called again.
    bool running = false;
    MinuteStamp loadFrom = 0;
    const auto step = [&](MinuteStamp now, bool locked) {
      std::vector<DueGroup> fired;
      ReminderEngine::Step s = engine.Advance(now, running);
      // After a failed load the engine may ask once more in the same minute; the limit of three
      // rounds keeps a locked visit from looping.
      for (int round = 0; s.load && round < 3; ++round) {
        // Groups handed out together with the request for a load are collected first, because s is
        // overwritten below.
        fired.insert(fired.end(), s.due.begin(), s.due.end());
        loadFrom = s.loadFrom;
        // An empty DueBatch plays the failed load, without waiting for a real lock.
        DueBatch b = locked ? DueBatch{} : LoadDueBatch(file, loadFrom, now);
        engine.Install(std::move(b));
        s = engine.Advance(now, running);
      }
      fired.insert(fired.end(), s.due.begin(), s.due.end());
      return fired;
    };
    // Makes the first load and settles what belongs to the start minute; what fires here is not
    // compared.
    step(c.start, c.startLocked);
    for (const Visit& v : c.visits) {
      SCOPED_TRACE(Text(v.now));
      std::vector<std::string> times;
      for (const DueGroup& g : step(v.now, v.locked)) times.push_back(Text(g.at));
      EXPECT_EQ(times, v.fired);
    }
  }
}

TEST_F(DueGroupsTest, ARestartCatchesUpWhatWasMissedOnceAndAFirstStartNothing) {
  Add({Row("14:00", "A"), Row("15:00", "B"), Row("16:00", "C")});
  const struct {
    const char* name;
    // False passes a null pointer to Begin, which must act like a state whose stamps are both -1:
    // nothing is caught up.
    bool hasState;
    // lastFired comes first, then lastSeen, and the later of the two is where catching up begins.
    // With 15:00 fired but 14:30 seen, only 16:00 is left. After three days off the one-day limit
    // applies: from 14:30 on the 6th. A saved time ahead of the clock yields nothing.
    RemindState saved;
    MinuteStamp now;
    std::vector<std::string> fired;
  } cases[] = {
      {"first start", false, {}, At(7, 16, 30), {}},
      {"a state file without a stamp", true, {-1, -1}, At(7, 16, 30), {}},
      {"off since 14:30", true, {At(7, 14, 0), At(7, 14, 30)}, At(7, 16, 30), {"03-07 15:00", "03-07 16:00"}},
      {"fired written, stamp lost", true, {At(7, 15, 0), At(7, 14, 30)}, At(7, 16, 30), {"03-07 16:00"}},
      {"off for three days",
       true,
       {-1, At(4, 10, 0)},
       At(7, 14, 30),
       {"03-06 15:00", "03-06 16:00", "03-07 14:00"}},
      {"started with the clock behind", true, {At(7, 16, 0), At(7, 16, 0)}, At(7, 15, 30), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReminderEngine engine;
    engine.Begin(c.hasState ? &c.saved : nullptr, c.now);
    ReminderEngine::Step s = engine.Advance(c.now, false);
    // A new engine has no batch, so its first step has to ask for one; loadFrom below is taken
    // from that request.
    ASSERT_TRUE(s.load);
    engine.Install(LoadDueBatch(file, s.loadFrom, c.now));
    std::vector<std::string> times;
    for (const DueGroup& g : engine.Advance(c.now, false).due) times.push_back(Text(g.at));
    EXPECT_EQ(times, c.fired);
    // What the state file then holds brings nothing back a second time.
    const RemindState after = ParseRemindState(FormatRemindState(engine.State()));
    // The second engine starts at the same minute from state that went through the file's text
    // form, so a stamp lost in writing or parsing would show up as a repeated group.
    ReminderEngine again;
    again.Begin(&after, c.now);
    s = again.Advance(c.now, false);
    again.Install(LoadDueBatch(file, s.loadFrom, c.now));
    EXPECT_TRUE(again.Advance(c.now, false).due.empty()) << "shown twice";
  }
}

TEST_F(DueGroupsTest, TheStateFileReadsBackAndToleratesJunk) {
  const RemindState state{At(7, 14, 0), At(7, 14, 5)};
  const std::string path = dir / "KivoRemind.state";
  ASSERT_TRUE(WriteRemindState(path, state, false));
  RemindState read;
  ASSERT_TRUE(ReadRemindState(path, read));
  EXPECT_EQ(read.lastFired, state.lastFired);
  EXPECT_EQ(read.lastSeen, state.lastSeen);
  // Stamps are written as readable local times to the minute. The search, unlike a comparison of
  // the whole file, allows other text around the two lines.
  EXPECT_NE(ReadFile(path).find("fired=2024-03-07 14:00\nseen=2024-03-07 14:05\n"), std::string::npos);
  EXPECT_FALSE(ReadRemindState(dir / "none", read));

  const struct {
    const char* text;
    // -1 stands for no stamp. A day or hour that does not exist, text after the time or an empty
    // value voids its own line. Line ends of either kind, either order of the keys and a last line
    // without an end are accepted.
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
  // Type 1 marks a program and type 0 a text. A program that still runs adds no line to the
  // pop-up, so the text beside it stays unnumbered.
  const ScheduleEntry prog{1, "\"/bin/backup\" --all"};
  const struct {
    const char* name;
    std::vector<DueGroup> groups;
    // Lateness is counted per group against this time. At 14:06 the program of 14:00 is six
    // minutes late and listed, while that of 14:01 is five minutes late and still runs. A group
    // with nothing to list gets no trailer, and numbers start again in each group.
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
  // Each of these characters is one UTF-16 unit, so the sizes below count characters.
  const wxString longText(wxS('长'), 300);
  std::vector<DueGroup> groups = {
      {At(7, 9, 0), {{0, longText}}}, {At(7, 9, 1), {{0, longText}}}, {At(7, 9, 2), {{0, "short"}}}};
  std::u16string text = BuildDueText(groups, At(7, 9, 2));
  EXPECT_LE(text.size(), kPopupTextCapacity);
  // Both long texts are cut to the same length, so an odd remainder can leave one unit unused.
  EXPECT_GE(text.size(), kPopupTextCapacity - 1);
  for (const char16_t* t : {u"(提醒时间: 09:00)", u"(提醒时间: 09:01)", u"(提醒时间: 09:02)"})
    EXPECT_NE(text.find(t), std::u16string::npos) << FromUtf16(t);
  EXPECT_EQ(text.substr(0, 3), u"长长长");
  EXPECT_NE(text.find(u"…\n(提醒时间: 09:00)"), std::u16string::npos);
  EXPECT_NE(text.find(u"…\n(提醒时间: 09:01)"), std::u16string::npos) << "long texts are cut alike";
  EXPECT_NE(text.find(u"short\n(提醒时间: 09:02)"), std::u16string::npos) << "a short text stays whole";

  // One group: cut as ever.
  groups.resize(1);
  // The 15 units at the end are the ellipsis, the line break and the 13 characters of the trailer;
  // a single group fills the capacity exactly.
  text = BuildDueText(groups, At(7, 9, 0));
  EXPECT_EQ(text.size(), kPopupTextCapacity);
  EXPECT_EQ(text.substr(text.size() - 15), u"…\n(提醒时间: 09:00)");

  // A day of groups every half hour: the trailers alone are too many, so the
  // oldest give way and the newest stay.
  std::vector<DueGroup> day;
  // m counts half hours: 47 gives 23:30. One group takes 15 units plus a line break, so 48 of them
  // need 48 * 16 - 1 = 767.
  for (int m = 0; m < 48; ++m) day.push_back({At(7, m / 2, m % 2 * 30), {{0, "x"}}});
  text = BuildDueText(day, At(7, 23, 30));
  EXPECT_LE(text.size(), kPopupTextCapacity);
  // A leading ellipsis on a line of its own marks that older groups were left out.
  EXPECT_EQ(text.substr(0, 2), u"…\n");
  EXPECT_EQ(text.substr(text.size() - 15), u"x\n(提醒时间: 23:30)");
}

TEST(Snooze, TheRowBringsTheTextBackMinutesLater) {
  const struct {
    const char* name;
    // The text as the pop-up showed it. Its last trailer is cut off, since the new pop-up adds its
    // own; earlier ones stay, as they tell when those texts were due.
    wxString text;
    // The new time counts from here and not from the trailer: 14:00:40 plus 5 minutes gives 14:05
    // with the seconds dropped, and 23:45 on 31 December plus 30 gives 00:15 in the next year.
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
    // A row bound to one date comes back once; a repeating rule would bring the snoozed text back
    // again and again.
    EXPECT_EQ(r.dateType, static_cast<int>(DateType::OnDate));
    EXPECT_EQ(r.taskDate, c.date);
    EXPECT_EQ(r.taskTime, c.time);
    EXPECT_EQ(r.taskType, 0);
    EXPECT_EQ(r.taskContent, c.content);
    // As a reminder it is due on that day and no other.
    LocalDate day;
    // Parsing the expected date, not the row's, keeps the check below independent of what
    // SnoozeRow wrote.
    ASSERT_TRUE(ParseTaskDate(c.date, day.year, day.month, day.day));
    EXPECT_TRUE(IsDueOn(r, day));
    EXPECT_FALSE(IsDueOn(r, day.NextDay()));
  }
}
