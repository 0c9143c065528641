#pragma once
// The text of a fired group as the pop-up shows it.

#include "core/remind/day_schedule.h"
#include "core/remind/due_groups.h"
#include "core/tip_handoff.h"

#include <string>

namespace kivo {

// What the shared block holds besides its terminating zero.
constexpr size_t kPopupTextCapacity = 255;

// One text entry: its content and a line feed; several: "%d、%s\n" for each,
// numbered from 1 in schedule order. Then the trailer "(提醒时间: %.2d:%.2d)"
// with hour and minute. Empty when the group has no text entry. A NUL in a
// content ends a line there.
// A text over kPopupTextCapacity code units is shortened before the trailer,
// on a character boundary, and marked with "…" and a line feed; the trailer
// always stays whole.
std::u16string BuildPopupText(const DaySchedule& group, int hour, int minute);

// A run-a-program reminder found this many minutes late or less still runs;
// one later is not started by surprise but listed in the pop-up instead.
// Late is real time since the wall clock reached its minute (lateMinutes),
// so one in a skipped daylight-saving hour runs at the end of the gap; only
// a group that does not know it counts the wall clock's distance from now.
constexpr MinuteStamp kProgramGraceMinutes = 5;
inline bool RunsProgramsOf(const DueGroup& group, MinuteStamp now) {
  return (group.lateMinutes >= 0 ? group.lateMinutes : now - group.at) <= kProgramGraceMinutes;
}

// The pop-up for groups fired together at now (late ones caught up, in time
// order): each group's lines as for one group, followed by its own trailer
// with its own time, the groups one under the other. A group's programs that
// do not run (RunsProgramsOf) are lines "运行 <content>" among its texts.
// Groups with no line are left out. An advance notice's line is its text,
// or "运行 <content>" for a program (which it never runs), followed by
// " (到期: M月D日 HH:MM)", when it is due ("Y年M月D日" in another year).
// Over kPopupTextCapacity, the longest
// texts are cut alike at their ends, each cut marked "…" and a line feed,
// and every trailer kept; when even the trailers (and a mark for each text)
// do not fit, the oldest groups are left out, and "…" and a line feed mark
// the start.
std::u16string BuildDueText(const std::vector<DueGroup>& groups, MinuteStamp now);

// The same groups whole, for the pop-up beside the block: each group's lines
// as BuildDueText has them (texts, and "运行 <content>" for programs that do
// not run), unnumbered and uncut; groups with no line are left out.
std::vector<TipGroup> TipGroupsOf(const std::vector<DueGroup>& groups, MinuteStamp now);

// The snooze choices of the pop-up, in minutes.
constexpr int kSnoozeMinutes[] = {5, 10, 30};

// The reminder that brings a pop-up's text back `minutes` of real time after
// the minute of now (a local time as localtime_r gives it, tm_isdst included,
// so that it names one instant also in a repeated hour), at the wall clock's
// time then: an ordinary one-time text reminder (OnDate) whose content is the
// text less its last line when that is a trailer "(提醒时间: ...)", so that
// it comes back with one trailer, of its new time. id is 0 (not stored yet).
TaskRecord SnoozeRow(const wxString& popupText, const std::tm& now, int minutes);
// The same for reminders handed over whole: one such row per text, each
// with that text alone, so that each comes back, and can be deleted, as the
// reminder it was.
std::vector<TaskRecord> SnoozeRows(const std::vector<TipGroup>& groups, const std::tm& now, int minutes);

}  // namespace kivo
