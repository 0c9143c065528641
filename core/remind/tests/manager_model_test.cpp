/*
 * Tests when a task row fires next and how the manager's list shows the rows of a task file.
 * NextDueAfter is compared with written results and with a plain search day by day that uses
 * DueMinuteOn. The ManagerModel tests load a small file with a gap in its ids, then sort, search
 * and remove, and check which ids appear and under which numbers. Load comes first in each of them
 * and takes the present minute as an argument, so the results do not depend on the day the tests
 * run.
 */
#include "core/remind/manager_model.h"

#include "core/remind/task_store.h"
#include "core/remind/tests/task_rows.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

MinuteStamp At(int year, int month, int day, int hour, int minute) {
  return StampOf(LocalDate{year, month, day}, hour * 60 + minute);
}

// The next firing found day by day with the clock's own rule.
MinuteStamp SlowNextDue(const TaskRecord& row, MinuteStamp after) {
  LocalDate day = DateOfStamp(after);
  for (int i = 0; i < 9 * 366; ++i, day = day.NextDay()) {
    const int minute = DueMinuteOn(row, day);
    if (minute >= 0 && StampOf(day, minute) > after) return StampOf(day, minute);
  }
  return -1;
}

// One value of each row shown, in order.
std::vector<int> Each(const ManagerModel& m, int (ManagerModel::*value)(size_t) const) {
  std::vector<int> out;
  // The inner parentheses are needed, since a call binds tighter than .* does.
  for (size_t i = 0; i < m.Size(); ++i) out.push_back((m.*value)(i));
  return out;
}
std::vector<int> Ids(const ManagerModel& m) {
  return Each(m, &ManagerModel::IdAt);
}
std::vector<int> Numbers(const ManagerModel& m) {
  return Each(m, &ManagerModel::NumberAt);
}

}  // namespace

