#include "core/remind/rule_words.h"

#include "core/remind/reminder_form.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

namespace kivo {

namespace {

// Monday first, as a Chinese week is said; index = weekday, 0 Sunday.
constexpr wchar_t kWeekdayNames[] = L"日一二三四五六";
constexpr int kWeekOrder[] = {1, 2, 3, 4, 5, 6, 0};

// What the placeholders of a form hold.
struct Fields {
  LocalDate date;    // {date}: YYYY-MM-DD
  int n = 0;         // {n}: an interval
  int weekdays = 0;  // {weekdays}: Every's mask of a weekly rule
  int month = 0;     // {month}
  int day = 0;       // {day}: of the month
};

// One way to say a rule. In a pattern a blank stands for an optional blank
// of the words, and {name} for a value of Fields.
struct Form {
  const wchar_t* pattern;
  const wchar_t* example;
  // The form's values from a row; false when the row is not of this form.
  bool (*read)(const TaskRecord& row, Fields& f);
  // The row's rule from the values; the reason when they name no rule.
  wxString (*write)(const Fields& f, const LocalDate& today, TaskRecord& row);
};

wxString PaddedDate(const LocalDate& d) {
  return wxString::Format("%04d-%02d-%02d", d.year, d.month, d.day);
}

bool ReadDate(const TaskRecord& row, LocalDate& date) {
  return ParseTaskDate(row.taskDate.utf8_string(), date.year, date.month, date.day) && date.IsValid();
}

// Weekdays whose digit is set, as IsDueOn reads the mask.
int WeekdayMask(int every) {
  int mask = 0, bit = 1;
  for (int d = 0; d < 7; ++d, every /= 10, bit *= 10)
    if (every % 10 != 0) mask += bit;
  return mask;
}

wxString NoSuchDay(const LocalDate& d) {
  return wxString::Format(wxS("没有 %04d-%02d-%02d 这一天。"), d.year, d.month, d.day);
}

const Form kForms[] = {
    {L"每天", L"每天",
     [](const TaskRecord& row, Fields&) {
       return row.dateType == static_cast<int>(DateType::EveryNDays) && row.every == 1;
     },
     [](const Fields&, const LocalDate& today, TaskRecord& row) {
       row.dateType = static_cast<int>(DateType::EveryNDays);
       row.taskDate = PaddedDate(today);
       row.every = 1;
       return wxString();
     }},
    {L"每{n}天 从{date}起", L"每3天 从2027-01-05起",
     [](const TaskRecord& row, Fields& f) {
       f.n = row.every;
       return row.dateType == static_cast<int>(DateType::EveryNDays) && row.every >= 2 &&
              ReadDate(row, f.date);
     },
     [](const Fields& f, const LocalDate&, TaskRecord& row) {
       if (f.n < 2) return wxString(wxS("间隔至少 2 天（每一天请写“每天”）。"));
       if (!f.date.IsValid()) return NoSuchDay(f.date);
       row.dateType = static_cast<int>(DateType::EveryNDays);
       row.taskDate = PaddedDate(f.date);
       row.every = f.n;
       return wxString();
     }},
    {L"每周 {weekdays}", L"每周 一 三 五",
     [](const TaskRecord& row, Fields& f) {
       f.weekdays = WeekdayMask(row.every);
       return row.dateType == static_cast<int>(DateType::Weekly) && f.weekdays != 0;
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       row.dateType = static_cast<int>(DateType::Weekly);
       row.taskDate = PaddedDate(today);
       row.every = f.weekdays;
       return wxString();
     }},
    {L"每月 {day}日", L"每月 15日",
     [](const TaskRecord& row, Fields& f) {
       f.day = row.every;
       return row.dateType == static_cast<int>(DateType::Monthly) && row.every >= 1 && row.every <= 31;
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       if (f.day < 1 || f.day > 31) return wxString::Format(wxS("一个月没有 %d日。"), f.day);
       row.dateType = static_cast<int>(DateType::Monthly);
       row.taskDate = PaddedDate(today);
       row.every = f.day;
       return wxString();
     }},
    {L"每年 {month}月{day}日", L"每年 8月15日",
     [](const TaskRecord& row, Fields& f) {
       int year = 0;
       // Any year: February 29 is a day of the leap years.
       return row.dateType == static_cast<int>(DateType::Yearly) &&
              ParseTaskDate(row.taskDate.utf8_string(), year, f.month, f.day) && f.day >= 1 &&
              f.day <= DaysInMonth(2000, f.month);
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       if (f.day < 1 || f.day > DaysInMonth(2000, f.month))
         return wxString::Format(wxS("一年中没有 %d月%d日。"), f.month, f.day);
       row.dateType = static_cast<int>(DateType::Yearly);
       row.taskDate = wxString::Format("%d-%d-%d", today.year, f.month, f.day);
       row.every = 0;
       return wxString();
     }},
    {L"{date}", L"2027-01-05",
     [](const TaskRecord& row, Fields& f) {
       return row.dateType == static_cast<int>(DateType::OnDate) && ReadDate(row, f.date);
     },
     [](const Fields& f, const LocalDate&, TaskRecord& row) {
       if (!f.date.IsValid()) return NoSuchDay(f.date);
       row.dateType = static_cast<int>(DateType::OnDate);
       row.taskDate = PaddedDate(f.date);
       row.every = 0;
       return wxString();
     }},
};

// The placeholder named by pattern[pos..] ("{name}"): its name, pos moved
// past it.
std::wstring_view PlaceholderAt(std::wstring_view pattern, size_t& pos) {
  const size_t end = pattern.find(L'}', pos);
  const std::wstring_view name = pattern.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return name;
}

std::wstring Fill(std::wstring_view pattern, const Fields& f) {
  std::wstring out;
  for (size_t pos = 0; pos < pattern.size();) {
    if (pattern[pos] != L'{') {
      out += pattern[pos++];
      continue;
    }
    const std::wstring_view name = PlaceholderAt(pattern, pos);
    if (name == L"date")
      out += PaddedDate(f.date).ToStdWstring();
    else if (name == L"n")
      out += std::to_wstring(f.n);
    else if (name == L"month")
      out += std::to_wstring(f.month);
    else if (name == L"day")
      out += std::to_wstring(f.day);
    else if (name == L"weekdays") {
      for (const int d : kWeekOrder) {
        if (WeekdayMask(f.weekdays) / WeekdayBit(d) % 10 == 0) continue;
        if (!out.empty() && out.back() != L' ') out += L' ';
        out += kWeekdayNames[d];
      }
    }
  }
  return out;
}

// Reads words[pos..] as the values of a form's placeholders.
class Reader {
 public:
  explicit Reader(std::wstring_view words) : m_words(words) {}

