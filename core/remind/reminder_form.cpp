/*
 * Carries a reminder between its stored form and the editor's inputs, and words its rule and
 * content for display. Control runs in a fixed order: NewReminderForm fills every page with usable
 * values, LoadReminderForm then overwrites just what the stored reminder supplies, and
 * BuildReminder checks the inputs and makes the record to save. The Reminder overloads wrap the
 * TaskRecord ones, which know rules 0..4, and add the later pages, the end and the notice. Weekday
 * sets travel as decimal masks with one digit per day, Sunday in the ones place; WeekdayBit writes
 * them and DigitSet and WeekdayText read them. No state is kept between calls.
 */
#include "core/remind/reminder_form.h"

#include "core/lunar.h"
#include "core/remind/due_rule.h"
#include "core/remind/program_line.h"
#include "core/text.h"
#include "core/translate.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace kivo {

namespace {

// Drops the lower decimal digits, then tests the ones digit: mask 1010 at position 1 becomes 101,
// so Monday is set; at position 2 it becomes 10, so Tuesday is not. A digit other than 1 also
// counts as set.
bool DigitSet(int mask, int position) {
  for (int p = 0; p < position; ++p) mask /= 10;
  return mask % 10 != 0;
}

wxString PaddedDate(int year, int month, int day) {
  return wxString::Format("%04d-%02d-%02d", year, month, day);
}

}  // namespace

// 10 to the power of weekday: 0 gives 1, 6 gives 1000000. Meant for 0..6; a negative weekday gives
// 1, the same as Sunday.
int WeekdayBit(int weekday) {
  int bit = 1;
  for (int d = 0; d < weekday; ++d) bit *= 10;
  return bit;
}

wxString WeekdayText(int mask) {
  // TRANSLATORS: the weekdays' short names in a weekly reminder's rule, Sunday "日" to Saturday "六".
  const wxString names[7] = {KivoTrCtx("weekday", "日"), KivoTrCtx("weekday", "一"),
                             KivoTrCtx("weekday", "二"), KivoTrCtx("weekday", "三"),
                             KivoTrCtx("weekday", "四"), KivoTrCtx("weekday", "五"),
                             KivoTrCtx("weekday", "六")};
  wxString days;
  // Takes one digit per turn from the right, so the names come out Sunday first. Digits beyond the
  // seventh are ignored, which keeps p inside names.
  for (int p = 0; p < 7 && mask != 0; ++p, mask /= 10) {
    if (mask % 10 == 0) continue;
    // TRANSLATORS: what joins the weekdays of a weekly reminder ("每星期日、一").
    if (!days.empty()) days += KivoTr("、");
    days += names[p];
  }
  // TRANSLATORS: %s is the list of weekdays (empty when none is ticked).
  return wxString::Format(KivoTr("每星期%s"), days);
}

wxString DateRuleText(const TaskRecord& row) {
  switch (row.dateType) {
    case static_cast<int>(DateType::OnDate):
      return row.taskDate;
    case static_cast<int>(DateType::EveryNDays):
      return row.every == 1 ? wxString(KivoTr("每天")) : wxString::Format(KivoTr("每%d天"), row.every);
    case static_cast<int>(DateType::Weekly):
      return WeekdayText(row.every);
    case static_cast<int>(DateType::Monthly):
      return wxString::Format(KivoTr("每月%d号"), row.every);
    case static_cast<int>(DateType::Yearly): {
      int year = 0, month = 0, day = 0;
      // An unreadable date shows as zeros rather than as stale numbers.
      if (!ParseTaskDate(row.taskDate.utf8_string(), year, month, day)) month = day = 0;
      return wxString::Format(KivoTr("每年%d月%d日"), month, day);
    }
    default:
      return wxString();
  }
}

wxString ContentText(const TaskRecord& row) {
  switch (row.taskType) {
    case static_cast<int>(TaskType::TextMessage):
      return row.taskContent;
    case static_cast<int>(TaskType::RunProgram):
      return wxString::Format(KivoTr("运行%s"), row.taskContent);
    default:
      return wxString();
  }
}

int TimeBoxValue(const wxString& text) {
  return ParseCInt(text.utf8_string());
}