TEST(ManagerModelTest, TheNextTimeIsTheFirstMinuteTheClockFiresAfterNow) {
  // A weekly rule keeps its days as decimal digits, from Monday in the tens to Saturday in the
  // millions, so 100010 is Monday and Friday. Every 10 days from 2028-02-01 gives the 11th, the
  // 21st and, as that February has 29 days, March 2. A yearly row uses only the month and day of
  // its date; for February 29 after 2097 the answer is 2104, as 2100 is no leap year.
  const struct {
    const char* name;
    TaskRecord row;
    MinuteStamp after;
    const char* next;  // "" never
  } rows[] = {
      {"one day, later today", Row(DateType::OnDate, "2027-01-05", 0, "09:00"), At(2027, 1, 5, 8, 59),
       "2027-01-05 09:00"},
      {"one day, its minute now", Row(DateType::OnDate, "2027-01-05", 0, "09:00"), At(2027, 1, 5, 9, 0), ""},
      {"one day, unpadded", Row(DateType::OnDate, "2027-1-5", 0, "9:05"), At(2026, 12, 31, 23, 0),
       "2027-01-05 09:05"},
      {"one day, not a date", Row(DateType::OnDate, "2027-02-29", 0, "09:00"), At(2027, 1, 1, 0, 0), ""},
      {"daily, past today's minute", Row(DateType::EveryNDays, "", 1, "08:00"), At(2026, 12, 31, 8, 0),
       "2027-01-01 08:00"},
      {"every 10 days from a later start", Row(DateType::EveryNDays, "2027-03-01", 10, "08:00"),
       At(2027, 1, 1, 0, 0), "2027-03-01 08:00"},
      {"every 10 days across February", Row(DateType::EveryNDays, "2028-02-01", 10, "08:00"),
       At(2028, 2, 21, 9, 0), "2028-03-02 08:00"},
      {"every 0 days", Row(DateType::EveryNDays, "2027-01-01", 0, "08:00"), At(2027, 1, 1, 0, 0), ""},
      {"weekly Monday and Friday", Row(DateType::Weekly, "", 100010, "07:30"), At(2027, 1, 2, 12, 0),
       "2027-01-04 07:30"},
      {"weekly, nothing ticked", Row(DateType::Weekly, "", 0, "07:30"), At(2027, 1, 2, 12, 0), ""},
      {"monthly 31st skips the short months", Row(DateType::Monthly, "", 31, "10:00"), At(2027, 3, 31, 11, 0),
       "2027-05-31 10:00"},
      {"monthly 30th over February", Row(DateType::Monthly, "", 30, "10:00"), At(2027, 1, 31, 0, 0),
       "2027-03-30 10:00"},
      {"monthly 32nd", Row(DateType::Monthly, "", 32, "10:00"), At(2027, 1, 1, 0, 0), ""},
      {"yearly over the year's end", Row(DateType::Yearly, "2009-1-1", 0, "00:00"), At(2027, 12, 31, 23, 59),
       "2028-01-01 00:00"},
      {"yearly February 29", Row(DateType::Yearly, "2024-2-29", 0, "12:00"), At(2097, 3, 1, 0, 0),
       "2104-02-29 12:00"},
      {"a time that does not read", Row(DateType::EveryNDays, "", 1, "24:00"), At(2027, 1, 1, 0, 0), ""},
      {"a rule it does not know", Row(static_cast<DateType>(9), "2027-01-05", 1, "09:00"),
       At(2027, 1, 1, 0, 0), ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const MinuteStamp next = NextDueAfter(RuleFieldsOf(r.row), r.after);
    EXPECT_EQ(FormatStamp(next), wxString::FromUTF8(r.next));
    // Checks the written expectation as well: if the two rules ever part, this tells which of them
    // moved.
    EXPECT_EQ(next, SlowNextDue(r.row, r.after));
  }
}

TEST(ManagerModelTest, TheNextTimeAgreesWithTheClocksRuleOverManyRowsAndMinutes) {
  // Every rule with its odd values, from minutes around month, year and
  // leap-day ends.
  std::vector<TaskRecord> rows;
  // Each time adds 27 rows, so 81 rows meet six starting minutes in 486 comparisons.
  for (const char* time : {"00:00", "12:30", "23:59"}) {
    for (const char* date : {"2027-01-31", "2028-02-29", "2027-12-31", "2029-3-1"})
      rows.push_back(Row(DateType::OnDate, date, 0, time));
    for (int every : {1, 2, 7, 30, 365})
      for (const char* date : {"2027-01-31", "2028-02-29"})
        rows.push_back(Row(DateType::EveryNDays, date, every, time));
    for (int mask : {1, 1000000, 1010101, 111110}) rows.push_back(Row(DateType::Weekly, "", mask, time));
    for (int day : {1, 28, 29, 30, 31}) rows.push_back(Row(DateType::Monthly, "", day, time));
    for (const char* date : {"2000-2-29", "2027-12-31", "2027-1-1", "2027-6-15"})
      rows.push_back(Row(DateType::Yearly, date, 0, time));
  }
  // Some of these fall exactly on a row's own minute, such as 2027-12-31 12:30. There the answer
  // must be the next firing, not the present one.
  const MinuteStamp afters[] = {At(2027, 1, 31, 0, 0),   At(2027, 1, 31, 23, 59), At(2027, 12, 31, 12, 30),
                                At(2028, 2, 28, 23, 59), At(2028, 2, 29, 0, 0),   At(2029, 2, 28, 12, 0)};
  for (const TaskRecord& row : rows)
    for (MinuteStamp after : afters) {
      SCOPED_TRACE(row.taskDate + " " + row.taskTime +
                   wxString::Format(" rule %d every %d at ", row.dateType, row.every) + FormatStamp(after));
      // Compared as text, so a failure shows two dates and not two minute counts.
      EXPECT_EQ(FormatStamp(NextDueAfter(RuleFieldsOf(row), after)), FormatStamp(SlowNextDue(row, after)));
    }
}

class ManagerModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskStore store(file);
    const TaskRecord rows[] = {
        Row(DateType::OnDate, "2027-01-05", 0, "09:00", "牙医 Dentist"),
        Row(DateType::EveryNDays, "2027-01-01", 1, "08:00", "每天 50% off_sale"),
        Row(DateType::OnDate, "2026-12-01", 0, "09:00", "gone"),
        Row(DateType::Yearly, "2000-1-3", 0, "07:00", "birthday"),
        Row(DateType::Weekly, "", 1000000, "10:00", "dentist again"),
    };
    for (const TaskRecord& r : rows) ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
    // Leaves the ids 1, 2, 4 and 5. With the gap, a mix-up of id, number and position shows in the
    // tests.
    ASSERT_TRUE(store.DeleteTask(3));
  }
  TempDir dir;
  std::string file = dir / "Task.dat";
  // Saturday 2027-01-02 12:00.
  MinuteStamp now = At(2027, 1, 2, 12, 0);
};