  bool Match(std::wstring_view pattern, Fields& f) {
    m_pos = 0;
    for (size_t p = 0; p < pattern.size();) {
      if (pattern[p] == L' ') {
        if (At(L' ')) ++m_pos;
        ++p;
      } else if (pattern[p] != L'{') {
        if (!At(pattern[p++])) return false;
        ++m_pos;
      } else if (!Value(PlaceholderAt(pattern, p), f)) {
        return false;
      }
    }
    return m_pos == m_words.size();
  }

 private:
  bool At(wchar_t c) const { return m_pos < m_words.size() && m_words[m_pos] == c; }
  bool Digit() const { return m_pos < m_words.size() && m_words[m_pos] >= L'0' && m_words[m_pos] <= L'9'; }

  // One or more digits (a run too long for a rule reads as out of range).
  bool Number(int& value, size_t exactly = 0) {
    const size_t start = m_pos;
    long long v = 0;
    for (; Digit(); ++m_pos) v = std::min(v * 10 + (m_words[m_pos] - L'0'), 1000000000LL);
    value = static_cast<int>(v);
    return m_pos > start && (exactly == 0 || m_pos - start == exactly);
  }

  bool Dash() {
    if (!At(L'-')) return false;
    ++m_pos;
    return true;
  }

  int WeekdayHere() const {
    if (m_pos >= m_words.size()) return -1;
    if (m_words[m_pos] == L'天') return 0;  // 星期天
    const wchar_t* found = std::wcschr(kWeekdayNames, m_words[m_pos]);
    return found && *found ? static_cast<int>(found - kWeekdayNames) : -1;
  }

  // Names separated by a blank, "、" or nothing, in any order.
  bool Weekdays(int& mask) {
    mask = 0;
    for (int d = WeekdayHere(); d >= 0; d = WeekdayHere()) {
      if (WeekdayMask(mask) / WeekdayBit(d) % 10 == 0) mask += WeekdayBit(d);
      ++m_pos;
      const size_t before = m_pos;
      if (At(L' ') || At(L'、')) ++m_pos;
      if (WeekdayHere() < 0) m_pos = before;
    }
    return mask != 0;
  }

  bool Value(std::wstring_view name, Fields& f) {
    if (name == L"date")
      return Number(f.date.year, 4) && Dash() && Number(f.date.month, 2) && Dash() && Number(f.date.day, 2);
    if (name == L"n") return Number(f.n);
    if (name == L"month") return Number(f.month);
    if (name == L"day") return Number(f.day);
    if (name == L"weekdays") return Weekdays(f.weekdays);
    return false;
  }

  std::wstring_view m_words;
  size_t m_pos = 0;
};

// Trimmed, every run of blanks (the ideographic one too) one ASCII blank.
std::wstring Normalized(const wxString& words) {
  std::wstring out;
  bool blank = false;
  for (const wchar_t c : words.ToStdWstring()) {
    if (std::iswspace(static_cast<wint_t>(c)) || c == L'\u3000') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += L' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace

wxString FormatRuleWords(const TaskRecord& row) {
  for (const Form& form : kForms) {
    Fields f;
    if (form.read(row, f)) return wxString(Fill(form.pattern, f));
  }
  return wxString();
}

bool ParseRuleWords(const wxString& words, const LocalDate& today, TaskRecord& row, wxString* problem) {
  const std::wstring text = Normalized(words);
  Reader reader(text);
  for (const Form& form : kForms) {
    Fields f;
    if (!reader.Match(form.pattern, f)) continue;
    TaskRecord out = row;
    const wxString why = form.write(f, today, out);
    if (problem) *problem = why;
    if (!why.empty()) return false;
    row = out;
    return true;
  }
  if (problem) *problem = wxString::Format(wxS("不认识的提醒规则“%s”。"), words);
  return false;
}

bool ParseDayWords(const wxString& text, LocalDate& day, wxString* problem) {
  const std::wstring words = Normalized(text);
  Fields f;
  const bool read = Reader(words).Match(L"{date}", f);
  const wxString why = !read ? wxString::Format(wxS("“%s”不是 YYYY-MM-DD 形式的日期。"), text)
                       : f.date.IsValid() ? wxString()
                                          : NoSuchDay(f.date);
  if (problem) *problem = why;
  if (!why.empty()) return false;
  day = f.date;
  return true;
}

std::vector<wxString> RuleWordExamples() {
  std::vector<wxString> out;
  for (const Form& form : kForms) out.emplace_back(form.example);
  return out;
}

}  // namespace kivo
