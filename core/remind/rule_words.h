#pragma once
// A reminder's day rule in words, as the manager lists it and the command
// line takes it: "每天", "每周 一 三 五", "每月 15日", "每年 8月15日",
// "2027-01-05". One table of forms drives both directions, so the words a
// rule is shown in read back as that rule.
//
// The words are the system's own (Simplified Chinese) whatever the
// interface language: a script that writes them works everywhere.

#include "core/remind/due_rule.h"
#include "core/remind/task_record.h"

#include <wx/string.h>

#include <vector>

namespace kivo {

// The words of a row's rule; empty when no form says it: a rule this
// version does not know, or values under which it is never due (every 0
// days, a weekly rule without a weekday, day 32 of the month, an unreadable
// date).
wxString FormatRuleWords(const TaskRecord& row);

// Sets the rule's columns of row (DateType, TaskDate, Every) from words, and
// nothing else. today is the stored date of rules whose words name none (the
// editor stores the day it was opened on there too). Blanks around and
// between the parts are free ("每月15日" reads as "每月 15日"). False, with
// the reason in *problem (a sentence for the user), when the words are no
// form of the table or name a day that does not exist; row is then
// unchanged.
bool ParseRuleWords(const wxString& words, const LocalDate& today, TaskRecord& row,
                    wxString* problem = nullptr);

// A day written YYYY-MM-DD, as the one-day rule takes it; false, with the
// reason in *problem, for other text or a day that does not exist.
bool ParseDayWords(const wxString& text, LocalDate& day, wxString* problem = nullptr);

// One example of each form, in the table's order (for the command line's
// help and the tests).
std::vector<wxString> RuleWordExamples();

}  // namespace kivo