// The value may be typed text outside the box's range. Up from 75 minutes gives 76 % 60 = 16,
// while down from 75 gives 74, as down wraps only below 0. Up from a negative value just adds one.
int StepTimeBox(TimeBox box, int value, bool up) {
  const int top = box == TimeBox::Hour ? 23 : 59;
  if (up) {
    // Widened before the step, so the largest and smallest int do not overflow.
    const long long next = static_cast<long long>(value) + 1;
    return static_cast<int>(next > top ? next % (top + 1) : next);
  }
  const long long next = static_cast<long long>(value) - 1;
  return next < 0 ? top : static_cast<int>(next);
}

ReminderForm NewReminderForm(const std::tm& now) {
  const LocalDate today = LocalDate::FromTm(now);
  // From 23:00 the next whole hour is 0 of the following day, so the date has to move with it;
  // otherwise the suggested time would already be past.
  return NewReminderForm(now, now.tm_hour == 23 ? today.NextDay() : today);
}

ReminderForm NewReminderForm(const std::tm& now, const LocalDate& day) {
  ReminderForm form;
  form.hour = wxString::Format("%d", (now.tm_hour + 1) % 24);
  form.minute = "0";
  form.year = form.startYear = day.year;
  form.month = form.startMonth = day.month;
  form.day = form.startDay = day.day;
  form.monthDay = form.yearDay = day.day;
  form.yearMonth = day.month;
  form.weeksYear = form.endYear = day.year;
  form.weeksMonth = form.endMonth = day.month;
  form.weeksDay = form.endDay = day.day;
  // Page 7 opens with its own weekday ticked, while weekdays of page 2 stays empty and must be
  // ticked before that page can be saved.
  form.weeksDays[day.Weekday()] = true;
  form.nthWeekday = day.Weekday();
  // Days 1..7 hold the first of each weekday, 8..14 the second, and so on: day 15 gives 14 / 7 + 1
  // = 3, day 31 gives 5.
  form.nth = (day.day - 1) / 7 + 1;
  form.firstDay = day;
  if (const auto lunar = LunarDateOf(day.year, day.month, day.day)) {
    form.lunarYear = lunar->year;
    form.lunarMonth = lunar->month;
    form.lunarLeap = lunar->leap;
    form.lunarDay = form.lunarMonthDay = lunar->day;
  } else {
    // Outside the lunar calendar's range the month and day keep the form's defaults, 1 and 1.
    form.lunarYear = day.year;
  }
  return form;
}

// Touches only the fields the row supplies, so the form should come from NewReminderForm first;
// whatever cannot be read keeps the value it had there.
void LoadReminderForm(const TaskRecord& row, ReminderForm& form) {
  int hour = 0, minute = 0;
  // The count of numbers read decides what is replaced: "8" sets the hour alone, and empty text
  // sets neither. The numbers are not range-checked here; BuildTaskRecord does that on saving.
  const int read = std::sscanf(row.taskTime.utf8_string().c_str(), "%d:%d", &hour, &minute);
  if (read >= 1) form.hour = wxString::Format("%d", hour);
  if (read >= 2) form.minute = wxString::Format("%d", minute);

  int year = 0, month = 0, day = 0;
  const bool dated = ParseTaskDate(row.taskDate.utf8_string(), year, month, day);
  // A date the pickers cannot show leaves them at their initial day.
  const bool pickable = dated && LocalDate{year, month, day}.IsValid();
  switch (row.dateType) {
    case static_cast<int>(DateType::OnDate):
      form.page = 0;
      if (pickable) form.year = year, form.month = month, form.day = day;
      break;
    case static_cast<int>(DateType::EveryNDays):
      form.page = 1;
      if (pickable) form.startYear = year, form.startMonth = month, form.startDay = day;
      form.everyDays = row.every;
      break;
    // The date these rules store is not shown, but a save of the unchanged
    // form must write it back as it was, not the day the editor opened on.
    case static_cast<int>(DateType::Weekly):
      form.page = 2;
      if (pickable) form.year = year, form.month = month, form.day = day;
      for (int d = 0; d < 7; ++d) form.weekdays[d] = DigitSet(row.every, d);
      break;
    case static_cast<int>(DateType::Monthly):
      form.page = 3;
      if (pickable) form.year = year, form.month = month, form.day = day;
      form.monthDay = row.every;
      break;
    case static_cast<int>(DateType::Yearly):
      form.page = 4;
      // Tests dated, not pickable: the yearly rule needs just month and day, so a pair that does
      // not exist in the stored year is still shown.
      if (dated) form.yearMonth = month, form.yearDay = day;
      // The stored year joins the month and day already in the page 0 picker, so it is taken only
      // if they make a real date together: with February 29 there, 2023 is refused and the form's
      // year stays.
      if (dated && LocalDate{year, form.month, form.day}.IsValid()) form.year = year;
      break;
    default:
      break;
  }

  form.taskType = row.taskType;
  if (row.taskType == static_cast<int>(TaskType::TextMessage)) {
    form.message = row.taskContent;
  } else if (row.taskType == static_cast<int>(TaskType::RunProgram)) {
    SplitProgramContent(row.taskContent, form.program, form.arguments);
  }
}

