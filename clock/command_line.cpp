/*
 * Answers the program's terminal commands, which list the reminders due over a span of days or add
 * one to the task file, and turns each outcome into an exit code. WantsCommandLine looks at the
 * first argument, and RunCommandLine then checks the argument count and hands the raw arguments to
 * Agenda, Add or Help. Both working commands check their arguments completely before they open the
 * store, so a refused command leaves the file untouched. Results go to standard output, while
 * refusals, store errors and hints go to standard error, so a script can read the output alone.
 */
#include "clock/command_line.h"

#include "core/remind/due_groups.h"
#include "core/remind/reminder.h"
#include "core/remind/reminder_form.h"
#include "core/remind/rule_words.h"
#include "core/remind/task_store.h"
#include "core/text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kivo {

namespace {

const char kTaskFile[] = "Task.dat";
constexpr int kBadArguments = 2;
constexpr int kStoreFailed = 1;

void Print(std::FILE* to, const wxString& text) {
  const std::string bytes = text.utf8_string();
  std::fwrite(bytes.data(), 1, bytes.size(), to);
}

// Returns the exit code so that a caller can report and leave in one statement; StoreFailed and
// RefuseUsage work the same way.
int Refuse(const wxString& why) {
  Print(stderr, wxS("KivoClock: ") + why + wxS("\n"));
  return kBadArguments;
}

int StoreFailed(const wxString& what, const TaskStore& store) {
  Print(stderr, wxS("KivoClock: ") + what + wxString::FromUTF8(store.LastError()) + wxS("\n"));
  return kStoreFailed;
}

int RefuseUsage(const char* usage) {
  return Refuse(wxString::Format(wxS("用法：%s（KivoClock --help 显示说明）"), wxString::FromUTF8(usage)));
}

// An argument as text; false when it is not UTF-8.
bool ArgumentText(const char* arg, wxString& text) {
  text = wxString::FromUTF8(arg);
  // FromUTF8 gives an empty string for invalid bytes, so an empty result is a failure only when
  // the argument had bytes. An empty argument passes here, and Add refuses an empty text itself.
  return text.empty() == (*arg == '\0');
}

int Help() {
  wxString forms;
  for (const wxString& example : RuleWordExamples()) forms += wxS("      ") + example + wxS("\n");
  Print(stdout,
        wxS("用法：\n"
            "  KivoClock\n"
            "      启动时钟。\n"
            "  KivoClock --agenda 开始日期 结束日期\n"
            "      列出工作文件夹中 Task.dat 的提醒在这些天里（两端都算，日期写作 YYYY-MM-DD）\n"
            "      的每一次，按时间先后，一次一行：\n"
            "      YYYY-MM-DD HH:MM<制表符>ID<制表符>提醒文字的第一行\n"
            "  KivoClock --add 规则 时间 文字\n"
            "      在 Task.dat 中添加一条文字提醒，输出它的 ID。时间写作 HH:MM；\n"
            "      规则照提醒管理的写法，例如：\n") +
            forms +
            wxS("      重复的规则后面可以接（空格隔开）：从2027-01-05起（第一天；每几天、每几周从这天数起，\n"
                "      不写就是今天）、至2027-12-31（最后一天）、共10次；任何规则都可以接\n"
                "      提前15分钟、提前2小时、提前1天（先提前提醒，到时再提醒）或只提前1天。\n"
                "      提前提醒在列表中另占一行，在它自己的时间，文字后面是“ (到期: YYYY-MM-DD HH:MM)”。\n"
                "  KivoClock --help\n"
                "      显示本说明。\n"
                "这些命令不需要显示器，也不打扰正在运行的时钟：时钟会读到添加的提醒。\n"
                "日期、规则、时间或文字有误时，在标准错误上说明原因，什么也不写入，退出码为 2；\n"
                "Task.dat 无法读写时退出码为 1。\n"));
  return 0;
}

// The text's first line as the agenda shows it.
wxString FirstLine(const TaskRecord& row) {
  wxString text = ContentText(row);
  text = text.BeforeFirst('\n');
  // A text with CRLF line ends keeps its CR after the cut at the LF.
  if (text.EndsWith("\r")) text.RemoveLast();
  return text;
}

wxString StampText(MinuteStamp at) {
  const LocalDate day = DateOfStamp(at);
  const int minute = MinuteOfDay(at);
  return wxString::Format("%04d-%02d-%02d %02d:%02d", day.year, day.month, day.day, minute / 60, minute % 60);
}

// One pop-up of the agenda.
struct Shown {
  // For an advance notice, at is when it pops up and dueAt is the occurrence it announces;
  // otherwise the two are equal. The member reminder is an index into Agenda's list and takes no
  // part in the order.
  MinuteStamp at;
  int id;
  bool notice;
  MinuteStamp dueAt;
  size_t reminder;
  bool operator<(const Shown& o) const {
    return std::tie(at, id, notice, dueAt) < std::tie(o.at, o.id, o.notice, o.dueAt);
  }
};

// The pop-ups of a reminder in [first, last]: its occurrences and the
// notices before them, by the rules' own NextDue, as the clock fires them.
void PopUpsOf(const Reminder& r, size_t index, MinuteStamp first, MinuteStamp last, std::vector<Shown>& out) {
  // A negative advance counts as none.
  const int advance = std::max(r.extras.advanceMinutes, 0);
  // NextDue looks strictly after the minute it is given, so starting at from - 1 lets an
  // occurrence exactly at from count.
  const auto each = [&](MinuteStamp from, MinuteStamp through, bool notice) {
    for (std::optional<MinuteStamp> due = NextDue(r, from - 1); due && *due <= through;
         due = NextDue(r, *due))
      out.push_back({*due - (notice ? advance : 0), r.row.id, notice, *due, index});
  };
  if (advance == 0 || r.extras.atTime) each(first, last, false);
  // The window moves later by the advance because a notice is listed at its own time. With 15
  // minutes' advance, an occurrence at 00:10 on the day after the span is still found, and its
  // notice is listed at 23:55 on the last day.
  if (advance > 0) each(first + advance, last + advance, true);
}

int Agenda(const char* fromArg, const char* toArg) {
  LocalDate from, to;
  const wxString fromText = FromUtf8Lossy(fromArg), toText = FromUtf8Lossy(toArg);
  wxString why;
  if (!ParseDayWords(fromText, from, &why) || !ParseDayWords(toText, to, &why)) return Refuse(why);
  if (to.DaysSinceEpoch() < from.DaysSinceEpoch())
    return Refuse(wxString::Format(wxS("结束日期 %s 早于开始日期 %s。"), toText, fromText));

  TaskStore store(kTaskFile);
  // Each with only the line it is listed with: a file of long texts or many
  // rows need not be held whole.
  std::vector<Reminder> reminders;
  // Starting from INT_MIN leaves out no id.
  const bool read = store.VisitById(INT_MIN, [&](const Reminder& r) {
    reminders.push_back(r);
    reminders.back().row.taskContent = FirstLine(r.row);
    return true;
  });
  if (!read) return StoreFailed(wxS("无法读取 Task.dat："), store);

  // A month at a time, so that a long span needs no more memory than one.
  constexpr MinuteStamp kChunk = 31 * kMinutesPerDay;
  // The last minute of the end day, 23:59, so that day counts in full.
  const MinuteStamp end = StampOf(to, kMinutesPerDay - 1);
  std::vector<Shown> shown;
  for (MinuteStamp first = StampOf(from, 0); first <= end; first += kChunk) {
    // The chunks adjoin without sharing a minute, so nothing is listed twice: a span of 40 days
    // runs as 31 days and then 9.
    const MinuteStamp last = std::min(end, first + kChunk - 1);
    shown.clear();
    for (size_t i = 0; i < reminders.size(); ++i) PopUpsOf(reminders[i], i, first, last, shown);
    // Sorting within a chunk is enough for the whole list, because each pop-up's at lies inside
    // its chunk and the chunks run forward in time.
    std::sort(shown.begin(), shown.end());
    for (const Shown& s : shown) {
      wxString text = reminders[s.reminder].row.taskContent;
      // As the pop-up says it, with the whole date.
      if (s.notice) text += wxString::Format(wxS(" (到期: %s)"), StampText(s.dueAt));
      Print(stdout, StampText(s.at) + wxString::Format("\t%d\t", s.id) + text + wxS("\n"));
    }
  }
  return 0;
}

// "H:MM" or "HH:MM", 00:00..23:59.
bool ReadTime(const char* arg, int& hour, int& minute) {
  const size_t length = std::strlen(arg);
  const char* colon = std::strchr(arg, ':');
  // The last test wants the colon and exactly two characters after it: "7:05" has length 4 and its
  // colon at 1, leaving 3. This checks the form only; "29:99" gets through to ParseTaskTime.
  if (!colon || (colon - arg != 1 && colon - arg != 2) || arg + length - colon != 3) return false;
  for (const char* c = arg; *c; ++c)
    if (c != colon && (*c < '0' || *c > '9')) return false;
  return ParseTaskTime(arg, hour, minute);
}

int Add(const char* ruleArg, const char* timeArg, const char* textArg) {
  // One reading of the clock serves both the rule's default first day and the check for a time
  // already past.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);

  Reminder reminder;
  TaskRecord& row = reminder.row;
  wxString rule, why;
  if (!ArgumentText(ruleArg, rule)) return Refuse(wxS("规则不是 UTF-8 文字。"));
  if (!ParseRuleWords(rule, LocalDate::FromTm(local), reminder, &why))
    return Refuse(why + wxS("规则的写法见 KivoClock --help。"));
  int hour = 0, minute = 0;
  if (!ReadTime(timeArg, hour, minute))
    return Refuse(
        wxString::Format(wxS("“%s”不是 HH:MM 形式的时间（00:00 到 23:59）。"), FromUtf8Lossy(timeArg)));
  if (!ArgumentText(textArg, row.taskContent)) return Refuse(wxS("提醒文字不是 UTF-8 文字。"));
  if (row.taskContent.empty()) return Refuse(wxS("提醒文字是空的。"));
  row.taskTime = FormatTaskTime(hour, minute);
  row.taskType = static_cast<int>(TaskType::TextMessage);

  TaskStore store(kTaskFile);
  int id = 0;
  if (!store.InsertReminder(reminder, &id)) return StoreFailed(wxS("无法写入 Task.dat："), store);
  // Only a hint: the reminder is already stored, its id is still printed and the exit code stays
  // 0.
  if (IsPastOneTime(row, local))
    Print(stderr, wxS("KivoClock: 提示：这个一次性提醒的时间已经过去，它不会再提醒。\n"));
  Print(stdout, wxString::Format("%d\n", id));
  return 0;
}

}  // namespace

bool WantsCommandLine(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string first = argv[1];
  return first == "--agenda" || first == "--add" || first == "--help" || first == "-h";
}

// Call only after WantsCommandLine returned true, since argv[1] is read unchecked. The counts
// below include the program name and the command.
int RunCommandLine(int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "--agenda") {
    if (argc != 4) return RefuseUsage("KivoClock --agenda 开始日期 结束日期");
    return Agenda(argv[2], argv[3]);
  }
  if (command == "--add") {
    if (argc != 5) return RefuseUsage("KivoClock --add 规则 时间 文字");
    return Add(argv[2], argv[3], argv[4]);
  }
  return Help();
}

}  // namespace kivo
