/*
 * Checks the path between the reminder dialog's inputs and the stored row in both directions. A
 * form starts from the clock or a chosen day, is changed, and is built into a row or refused with
 * a problem; a stored row is loaded into another form and built again, and the two rows must
 * agree. Around this stand the column texts, the time boxes, the question about past one-time
 * reminders and the lunar months. The page number selects which inputs count, and later pages need
 * rule extras beside the row.
 */
#include "core/remind/reminder_form.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace kivo;

namespace {

// The rule is a plain int so that numbers without a known rule can be passed; cases about the time
// replace the fixed 08:05 afterwards.
TaskRecord Row(int dateType, const wxString& date, int every, int taskType = 0,
               const wxString& content = "x") {
  TaskRecord r;
  r.dateType = dateType;
  r.taskDate = date;
  r.taskTime = "08:05";
  r.every = every;
  r.taskType = taskType;
  r.taskContent = content;
  return r;
}

// The month is as on the calendar: 1 is January, unlike tm_mon.
std::tm At(int year, int month, int day, int hour, int minute) {
  return kivo::test::CalendarTime(year, month, day, hour, minute);
}

// A new text reminder made at that time, then changed by change.
template <typename Change>
ReminderForm FormWith(const std::tm& day, Change change) {
  // The message is set before the change runs, so a change can clear it; without it a text
  // reminder would be refused as empty. Made at 08:04, a form starts at 09:00.
  ReminderForm f = NewReminderForm(day);
  f.message = "it's time";
  change(f);
  return f;
}

}  // namespace

// The mask is read by decimal digits with Sunday at the units: 11 is Sunday and Monday, and 2030
// has a 3 for Monday and a 2 for Wednesday. Zero gives the prefix without a day.
TEST(WeekdayTextTest, NamesSetDigitsSundayFirst) {
  const struct {
    int mask;
    const wchar_t* text;
  } rows[] = {
      {0, L"每星期"},
      {1, L"每星期日"},
      {11, L"每星期日、一"},
      {1000001, L"每星期日、六"},
      {kWorkdayMask, L"每星期一、二、三、四、五"},
      {1111111, L"每星期日、一、二、三、四、五、六"},
      {100, L"每星期二"},
      // Any non-zero digit counts, and digits above Saturday are not names.
      {2030, L"每星期一、三"},
      {11000000, L"每星期六"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mask);
    EXPECT_EQ(WeekdayText(r.mask), wxString(r.text));
  }
}

// An interval of 1 reads as daily, without a number. Yearly texts come from the month and day of
// the date, padded or not, and leave out the year. Rule 7 gives an empty date column here, and
// task type 5 an empty content column.
TEST(RowTextTest, DateRuleAndContentColumns) {
  const struct {
    TaskRecord row;
    const wchar_t* date;
    const wchar_t* content;
  } rows[] = {
      {Row(0, "2024-03-07", 0), L"2024-03-07", L"x"},
      {Row(1, "2024-03-07", 1), L"每天", L"x"},
      {Row(1, "2024-03-07", 7), L"每7天", L"x"},
      {Row(2, "2024-03-07", 11), L"每星期日、一", L"x"},
      {Row(3, "2024-03-07", 31), L"每月31号", L"x"},
      {Row(4, "2009-3-7", 0), L"每年3月7日", L"x"},
      {Row(4, "2009-03-07", 0), L"每年3月7日", L"x"},
      {Row(7, "2009-3-7", 0), L"", L"x"},
      {Row(0, "2024-03-07", 0, 1, "\"/usr/bin/xterm\" -e top"), L"2024-03-07",
       L"运行\"/usr/bin/xterm\" -e top"},
      {Row(0, "2024-03-07", 0, 0, "it's\nlate"), L"2024-03-07", L"it's\nlate"},
      {Row(0, "2024-03-07", 0, 5, "x"), L"2024-03-07", L""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row.taskDate + " " + r.row.taskContent);
    EXPECT_EQ(DateRuleText(r.row), wxString(r.date));
    EXPECT_EQ(ContentText(r.row), wxString(r.content));
  }
}