wxString FormProblemText(FormProblem problem) {
  switch (problem) {
    case FormProblem::None:
      return wxString();
    case FormProblem::EmptyMessage:
      return KivoTr("请输入提醒的内容。");
    case FormProblem::EmptyProgram:
      return KivoTr("请选择所要运行的程序。");
    case FormProblem::NoWeekday:
      return KivoTr("请选择星期，否则无法提醒喔。");
    case FormProblem::HourOutOfRange:
      return KivoTr("小时应在0到23之间。");
    case FormProblem::MinuteOutOfRange:
      return KivoTr("分钟应在0到59之间。");
  }
  return wxString();
}

// Works on a local record and assigns row only at the end, so a failed check leaves the caller's
// row as it was. On success the whole row is replaced, its ID included; a caller saving an edited
// row has to set the ID again. Content is checked before the weekdays, and the time last.
FormProblem BuildTaskRecord(const ReminderForm& form, TaskRecord& row) {
  TaskRecord out;
  if (form.taskType == static_cast<int>(TaskType::RunProgram)) {
    if (form.program.empty()) return FormProblem::EmptyProgram;
    // The quotes keep a path with spaces apart from its arguments. With no arguments the
    // separating space would be left at the end, so the right side is trimmed.
    out.taskContent = wxS("\"") + form.program + wxS("\" ") + form.arguments;
    out.taskContent.Trim(true);
  } else {
    if (form.message.empty()) return FormProblem::EmptyMessage;
    out.taskContent = form.message;
  }

  switch (form.page) {
    case static_cast<int>(DateType::OnDate):
      out.taskDate = PaddedDate(form.year, form.month, form.day);
      out.every = 0;
      break;
    case static_cast<int>(DateType::EveryNDays):
      out.taskDate = PaddedDate(form.startYear, form.startMonth, form.startDay);
      out.every = form.everyDays;
      break;
    case static_cast<int>(DateType::Weekly):
      out.taskDate = PaddedDate(form.year, form.month, form.day);
      out.every = 0;
      // Each day adds its own power of ten at most once, so digits never carry: Monday and
      // Wednesday give 10 + 1000 = 1010. A sum of 0 therefore means nothing is ticked.
      for (int d = 0; d < 7; ++d)
        if (form.weekdays[d]) out.every += WeekdayBit(d);
      if (out.every == 0) return FormProblem::NoWeekday;
      break;
    case static_cast<int>(DateType::Monthly):
      out.taskDate = PaddedDate(form.year, form.month, form.day);
      out.every = form.monthDay;
      break;
    case static_cast<int>(DateType::Yearly):
      out.taskDate = wxString::Format("%d-%d-%d", form.year, form.yearMonth, form.yearDay);
      out.every = 0;
      break;
    default:
      break;
  }

  const int hour = TimeBoxValue(form.hour);
  const int minute = TimeBoxValue(form.minute);
  if (hour < 0 || hour > 23) return FormProblem::HourOutOfRange;
  if (minute < 0 || minute > 59) return FormProblem::MinuteOutOfRange;
  out.taskTime = FormatTaskTime(hour, minute);
  out.dateType = form.page;
  out.taskType = form.taskType;
  row = out;
  return FormProblem::None;
}

