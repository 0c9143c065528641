#pragma once
// A reminder's day rule in words, as the manager lists it and the command
// line takes it. One table of forms drives both directions, so the words a
// rule is shown in read back as that rule:
//
//   2027-01-05                 once
//   每天, 每3天                every day, every 3 days
//   每周 一 三 五              on those weekdays (Monday first, 日 Sunday)
//   每2周 一 三                every 2 weeks on those weekdays
//   每月 15日, 每月最后一天    a day of the month, its last day
//   每月第二个星期一           the n-th (第一个..第五个, 最后一个) weekday
//   每年 8月15日               a day of the year
//   农历每年 八月十五          a lunar date (闰四月初八: the leap month)
//   农历每月 初一              a lunar day in every lunar month
//
// followed, where the rule repeats, by any of
//
//   从2027-01-05起             the first day (of every N days or weeks: the
//                              day counting starts from; today when left out)
//   不早于2027-02-01           a later first day of such a counted rule
//   至2027-12-31               the last day
//   共10次                     the first 10 occurrences only (from today
//                              when no first day is given)
//
// and, for every rule, advance notice: 提前15分钟, 提前2小时, 提前1天 (a
// pop-up that long before, and one at the time), 只提前1天 (the early one
// alone).
//
// The words are the system's own (Simplified Chinese) whatever the
// interface language: a script that writes them works everywhere.

#include "core/remind/reminder.h"

#include <wx/string.h>

#include <vector>

namespace kivo {

// The words of a reminder's rule; empty when no form says it: a rule this
// version does not know, or values under which it is never due (every 0
// days, a weekly rule without a weekday, day 32 of the month, an unreadable
// date).
wxString FormatRuleWords(const Reminder& reminder);
// The row alone, without its extras: right only for the five first rules
// (DateType 0..4), which have none; a later rule's leap month, n-th
// weekday, interval, end or notice are in the extras.
wxString FormatRuleWords(const TaskRecord& row);

// Sets the rule of reminder from words: the columns DateType, TaskDate and
// Every, and the extras, as Normalized stores them; the time and the content
// stay. today is the stored date of rules whose words name none (the editor
// stores the day it was opened on there too). Blanks around and between the
// parts are free ("每月15日" reads as "每月 15日"). False, with the reason in
// *problem (a sentence for the user), when the words are no form of the
// table or name a day that does not exist; the reminder is then unchanged.
bool ParseRuleWords(const wxString& words, const LocalDate& today, Reminder& reminder,
                    wxString* problem = nullptr);

// A day written YYYY-MM-DD, as the one-day rule takes it; false, with the
// reason in *problem, for other text or a day that does not exist.
bool ParseDayWords(const wxString& text, LocalDate& day, wxString* problem = nullptr);

// One example of each form, in the table's order (for the command line's
// help and the tests).
std::vector<wxString> RuleWordExamples();

}  // namespace kivo
