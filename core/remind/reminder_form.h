#pragma once
// The decisions behind the reminder dialogs, free of any window: what a row
// of the manager's list shows, how the spin button steps a time box, what an
// editor's inputs read as when a row is loaded, and which row they save.

#include "core/remind/due_rule.h"
#include "core/remind/reminder.h"
#include "core/remind/task_record.h"

#include <wx/string.h>

#include <ctime>
#include <vector>

namespace kivo {

// Weekday mask bits (Every of a Weekly row): 10^d for weekday d, 0 Sunday.
int WeekdayBit(int weekday);
// Monday to Friday, the mask "工作日" ticks.
constexpr int kWorkdayMask = 10 + 100 + 1000 + 10000 + 100000;

// "每星期" followed by the names of the weekdays whose digit is set, Sunday
// first, joined by "、" ("每星期日、一"); "每星期" alone for 0.
wxString WeekdayText(int mask);
// Column "提醒日期" of the manager's list; empty for an unknown rule.
wxString DateRuleText(const TaskRecord& row);
// Column "主题内容": the message, or "运行" and the stored program line;
// empty for an unknown type.
wxString ContentText(const TaskRecord& row);

// The leading integer of a time box's text (0 when there is none).
int TimeBoxValue(const wxString& text);

enum class TimeBox { Hour = 0, Minute = 1 };
// One step of the spin button on a box: up wraps above the top (23 or 59)
// to the value modulo 24 or 60, down below 0 to the top. The other box is
// never touched.
int StepTimeBox(TimeBox box, int value, bool up);

// The editor's inputs as the user sees them.
struct ReminderForm {
  wxString hour = "0";
  wxString minute = "0";
  int page = 0;  // the selected day-rule page = DateType
  // Page 0 ("指定") date; also the stored date of pages 2 and 3 and the
  // year of page 4.
  int year = 2000, month = 1, day = 1;
  // Page 1 ("按天").
  int startYear = 2000, startMonth = 1, startDay = 1;
  int everyDays = 1;
  // Page 2 ("按周"): ticked weekdays, index 0 Sunday .. 6 Saturday.
  bool weekdays[7] = {};
  // Page 3 ("按月").
  int monthDay = 1;
  // Page 4 ("按年").
  int yearMonth = 1;
  int yearDay = 1;
  // Page 5 ("农历每年"): a lunar month and day, the months listed as the
  // lunar year lunarYear has them (LunarMonthsOf).
  int lunarYear = 2000;
  int lunarMonth = 1;
  bool lunarLeap = false;
  int lunarDay = 1;  // 1..30
  // Page 6 ("农历每月").
  int lunarMonthDay = 1;
  // Page 7 ("按几周"): every weeksInterval weeks on the ticked weekdays,
  // counted from the week of the start day.
  int weeksInterval = 2;
  bool weeksDays[7] = {};
  int weeksYear = 2000, weeksMonth = 1, weeksDay = 1;
  // Page 8 ("月末") has no inputs. Page 9 ("按第几个"): the nth (1..5, -1
  // the last) weekday (0 Sunday .. 6 Saturday) of the month.
  int nth = 1;
  int nthWeekday = 1;

  // Every rule but the one day: how the repeat ends.
  enum End { Never = 0, OnDay = 1, AfterCount = 2 };
  int end = Never;
  int endYear = 2000, endMonth = 1, endDay = 1;
  int count = 1;
  // Every rule: a pop-up noticeAmount minutes, hours or days (noticeUnit 0,
  // 1, 2) before; 0: none. noticeAtTime: a second one at the time itself.
  int noticeAmount = 0;
  int noticeUnit = 0;
  bool noticeAtTime = true;
  // The first day a counted rule counts from, kept as loaded (not valid:
  // the day the form was made, firstDay).
  LocalDate countFrom;
  LocalDate firstDay;

  int taskType = 0;  // the slider: 0 message, 1 program
  wxString message;
  wxString program;
  wxString arguments;
};

// A new reminder's inputs at this local time: the next whole hour, today's
// (tomorrow's from 23:00 on) date on both date pickers and its month and day
// on the monthly and yearly pages.
ReminderForm NewReminderForm(const std::tm& now);
// The same for a reminder on another day (the calendar's chosen day): that
// day in place of today, whatever the hour.
ReminderForm NewReminderForm(const std::tm& now, const LocalDate& day);

// Puts a stored row into the form: time, the page of its rule with that
// rule's values, the content. A rule outside 0..4 leaves the page and the
// rule values as they were.
void LoadReminderForm(const TaskRecord& row, ReminderForm& form);

// Puts a stored reminder into the form: LoadReminderForm for its row (the
// five first rules also with an end or notice), the later rules' pages and
// the end and notice.
void LoadReminderForm(const Reminder& reminder, ReminderForm& form);

// One entry of the lunar month chooser.
struct LunarMonthChoice {
  int month = 0;
  bool leap = false;
  wxString name;  // "正月" .. "腊月", "闰四月"
};
// The months of a lunar year in their order, the leap month after its
// ordinary twin; the twelve ordinary ones outside the calendar's years.
std::vector<LunarMonthChoice> LunarMonthsOf(int lunarYear);
// The lunar year (named by the Gregorian year it began in) of a day; the
// day's own year outside the calendar's years.
int LunarYearOf(const LocalDate& day);

// Why the inputs cannot be saved, in the order they are checked.
enum class FormProblem {
  None,
  EmptyMessage,  // focus to the message box
  EmptyProgram,  // focus to the program box
  NoWeekday,
  HourOutOfRange,    // focus to the hour box
  MinuteOutOfRange,  // focus to the minute box
};
// The message the editor shows for a problem (empty for None).
wxString FormProblemText(FormProblem problem);

// The row the inputs save (id left 0), or the first problem. Pages 0..4
// only; the later pages and the extras need BuildReminder.
FormProblem BuildTaskRecord(const ReminderForm& form, TaskRecord& row);
// The reminder the inputs save, every page with its end and notice.
FormProblem BuildReminder(const ReminderForm& form, Reminder& reminder);

// Whether a row is a one-time reminder whose minute is not after now's (the
// clock will never show it): the editor asks before saving it.
bool IsPastOneTime(const TaskRecord& row, const std::tm& now);
// The question, with Yes and No, caption "提示：".
wxString PastOneTimeQuestion();

}  // namespace kivo