// The hour wraps at 24 and the minute at 60, without carrying into the other box. Up is a
// remainder: 99 + 1 is 100, and 100 % 60 is 40. A remainder keeps its sign, so -5 goes to -4. The
// largest int must be widened before adding: 2147483648 % 24 is 8.
TEST(StepTimeBoxTest, WrapsEachBoxOnItsOwn) {
  const struct {
    TimeBox box;
    int value;
    bool up;
    int result;
  } rows[] = {
      {TimeBox::Hour, 0, true, 1},
      {TimeBox::Hour, 22, true, 23},
      {TimeBox::Hour, 23, true, 0},
      {TimeBox::Hour, 0, false, 23},
      {TimeBox::Hour, 5, false, 4},
      {TimeBox::Minute, 59, true, 0},
      {TimeBox::Minute, 0, false, 59},
      {TimeBox::Minute, 30, true, 31},
      {TimeBox::Minute, 23, true, 24},
      // Typed values out of range come back into it: above by the modulo,
      // below at the top.
      {TimeBox::Hour, 30, true, 7},
      {TimeBox::Minute, 99, true, 40},
      {TimeBox::Hour, -5, false, 23},
      {TimeBox::Hour, -5, true, -4},
      {TimeBox::Hour, 2147483647, true, 8},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(r.box) << " " << r.value << (r.up ? " up" : " down"));
    EXPECT_EQ(StepTimeBox(r.box, r.value, r.up), r.result);
  }
}

// Reading stops at the first character that does not continue the number, so 1.5 gives 1; leading
// blanks and a sign are accepted, and a text that does not begin with a number gives 0.
TEST(TimeBoxValueTest, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    int value;
  } rows[] = {{"", 0}, {"7", 7}, {"07", 7}, {"+5", 5}, {"-3", -3}, {"1.5", 1}, {"e1", 0}, {" 9", 9}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(TimeBoxValue(r.text), r.value);
  }
}

// Next means later than now: 10:00 gives 11 and not 10. From 23:00 on the hour is 0 and the day
// moves on, across the month or year if need be. Hour and minute are unpadded text.
TEST(NewReminderFormTest, StartsAtTheNextWholeHourTodayOrTomorrow) {
  const struct {
    std::tm now;
    const char* hour;
    int year, month, day;
  } rows[] = {{At(2024, 1, 31, 17, 59), "18", 2024, 1, 31},
              {At(2024, 1, 31, 10, 0), "11", 2024, 1, 31},
              {At(2024, 1, 31, 0, 0), "1", 2024, 1, 31},
              {At(2024, 1, 31, 23, 15), "0", 2024, 2, 1},
              {At(2024, 12, 31, 23, 0), "0", 2025, 1, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.now.tm_mon + 1) + "-" + std::to_string(r.now.tm_mday) + " " +
                 std::to_string(r.now.tm_hour) + ":" + std::to_string(r.now.tm_min));
    const ReminderForm f = NewReminderForm(r.now);
    EXPECT_EQ(f.hour, r.hour);
    EXPECT_EQ(f.minute, "0");
    EXPECT_EQ(f.page, 0);
    EXPECT_EQ(std::tie(f.year, f.month, f.day), std::tie(r.year, r.month, r.day));
    // The pages keep separate date inputs, and those checked here start from the same day, so
    // choosing another page does not bring up another date.
    EXPECT_EQ(f.startDay, r.day);
    EXPECT_EQ(f.monthDay, r.day);
    EXPECT_EQ(f.yearMonth, r.month);
    EXPECT_EQ(f.yearDay, r.day);
    EXPECT_EQ(f.taskType, 0);
    // Saved as it stands, it comes.
    TaskRecord row;
    ReminderForm filled = f;
    filled.message = "x";
    ASSERT_EQ(BuildTaskRecord(filled, row), FormProblem::None);
    EXPECT_FALSE(IsPastOneTime(row, r.now));
  }
}

