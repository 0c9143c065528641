#include "core/remind/popup_text.h"

#include "core/utf16.h"

#include <algorithm>
#include <ctime>

namespace kivo {
namespace {

// The shared block's text ends at its first NUL, and a content with one (a
// file changed by other means) would lose the rest and the trailer: it ends
// a line instead.
wxString NulAsLineEnd(wxString content) {
  content.Replace(wxString(wxUniChar(0), 1), "\n");
  return content;
}

}  // namespace

namespace {

constexpr std::u16string_view kCutMark = u"…\n";

// One group as the pop-up shows it: its lines and its trailer.
struct PopupGroup {
  std::u16string body;
  std::u16string trailer;
};

std::u16string Trailer(int hour, int minute) {
  return ToUtf16(wxString::Format(wxS("(提醒时间: %.2d:%.2d)"), hour, minute));
}

// One line: its content and a line feed; several: "%d、%s\n" each.
std::u16string Body(const std::vector<wxString>& lines) {
  wxString body;
  if (lines.size() == 1) body = lines.front() + "\n";
  int number = 0;
  if (lines.size() > 1)
    for (const wxString& line : lines) body += wxString::Format(wxS("%d、%s\n"), ++number, line);
  return ToUtf16(body);
}

// The least room a group's text takes: whole, or its cut mark.
size_t LeastRoom(const PopupGroup& g) {
  return std::min(g.body.size(), kCutMark.size());
}

// The groups one under the other within the block; see BuildDueText.
std::u16string Join(std::vector<PopupGroup> groups) {
  size_t first = 0, fixed = 0;
  for (const PopupGroup& g : groups) fixed += g.trailer.size() + 1 + LeastRoom(g);
  if (!groups.empty()) --fixed;  // no line feed after the last trailer
  size_t lead = 0;
  while (first + 1 < groups.size() && fixed + lead > kPopupTextCapacity) {
    fixed -= groups[first].trailer.size() + 1 + LeastRoom(groups[first]);
    ++first;
    lead = kCutMark.size();
  }
  for (size_t i = first; i < groups.size(); ++i) fixed -= LeastRoom(groups[i]);
  const size_t budget = fixed + lead < kPopupTextCapacity ? kPopupTextCapacity - fixed - lead : 0;
  // Each text gets at most `share` units (its cut mark included): short ones
  // stay whole, long ones are cut alike.
  const auto room = [&](size_t share) {
    size_t sum = 0;
    for (size_t i = first; i < groups.size(); ++i) sum += std::min(groups[i].body.size(), share);
    return sum;
  };
  size_t longest = 0;
  for (size_t i = first; i < groups.size(); ++i) longest = std::max(longest, groups[i].body.size());
  if (room(longest) > budget) {
    size_t low = 0, high = longest;  // room(low) fits, room(high) does not
    while (high - low > 1) {
      const size_t mid = (low + high) / 2;
      (room(mid) <= budget ? low : high) = mid;
    }
    for (size_t i = first; i < groups.size(); ++i) {
      std::u16string& body = groups[i].body;
      if (body.size() <= low) continue;
      body.resize(low >= kCutMark.size() ? Utf16PrefixLength(body, low - kCutMark.size()) : 0);
      if (low >= kCutMark.size()) body += kCutMark;
    }
  }
  std::u16string text = lead ? std::u16string(kCutMark) : std::u16string();
  for (size_t i = first; i < groups.size(); ++i) {
    if (i > first) text += u'\n';
    text += groups[i].body + groups[i].trailer;
  }
  return text;
}

bool IsText(const ScheduleEntry& e) {
  return e.type == static_cast<int>(TaskType::TextMessage);
}

}  // namespace

std::u16string BuildPopupText(const DaySchedule& group, int hour, int minute) {
  std::vector<wxString> lines;
  for (const ScheduleEntry& e : group.entries)
    if (IsText(e)) lines.push_back(NulAsLineEnd(e.content));
  if (lines.empty()) return {};
  return Join({{Body(lines), Trailer(hour, minute)}});
}

namespace {

// When a notice's reminder is due, after its text: the date, with the year
// only when it is not the notice's.
wxString DueNote(MinuteStamp dueAt, MinuteStamp at) {
  const LocalDate due = DateOfStamp(dueAt);
  const wxString day = due.year == DateOfStamp(at).year
                           ? wxString::Format(wxS("%d月%d日"), due.month, due.day)
                           : wxString::Format(wxS("%d年%d月%d日"), due.year, due.month, due.day);
  return wxString::Format(wxS(" (到期: %s %.2d:%.2d)"), day, MinuteOfDay(dueAt) / 60,
                          MinuteOfDay(dueAt) % 60);
}

// A group's lines: its texts, and its programs that do not run as "运行 …"
// (a notice never runs its program).
std::vector<wxString> LinesOf(const DueGroup& g, MinuteStamp now) {
  const bool runs = RunsProgramsOf(g, now);
  std::vector<wxString> lines;
  for (const ScheduleEntry& e : g.entries) {
    const wxString note = e.dueAt >= 0 ? DueNote(e.dueAt, g.at) : wxString();
    if (IsText(e))
      lines.push_back(NulAsLineEnd(e.content) + note);
    else if (e.type == static_cast<int>(TaskType::RunProgram) && (!runs || e.dueAt >= 0))
      lines.push_back(wxS("运行 ") + NulAsLineEnd(e.content) + note);
  }
  return lines;
}

}  // namespace

std::u16string BuildDueText(const std::vector<DueGroup>& groups, MinuteStamp now) {
  std::vector<PopupGroup> shown;
  for (const DueGroup& g : groups) {
    const std::vector<wxString> lines = LinesOf(g, now);
    if (!lines.empty())
      shown.push_back({Body(lines), Trailer(MinuteOfDay(g.at) / 60, MinuteOfDay(g.at) % 60)});
  }
  return shown.empty() ? std::u16string() : Join(std::move(shown));
}

std::vector<TipGroup> TipGroupsOf(const std::vector<DueGroup>& groups, MinuteStamp now) {
  std::vector<TipGroup> out;
  for (const DueGroup& g : groups) {
    std::vector<wxString> lines = LinesOf(g, now);
    if (!lines.empty()) out.push_back({MinuteOfDay(g.at) / 60, MinuteOfDay(g.at) % 60, std::move(lines)});
  }
  return out;
}

namespace {

TaskRecord OneTimeText(const wxString& content, MinuteStamp at) {
  const LocalDate day = DateOfStamp(at);
  TaskRecord row;
  row.dateType = static_cast<int>(DateType::OnDate);
  row.taskDate = wxString::Format("%04d-%02d-%02d", day.year, day.month, day.day);
  row.taskTime = FormatTaskTime(MinuteOfDay(at) / 60, MinuteOfDay(at) % 60);
  row.taskType = static_cast<int>(TaskType::TextMessage);
  row.taskContent = content;
  return row;
}

// Snoozes count real minutes: on the night the clocks go back, 30 minutes
// from 01:40 is the second 01:10.
MinuteStamp SnoozedMinute(const std::tm& now, int minutes) {
  std::tm instant = now;
  instant.tm_sec = 0;
  std::time_t t = std::mktime(&instant);
  t += static_cast<std::time_t>(minutes) * 60;
  std::tm then{};
  localtime_r(&t, &then);
  return StampOf(then);
}

}  // namespace

TaskRecord SnoozeRow(const wxString& popupText, const std::tm& now, int minutes) {
  wxString content = popupText;
  const int lastLine = content.Find('\n', true);
  if (lastLine != wxNOT_FOUND && content.Mid(lastLine + 1).StartsWith(wxS("(提醒时间: ")))
    content.Truncate(lastLine);
  return OneTimeText(content, SnoozedMinute(now, minutes));
}

std::vector<TaskRecord> SnoozeRows(const std::vector<TipGroup>& groups, const std::tm& now, int minutes) {
  const MinuteStamp at = SnoozedMinute(now, minutes);
  std::vector<TaskRecord> rows;
  for (const TipGroup& g : groups)
    for (const wxString& text : g.texts) rows.push_back(OneTimeText(text, at));
  return rows;
}

}  // namespace kivo