TEST_F(ManagerModelFileTest, ListsInIdOrderAndSortsByTheNextTime) {
  ManagerModel m(file);
  ASSERT_TRUE(m.Load(now));
  EXPECT_EQ(Ids(m), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(Numbers(m), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(m.RecordAt(0).row.taskContent, wxString::FromUTF8("牙医 Dentist"));
  EXPECT_EQ(m.RecordAt(3).row.taskTime, "10:00");

  m.SetOrder(ManagerModel::Order::NextDue);
  // Sat 02 12:00: daily 03 08:00, yearly 03 07:00, weekly (Saturday) 09
  // 10:00, one-time 05 09:00.
  EXPECT_EQ(Ids(m), (std::vector<int>{4, 2, 1, 5}));
  EXPECT_EQ(Numbers(m), (std::vector<int>{3, 2, 1, 4}));
  std::vector<wxString> next;
  for (size_t i = 0; i < m.Size(); ++i) next.push_back(FormatStamp(m.NextAt(i)));
  EXPECT_EQ(next, (std::vector<wxString>{"2027-01-03 07:00", "2027-01-03 08:00", "2027-01-05 09:00",
                                         "2027-01-09 10:00"}));
  EXPECT_EQ(m.RecordAt(0).row.taskContent, "birthday");

  // Past the one-time row's minute it never comes again: last.
  ASSERT_TRUE(m.Load(At(2027, 1, 5, 9, 0)));
  EXPECT_EQ(Ids(m), (std::vector<int>{2, 5, 4, 1}));
  EXPECT_EQ(m.NextAt(3), -1);
  EXPECT_EQ(m.IndexOf(5), 1);
  EXPECT_EQ(m.IndexOf(3), -1);
}

TEST_F(ManagerModelFileTest, SearchFindsTheTextInEitherCaseAndTakesWildcardsAsThemselves) {
  ManagerModel m(file);
  ASSERT_TRUE(m.Load(now));
  // As SQL wildcards, "%" and "_" would match all the rows, and "e_t" would match the "ent" of
  // dentist. Taken literally, they find the one row that contains the sign, or nothing. An empty
  // text brings back the whole list.
  const struct {
    const char* text;
    std::vector<int> ids;
  } rows[] = {
      {"dentist", {1, 5}}, {"DENT", {1, 5}}, {"牙医", {1}}, {"50%", {2}},
      {"%", {2}},          {"_", {2}},       {"e_t", {}},   {"", {1, 2, 4, 5}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    ASSERT_TRUE(m.Search(wxString::FromUTF8(r.text)));
    EXPECT_EQ(Ids(m), r.ids);
  }
  // The search stays through a sort and a reload.
  ASSERT_TRUE(m.Search("dentist"));
  m.SetOrder(ManagerModel::Order::NextDue);
  EXPECT_EQ(Ids(m), (std::vector<int>{1, 5}));
  ASSERT_TRUE(m.Load(now));
  EXPECT_EQ(Ids(m), (std::vector<int>{1, 5}));
  EXPECT_EQ(m.SearchText(), "dentist");
}

TEST_F(ManagerModelFileTest, ARemovedRowStaysOutAndTheOthersKeepTheirNumbers) {
  ManagerModel m(file);
  ASSERT_TRUE(m.Load(now));
  // The argument is a position, not an id: position 1 is the row with id 2. Only the list changes,
  // and the row is back after the next load.
  m.Remove(1);
  EXPECT_EQ(Ids(m), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(Numbers(m), (std::vector<int>{1, 3, 4}));
  m.SetOrder(ManagerModel::Order::NextDue);
  // Sorting and searching work on the list without the removed row; neither may bring it back.
  ASSERT_TRUE(m.Search(""));
  EXPECT_EQ(Ids(m), (std::vector<int>{4, 1, 5}));
  // A row deleted from the file behind the list's back reads as empty.
  ASSERT_TRUE(TaskStore(file).DeleteTask(5));
  // The list still knows the id, but the content is looked up in the file when asked for, so the
  // deleted row comes back blank under its id.
  EXPECT_EQ(m.RecordAt(2).row.id, 5);
  EXPECT_EQ(m.RecordAt(2).row.taskContent, "");
  // Read again, the numbers are given afresh.
  ASSERT_TRUE(m.Load(now));
  m.SetOrder(ManagerModel::Order::ById);
  EXPECT_EQ(Ids(m), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Numbers(m), (std::vector<int>{1, 2, 3}));
}

TEST(ManagerModelFailureTest, AnAbsentFileIsEmptyAndABrokenOneFails) {
  TempDir dir;
  ManagerModel absent(dir / "Task.dat");
  EXPECT_TRUE(absent.Load(0));
  EXPECT_EQ(absent.Size(), 0u);
  // Loading must not leave a new file behind, although SQLite by default creates one when it opens
  // a path that does not exist.
  EXPECT_FALSE(FileExists(dir / "Task.dat"));

  // Long enough for a database page, but without the header SQLite expects, so the load has to
  // fail and not pass for an empty list.
  WriteFile(dir / "Broken.dat", std::string(4096, 'x'));
  ManagerModel broken(dir / "Broken.dat");
  EXPECT_FALSE(broken.Load(0));
  EXPECT_EQ(broken.Size(), 0u);

  // With the folder missing, the failure comes from opening the database, and OpenFailure keeps
  // the message for it.
  ManagerModel folder(dir / "missing-folder/Task.dat");
  EXPECT_FALSE(folder.Load(0));
  EXPECT_TRUE(folder.OpenFailure().StartsWith("Could not open database: ")) << folder.OpenFailure();
}