// The date is compared before the time: 20:00 yesterday is past, 08:00 tomorrow is not. The
// current minute already counts as past, so 17:59 at 17:59 gives true. The repeating rules give
// false even with an old date, since they come again.
TEST(PastOneTimeTest, OnlyAOneTimeReminderWhoseMinuteHasBegunIsAskedAbout) {
  const std::tm now = At(2024, 3, 7, 17, 59);
  const auto row = [](DateType rule, const char* date, const char* time) {
    TaskRecord r;
    r.dateType = static_cast<int>(rule);
    r.taskDate = date;
    r.taskTime = time;
    return r;
  };
  const struct {
    const char* name;
    TaskRecord row;
    bool past;
  } rows[] = {
      {"an hour ago", row(DateType::OnDate, "2024-03-07", "17:00"), true},
      {"this very minute", row(DateType::OnDate, "2024-03-07", "17:59"), true},
      {"yesterday, later in the day", row(DateType::OnDate, "2024-03-06", "20:00"), true},
      {"the next minute", row(DateType::OnDate, "2024-03-07", "18:00"), false},
      {"tomorrow, earlier in the day", row(DateType::OnDate, "2024-03-08", "08:00"), false},
      {"every day", row(DateType::EveryNDays, "2024-03-07", "17:00"), false},
      {"yearly, of a past year", row(DateType::Yearly, "2009-3-7", "17:00"), false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(IsPastOneTime(r.row, now), r.past);
  }
  EXPECT_EQ(PastOneTimeQuestion(), wxS("这个一次性提醒的时间已经过去，它不会再提醒。仍然保存吗？"));
}

TEST(NewReminderFormTest, AChosenDayTakesTodaysPlaceOnEveryPage) {
  // Chosen in the calendar: the time is still the clock's next whole hour.
  ReminderForm f = NewReminderForm(At(2024, 1, 31, 22, 59), LocalDate{2025, 2, 28});
  EXPECT_EQ(f.hour, "23");
  EXPECT_EQ(f.minute, "0");
  EXPECT_EQ(std::tie(f.year, f.month, f.day), std::make_tuple(2025, 2, 28));
  EXPECT_EQ(std::tie(f.startYear, f.startMonth, f.startDay), std::make_tuple(2025, 2, 28));
  EXPECT_EQ(f.monthDay, 28);
  EXPECT_EQ(std::tie(f.yearMonth, f.yearDay), std::make_tuple(2, 28));
  f.message = "x";
  TaskRecord row;
  ASSERT_EQ(BuildTaskRecord(f, row), FormProblem::None);
  EXPECT_EQ(row.taskDate, "2025-02-28");
  EXPECT_EQ(row.taskTime, "23:00");
}

// Rule and page share their number from 0 to 4. Dates are padded except for the yearly rule, which
// writes 2009-2-9. Weekdays add up as powers of ten: boxes 1 to 5 give 111110. A program is put in
// quotation marks, which keeps a path with a blank together, and its arguments follow after a
// space.
TEST(BuildTaskRecordTest, SavesTheRowOfEachPage) {
  const std::tm day = At(2009, 3, 7, 8, 4);
  const auto with = [&](auto change) { return FormWith(day, change); };
  const ReminderForm base = with([](ReminderForm&) {});
  const struct {
    const char* name;
    ReminderForm form;
    int dateType;
    const char* date;
    const char* time;
    int every;
    int taskType;
    wxString content;
  } rows[] = {
      {"on date", base, 0, "2009-03-07", "09:00", 0, 0, "it's time"},
      {"every 3 days",
       with([](ReminderForm& f) { f.page = 1, f.startMonth = 12, f.startDay = 1, f.everyDays = 3; }), 1,
       "2009-12-01", "09:00", 3, 0, "it's time"},
      {"workdays", with([](ReminderForm& f) {
         f.page = 2;
         for (int d = 1; d <= 5; ++d) f.weekdays[d] = true;
       }),
       2, "2009-03-07", "09:00", 111110, 0, "it's time"},
      {"weekend", with([](ReminderForm& f) { f.page = 2, f.weekdays[0] = f.weekdays[6] = true; }), 2,
       "2009-03-07", "09:00", 1000001, 0, "it's time"},
      {"monthly", with([](ReminderForm& f) { f.page = 3, f.monthDay = 31; }), 3, "2009-03-07", "09:00", 31, 0,
       "it's time"},
      {"yearly", with([](ReminderForm& f) { f.page = 4, f.yearMonth = 2, f.yearDay = 9; }), 4, "2009-2-9",
       "09:00", 0, 0, "it's time"},
      {"program with arguments",
       with([](ReminderForm& f) { f.taskType = 1, f.program = "/usr/bin/xterm", f.arguments = "-e top"; }), 0,
       "2009-03-07", "09:00", 0, 1, "\"/usr/bin/xterm\" -e top"},
      {"program alone", with([](ReminderForm& f) { f.taskType = 1, f.program = "/opt/my app/run"; }), 0,
       "2009-03-07", "09:00", 0, 1, "\"/opt/my app/run\""},
      {"arguments' trailing blanks go",
       with([](ReminderForm& f) { f.taskType = 1, f.program = "/bin/echo", f.arguments = "'a b'  \n"; }), 0,
       "2009-03-07", "09:00", 0, 1, "\"/bin/echo\" 'a b'"},
      {"message kept as typed", with([](ReminderForm& f) { f.message = " line 1\nline 2 "; }), 0,
       "2009-03-07", "09:00", 0, 0, " line 1\nline 2 "},
      {"time padded", with([](ReminderForm& f) { f.hour = "+7", f.minute = "0"; }), 0, "2009-03-07", "07:00",
       0, 0, "it's time"},
      {"edges of the day", with([](ReminderForm& f) { f.hour = "23", f.minute = "59"; }), 0, "2009-03-07",
       "23:59", 0, 0, "it's time"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TaskRecord row;
    // The row comes in with an id to show that building resets it to 0; a caller that edits a
    // stored row has to keep the id itself.
    row.id = 42;
    ASSERT_EQ(BuildTaskRecord(r.form, row), FormProblem::None);
    EXPECT_EQ(row.id, 0);
    EXPECT_EQ(row.dateType, r.dateType);
    EXPECT_EQ(row.taskDate, r.date);
    EXPECT_EQ(row.taskTime, r.time);
    EXPECT_EQ(row.every, r.every);
    EXPECT_EQ(row.taskType, r.taskType);
    EXPECT_EQ(row.taskContent, r.content);
  }
}

// Where a form has two mistakes, the earlier one in the dialog is reported: an empty message
// before hour 25, a missing weekday before minute 60, hour 24 before minute 60. For a program the
// program box is examined, and a message does not make up for it. -0.5e reads as 0 and passes.
TEST(BuildTaskRecordTest, RefusesInTheOrderTheUserReadsTheDialog) {
  const std::tm day = At(2009, 3, 7, 8, 4);
  const auto with = [&](auto change) { return FormWith(day, change); };
  const struct {
    const char* name;
    ReminderForm form;
    FormProblem problem;
    const wchar_t* text;
  } rows[] = {
      {"empty message", with([](ReminderForm& f) { f.message.clear(), f.hour = "25"; }),
       FormProblem::EmptyMessage, L"请输入提醒的内容。"},
      {"empty program though a message is there",
       with([](ReminderForm& f) { f.taskType = 1, f.arguments = "-x"; }), FormProblem::EmptyProgram,
       L"请选择所要运行的程序。"},
      {"no weekday", with([](ReminderForm& f) { f.page = 2, f.minute = "60"; }), FormProblem::NoWeekday,
       L"请选择星期，否则无法提醒喔。"},
      {"hour 24", with([](ReminderForm& f) { f.hour = "24", f.minute = "60"; }), FormProblem::HourOutOfRange,
       L"小时应在0到23之间。"},
      {"negative hour", with([](ReminderForm& f) { f.hour = "-1"; }), FormProblem::HourOutOfRange,
       L"小时应在0到23之间。"},
      {"minute 60", with([](ReminderForm& f) { f.minute = "60"; }), FormProblem::MinuteOutOfRange,
       L"分钟应在0到59之间。"},
      {"minus zero is 0", with([](ReminderForm& f) { f.minute = "-0.5e"; }), FormProblem::None, L""},
      {"minute -1", with([](ReminderForm& f) { f.minute = "-1"; }), FormProblem::MinuteOutOfRange,
       L"分钟应在0到59之间。"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TaskRecord row;
    row.taskContent = "untouched";
    EXPECT_EQ(BuildTaskRecord(r.form, row), r.problem);
    EXPECT_EQ(FormProblemText(r.problem), wxString(r.text));
    // A refusal must leave the caller's row as it was, so the marker set above has to survive.
    if (r.problem != FormProblem::None) {
      EXPECT_EQ(row.taskContent, "untouched");
    }
  }
}

TEST(LoadReminderFormTest, AStoredRowLoadsBackIntoTheSameInputs) {
  const std::tm day = At(2024, 5, 20, 8, 4);
  const auto with = [&](auto change) { return FormWith(day, change); };
  const ReminderForm forms[] = {
      with([](ReminderForm& f) { f.message = "hello 'you'"; }),
      with([](ReminderForm& f) {
        f.page = 1, f.startYear = 2023, f.everyDays = 365, f.hour = "0", f.minute = "0";
      }),
      with([](ReminderForm& f) { f.page = 2, f.weekdays[0] = f.weekdays[3] = f.weekdays[6] = true; }),
      with([](ReminderForm& f) { f.page = 3, f.monthDay = 15; }),
      with([](ReminderForm& f) { f.page = 4, f.yearMonth = 12, f.yearDay = 31; }),
      with([](ReminderForm& f) {
        f.taskType = 1, f.program = "/usr/bin/xmessage", f.arguments = "-center \"a b\"";
      }),
      with([](ReminderForm& f) { f.taskType = 1, f.program = "/usr/bin/xclock"; }),
  };
  for (const ReminderForm& saved : forms) {
    SCOPED_TRACE(::testing::Message() << "page " << saved.page << " type " << saved.taskType);
    TaskRecord row;
    ASSERT_EQ(BuildTaskRecord(saved, row), FormProblem::None);
    // Loaded into a form of another day, as the editor does.
    ReminderForm loaded = NewReminderForm(At(2030, 1, 2, 17, 40));
    // The target starts at 18:00 on 2 January 2030, which none of the saved forms has, so a date
    // or hour that loading leaves out shows up.
    LoadReminderForm(row, loaded);
    // Compared by number: the row stores 09:00, and loading gives 9 without the zero.
    EXPECT_EQ(loaded.hour, wxString::Format("%d", TimeBoxValue(saved.hour)));
    EXPECT_EQ(loaded.minute, wxString::Format("%d", TimeBoxValue(saved.minute)));
    EXPECT_EQ(loaded.page, saved.page);
    EXPECT_EQ(loaded.taskType, saved.taskType);
    switch (saved.page) {
      case 0:
        EXPECT_EQ(std::tie(loaded.year, loaded.month, loaded.day),
                  std::tie(saved.year, saved.month, saved.day));
        break;
      case 1:
        EXPECT_EQ(std::tie(loaded.startYear, loaded.startMonth, loaded.startDay, loaded.everyDays),
                  std::tie(saved.startYear, saved.startMonth, saved.startDay, saved.everyDays));
        break;
      case 2:
        for (int d = 0; d < 7; ++d) EXPECT_EQ(loaded.weekdays[d], saved.weekdays[d]) << d;
        break;
      case 3:
        EXPECT_EQ(loaded.monthDay, saved.monthDay);
        break;
      case 4:
        EXPECT_EQ(std::tie(loaded.yearMonth, loaded.yearDay), std::tie(saved.yearMonth, saved.yearDay));
        break;
    }
    if (saved.taskType == 0) {
      EXPECT_EQ(loaded.message, saved.message);
    } else {
      EXPECT_EQ(loaded.program, saved.program);
      EXPECT_EQ(loaded.arguments, saved.arguments);
    }
    // Saved again unchanged, the row is the same, its unshown date too.
    TaskRecord again;
    // A weekly or monthly page shows no date, but its row has one: 2024-05-20 here. The loaded
    // form has to carry it along, or building again would write the date of 2030.
    ASSERT_EQ(BuildTaskRecord(loaded, again), FormProblem::None);
    EXPECT_EQ(again.taskDate, row.taskDate);
    EXPECT_EQ(again.taskTime, row.taskTime);
    EXPECT_EQ(again.every, row.every);
  }
}

// Loading replaces what it can read and leaves the rest of the form as it was: 7:3 is a readable
// time though unpadded, while 2023-02-30 is no date.
TEST(LoadReminderFormTest, RowsNotWrittenByTheEditorKeepWhatCannotBeShown) {
  ReminderForm form = NewReminderForm(At(2024, 5, 20, 8, 4));
  TaskRecord row = Row(0, "2023-02-30", 0, 0, "m");
  row.taskTime = "7:3";
  LoadReminderForm(row, form);
  EXPECT_EQ(form.hour, "7");
  EXPECT_EQ(form.minute, "3");
  // No picker can show February 30: the day stays today.
  EXPECT_EQ(std::tie(form.year, form.month, form.day), std::make_tuple(2024, 5, 20));

  // Neither the rule nor the time can be read, so the page and the 09:00 of a form made at 08:04
  // stay. The 5 in Every is not taken for a day of the month, which remains 20.
  ReminderForm other = NewReminderForm(At(2024, 5, 20, 8, 4));
  TaskRecord unknown = Row(9, "2001-1-1", 5, 0, "m");
  unknown.taskTime = "nonsense";
  LoadReminderForm(unknown, other);
  EXPECT_EQ(other.page, 0);
  EXPECT_EQ(other.hour, "9");
  EXPECT_EQ(other.minute, "0");
  EXPECT_EQ(other.monthDay, 20);
}

// The lunar month chooser lists a year's leap month after its ordinary twin
// (2023 has 闰二月, 2025 闰六月, 2024 none).
TEST(LunarMonthChooserTest, ListsTheYearsLeapMonthAfterItsTwin) {
  const auto names = [](int year) {
    std::vector<std::string> out;
    for (const LunarMonthChoice& c : LunarMonthsOf(year)) out.push_back(c.name.utf8_string());
    return out;
  };
  EXPECT_EQ(names(2024), (std::vector<std::string>{"正月", "二月", "三月", "四月", "五月", "六月", "七月",
                                                   "八月", "九月", "十月", "冬月", "腊月"}));
  const auto with2023 = names(2023);
  ASSERT_EQ(with2023.size(), 13u);
  EXPECT_EQ(with2023[1], "二月");
  EXPECT_EQ(with2023[2], "闰二月");
  EXPECT_EQ(names(2025)[6], "闰六月");
  // In a year without a leap month index 6 is the seventh month; here it has month 6 and the leap
  // flag, so both must be read from the choice and not from its position.
  EXPECT_TRUE(LunarMonthsOf(2025)[6].leap);
  EXPECT_EQ(LunarMonthsOf(2025)[6].month, 6);
  EXPECT_EQ(names(1800).size(), 12u) << "outside the calendar's years";
  // 2027-01-05 lies in the lunar year begun in 2026.
  EXPECT_EQ(LunarYearOf({2027, 1, 5}), 2026);
  EXPECT_EQ(LunarYearOf({2027, 3, 1}), 2027);
}

// Each later page and the end and notice of every rule save as the rules
// read them, and load back into the same inputs.
TEST(BuildReminderTest, EveryPageWithItsEndAndNoticeSavesAndLoadsBack) {
  // Made at 10:00, so the rows below are due at 11:00.
  const std::tm made = At(2027, 3, 9, 10, 0);  // 农历二月初二
  const struct {
    const char* name;
    std::function<void(ReminderForm&)> change;
    int dateType;  // as stored
    const char* date;
    int every;
    RuleExtras extras;
  } rows[] = {
      {"a lunar birthday, a day before and on the day",
       [](ReminderForm& f) {
         // Unit 2 is a day: 1 * 24 * 60 gives the 1440 minutes expected below. The lunar date is
         // the form's own start, second month and second day.
         f.page = 5;
         f.noticeAmount = 1;
         f.noticeUnit = 2;
       },
       5, "2027-2-2", 0,
       [] {
         RuleExtras x;
         x.advanceMinutes = 24 * 60;
         return x;
       }()},
      {"闰六月十五 of 2025",
       [](ReminderForm& f) {
         // The leap month is stored as month 6 in the date text, with the flag in the extras;
         // without the flag it would be the ordinary sixth month.
         f.page = 5;
         f.lunarYear = 2025;
         f.lunarMonth = 6;
         f.lunarLeap = true;
         f.lunarDay = 15;
       },
       5, "2025-6-15", 0,
       [] {
         RuleExtras x;
         x.leapMonth = true;
         return x;
       }()},
      {"lunar 初一 of every month, notice alone",
       [](ReminderForm& f) {
         // The unit is left as the form has it, and 90 arrives as 90 minutes.
         f.page = 6;
         f.lunarMonthDay = 1;
         f.noticeAmount = 90;
         f.noticeAtTime = false;
       },
       6, "", 1,
       [] {
         RuleExtras x;
         x.advanceMinutes = 90;
         x.atTime = false;
         return x;
       }()},
      {"every 2 weeks on Monday and Wednesday until the end of the year",
       [](ReminderForm& f) {
         // The 9th is a Tuesday, so box 2 is cleared to keep the form's own day out of the mask:
         // Monday and Wednesday give 10 + 1000. The interval of 2 expected below is the form's
         // starting value.
         f.page = 7;
         f.weeksDays[2] = false;
         f.weeksDays[1] = f.weeksDays[3] = true;
         f.end = ReminderForm::OnDay;
         f.endYear = 2027, f.endMonth = 12, f.endDay = 31;
       },
       7, "2027-03-09", 1010,
       [] {
         RuleExtras x;
         x.interval = 2;
         x.endDate = {2027, 12, 31};
         return x;
       }()},
      {"the month's last day, 6 times",
       [](ReminderForm& f) {
         // Counting to six needs a first day. The last-day rule stores no date in the row, so the
         // extras carry it as the start.
         f.page = 8;
         f.end = ReminderForm::AfterCount;
         f.count = 6;
       },
       8, "", 0,
       [] {
         RuleExtras x;
         x.count = 6;
         x.startDate = {2027, 3, 9};
         return x;
       }()},
      {"the last Friday",
       [](ReminderForm& f) {
         // -1 stands for the last in the month and is kept in the extras; the weekday 5, Friday,
         // goes to Every.
         f.page = 9;
         f.nth = -1;
         f.nthWeekday = 5;
       },
       9, "", 5,
       [] {
         RuleExtras x;
         x.nth = -1;
         return x;
       }()},
      {"monthly with an end becomes its ruled form",
       [](ReminderForm& f) {
         // An end turns rule 3 into 13, and 9 is the day of the month the form starts with.
         // Loading has to lead 13 back to page 3, or the page check below fails.
         f.page = 3;
         f.end = ReminderForm::OnDay;
         f.endYear = 2028, f.endMonth = 2, f.endDay = 29;
       },
       13, "2027-03-09", 9,
       [] {
         RuleExtras x;
         x.endDate = {2028, 2, 29};
         return x;
       }()},
      {"one day: an end means nothing",
       [](ReminderForm& f) {
         // A count is chosen as the end, yet the extras come out as the defaults: for a single
         // date the end is dropped on saving.
         f.page = 0;
         f.end = ReminderForm::AfterCount;
       },
       0, "2027-03-09", 0, RuleExtras{}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const ReminderForm form = FormWith(made, r.change);
    Reminder saved;
    ASSERT_EQ(BuildReminder(form, saved), FormProblem::None);
    EXPECT_EQ(saved.row.dateType, r.dateType);
    EXPECT_EQ(saved.row.taskDate, r.date);
    EXPECT_EQ(saved.row.every, r.every);
    EXPECT_EQ(saved.row.taskTime, "11:00");
    EXPECT_TRUE(saved.extras == r.extras);
    ReminderForm loaded = NewReminderForm(At(2030, 1, 1, 0, 0));
    // Takes the whole reminder, as the row alone lacks the end, the notice and the leap month.
    LoadReminderForm(saved, loaded);
    EXPECT_EQ(loaded.page, form.page);
    Reminder again;
    ASSERT_EQ(BuildReminder(loaded, again), FormProblem::None);
    EXPECT_EQ(again.row.dateType, saved.row.dateType);
    EXPECT_EQ(again.row.taskDate, saved.row.taskDate);
    EXPECT_EQ(again.row.every, saved.row.every);
    EXPECT_TRUE(again.extras == saved.extras);
  }
  // Page 7 has weekday boxes apart from those of page 2, and it too refuses an empty choice.
  ReminderForm none = FormWith(made, [](ReminderForm& f) {
    f.page = 7;
    for (bool& d : f.weeksDays) d = false;
  });
  Reminder unused;
  EXPECT_EQ(BuildReminder(none, unused), FormProblem::NoWeekday);
}