// A row of another rule, or one whose date or time cannot be read, gives false, so no question is
// asked for it.
bool IsPastOneTime(const TaskRecord& row, const std::tm& now) {
  int year, month, day, hour, minute;
  if (row.dateType != static_cast<int>(DateType::OnDate) ||
      !ParseTaskDate(row.taskDate.utf8_string(), year, month, day) ||
      !ParseTaskTime(row.taskTime.utf8_string(), hour, minute))
    return false;
  // Tuples compare from the left, year first and minute last, which orders the two moments.
  // Equality counts as past: a reminder for 08:30 saved during 08:30 gives true.
  const auto at = std::make_tuple(year, month, day, hour, minute);
  return at <= std::make_tuple(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min);
}

wxString PastOneTimeQuestion() {
  return KivoTr("这个一次性提醒的时间已经过去，它不会再提醒。仍然保存吗？");
}

}  // namespace kivo

namespace kivo {

namespace {

// Indexed by noticeUnit: minutes, hours, days. Loading and saving share it, so its order must
// match that field's values.
constexpr int kNoticeUnitMinutes[] = {1, 60, 24 * 60};

bool Pickable(const LocalDate& d) {
  return d.IsValid() && d.year >= 1 && d.year <= 9999;
}

}  // namespace

int LunarYearOf(const LocalDate& day) {
  const auto lunar = LunarDateOf(day.year, day.month, day.day);
  return lunar ? lunar->year : day.year;
}

// A year with a leap month gives 13 entries, others 12, as a leap of 0 matches no m. After the
// leap month positions shift: with leap month 4, index 4 is that leap month and index 5 is month
// 5, so look entries up by month and leap, not by position.
std::vector<LunarMonthChoice> LunarMonthsOf(int lunarYear) {
  const int leap = LunarLeapMonth(lunarYear);
  std::vector<LunarMonthChoice> out;
  for (int m = 1; m <= 12; ++m) {
    out.push_back({m, false, wxString::FromUTF8(LunarMonthName(m, false))});
    if (m == leap) out.push_back({m, true, wxString::FromUTF8(LunarMonthName(m, true))});
  }
  return out;
}

void LoadReminderForm(const Reminder& reminder, ReminderForm& form) {
  TaskRecord row = reminder.row;
  const int base = BaseDateType(row.dateType);
  // The row loader's switch knows only 0..4, so 10..14 are mapped back first. For other rules it
  // still loads time and content, and the switch below sets the page.
  if (base >= 0 && base <= 4) row.dateType = base;
  LoadReminderForm(row, form);
  int year = 0, month = 0, day = 0;
  const bool dated = ParseTaskDate(row.taskDate.utf8_string(), year, month, day);
  const RuleExtras& x = reminder.extras;
  switch (static_cast<DateType>(base)) {
    case DateType::LunarYearly:
      form.page = base;
      if (dated) {
        form.lunarYear = year;
        // Clamped to what the choosers offer. Day 30 is kept even where the month has 29 days,
        // since the rule itself places it on the last day.
        form.lunarMonth = std::clamp(month, 1, 12);
        form.lunarDay = std::clamp(day, 1, 30);
      }
      form.lunarLeap = x.leapMonth;
      break;
    case DateType::LunarMonthly:
      form.page = base;
      form.lunarMonthDay = std::clamp(row.every, 1, 30);
      break;
    case DateType::WeeksOnDays:
      form.page = base;
      form.weeksInterval = x.interval;
      for (int d = 0; d < 7; ++d) form.weeksDays[d] = DigitSet(row.every, d);
      if (dated && Pickable({year, month, day}))
        form.weeksYear = year, form.weeksMonth = month, form.weeksDay = day;
      break;
    case DateType::LastDayOfMonth:
      form.page = base;
      break;
    case DateType::WeekdayOfMonth:
      form.page = base;
      form.nthWeekday = std::clamp(row.every, 0, 6);
      // -1 means the last and has to bypass the clamp, which would turn it into 1. An unset 0
      // becomes 1.
      form.nth = x.nth == -1 ? -1 : std::clamp(x.nth, 1, 5);
      break;
    default:
      break;
  }
  // The form holds one way to end while the extras can hold two; count is looked at first, so a
  // reminder with both opens as AfterCount.
  form.end = x.count > 0           ? ReminderForm::AfterCount
             : x.endDate.IsValid() ? ReminderForm::OnDay
                                   : ReminderForm::Never;
  if (x.count > 0) form.count = x.count;
  if (Pickable(x.endDate))
    form.endYear = x.endDate.year, form.endMonth = x.endDate.month, form.endDay = x.endDate.day;
  form.countFrom = x.startDate;
  form.noticeAmount = 0;
  form.noticeAtTime = x.atTime;
  // Days are tried before hours because a whole day is also a whole number of hours: 1440 shows as
  // 1 day, 120 as 2 hours, 90 as 90 minutes.
  if (x.advanceMinutes > 0) {
    // The largest unit that says it whole.
    form.noticeUnit = x.advanceMinutes % kNoticeUnitMinutes[2] == 0   ? 2
                      : x.advanceMinutes % kNoticeUnitMinutes[1] == 0 ? 1
                                                                      : 0;
    form.noticeAmount = x.advanceMinutes / kNoticeUnitMinutes[form.noticeUnit];
  }
}

// The shared checks run first, so on page 7 a bad hour is reported before missing weekdays, the
// reverse of page 2. The caller's reminder is written only when all checks pass.
FormProblem BuildReminder(const ReminderForm& form, Reminder& reminder) {
  Reminder out;
  // The five first pages and what every page shares: time and content.
  ReminderForm shared = form;
  // Page 0 has no check of its own, so only content and time can fail for a later page. The date
  // and every it writes are replaced in each case below, and dateType is set again after the
  // switch.
  if (form.page > 4) shared.page = 0;
  if (const FormProblem p = BuildTaskRecord(shared, out.row); p != FormProblem::None) return p;
  RuleExtras& x = out.extras;
  switch (static_cast<DateType>(form.page)) {
    case DateType::LunarYearly:
      // These are lunar numbers, so they must not be checked as a Gregorian date: 2-30 can be a
      // real lunar day.
      out.row.taskDate = wxString::Format("%d-%d-%d", form.lunarYear, form.lunarMonth, form.lunarDay);
      out.row.every = 0;
      x.leapMonth = form.lunarLeap;
      break;
    case DateType::LunarMonthly:
      out.row.taskDate = wxString();
      out.row.every = form.lunarMonthDay;
      break;
    case DateType::WeeksOnDays:
      out.row.taskDate = wxString::Format("%04d-%02d-%02d", form.weeksYear, form.weeksMonth, form.weeksDay);
      out.row.every = 0;
      for (int d = 0; d < 7; ++d)
        if (form.weeksDays[d]) out.row.every += WeekdayBit(d);
      if (out.row.every == 0) return FormProblem::NoWeekday;
      x.interval = form.weeksInterval;
      break;
    case DateType::LastDayOfMonth:
      out.row.taskDate = wxString();
      out.row.every = 0;
      break;
    case DateType::WeekdayOfMonth:
      out.row.taskDate = wxString();
      out.row.every = form.nthWeekday;
      x.nth = form.nth;
      break;
    default:
      break;
  }
  out.row.dateType = form.page;
  if (form.page != static_cast<int>(DateType::OnDate)) {
    if (form.end == ReminderForm::OnDay) x.endDate = {form.endYear, form.endMonth, form.endDay};
    if (form.end == ReminderForm::AfterCount) {
      // At least 1, because a count of 0 in the extras means no limit.
      x.count = std::max(form.count, 1);
      // A rule without a first day of its own counts from the day it was
      // set (or as it was loaded).
      const bool ownStart = form.page == static_cast<int>(DateType::EveryNDays) ||
                            form.page == static_cast<int>(DateType::WeeksOnDays);
      // Keeping the loaded start means that saving an edit does not begin the count anew. Pages 1
      // and 7 leave startDate unset and count from their own date.
      if (!ownStart) x.startDate = form.countFrom.IsValid() ? form.countFrom : form.firstDay;
    }
  }
  // Without a notice atTime keeps its default of true, whatever the form's box says.
  if (form.noticeAmount > 0) {
    x.advanceMinutes = form.noticeAmount * kNoticeUnitMinutes[std::clamp(form.noticeUnit, 0, 2)];
    x.atTime = form.noticeAtTime;
  }
  // Must come last, once the extras are complete: whether a rule of 0..4 is stored as 10..14
  // depends on them.
  reminder = Normalized(out);
  return FormProblem::None;
}

}  // namespace kivo
