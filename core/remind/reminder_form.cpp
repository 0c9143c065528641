#include "core/remind/reminder_form.h"

#include "core/remind/due_rule.h"
#include "core/remind/program_line.h"
#include "core/text.h"
#include "core/translate.h"

#include <cstdio>
#include <tuple>

namespace kivo {

namespace {

bool DigitSet(int mask, int position) {
  for (int p = 0; p < position; ++p) mask /= 10;
  return mask % 10 != 0;
}

wxString PaddedDate(int year, int month, int day) {
  return wxString::Format("%04d-%02d-%02d", year, month, day);
}

}  // namespace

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

int StepTimeBox(TimeBox box, int value, bool up) {
  const int top = box == TimeBox::Hour ? 23 : 59;
  if (up) {
    const long long next = static_cast<long long>(value) + 1;
    return static_cast<int>(next > top ? next % (top + 1) : next);
  }
  const long long next = static_cast<long long>(value) - 1;
  return next < 0 ? top : static_cast<int>(next);
}

ReminderForm NewReminderForm(const std::tm& now) {
  const LocalDate today = LocalDate::FromTm(now);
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
  return form;
}

void LoadReminderForm(const TaskRecord& row, ReminderForm& form) {
  int hour = 0, minute = 0;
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
      if (dated) form.yearMonth = month, form.yearDay = day;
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

FormProblem BuildTaskRecord(const ReminderForm& form, TaskRecord& row) {
  TaskRecord out;
  if (form.taskType == static_cast<int>(TaskType::RunProgram)) {
    if (form.program.empty()) return FormProblem::EmptyProgram;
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

bool IsPastOneTime(const TaskRecord& row, const std::tm& now) {
  int year, month, day, hour, minute;
  if (row.dateType != static_cast<int>(DateType::OnDate) ||
      !ParseTaskDate(row.taskDate.utf8_string(), year, month, day) ||
      !ParseTaskTime(row.taskTime.utf8_string(), hour, minute))
    return false;
  const auto at = std::make_tuple(year, month, day, hour, minute);
  return at <= std::make_tuple(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min);
}

wxString PastOneTimeQuestion() {
  return KivoTr("这个一次性提醒的时间已经过去，它不会再提醒。仍然保存吗？");
}

}  // namespace kivo
