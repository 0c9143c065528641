/*
 * Turns a reminder's rule into a line of Chinese words and reads such a line back, both from one
 * table of patterns, kForms. For writing, FormOf finds the row whose read function accepts the
 * reminder, Fill expands its pattern, and PartsOf says which of the trailing kParts to append. For
 * reading, the text is tidied, a Reader tries the patterns in turn and then the parts, and Write
 * checks the collected values before they become columns and extras. Fields carries the values in
 * both directions, and a bit mask indexed like kParts tells which of the trailing ones count.
 */
#include "core/remind/rule_words.h"

#include "core/lunar.h"
#include "core/remind/reminder_form.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

namespace kivo {

namespace {

// Index = weekday, 0 Sunday; lists go Monday first, as a Chinese week does.
constexpr wchar_t kWeekdayNames[] = L"日一二三四五六";
// FillValue walks the days in this order, so a mask of 11 (Sunday 1 plus Monday 10) comes out as
// "一 日", not "日 一".
constexpr int kWeekOrder[] = {1, 2, 3, 4, 5, 6, 0};
constexpr int kMaxWeeks = 520;
constexpr int kMaxCount = 9999;
constexpr int kMaxAdvanceMinutes = 365 * kMinutesPerDay;

// What the placeholders of the forms hold.
struct Fields {
  LocalDate date;      // {date}: YYYY-MM-DD
  int n = 0;           // {n}: an interval
  int weekdays = 0;    // {weekdays}: Every's mask of a weekly rule
  int weekday = 0;     // {weekday}: 0 Sunday .. 6
  int month = 0;       // {month}
  int day = 0;         // {day}: of the month
  int nth = 0;         // {nth}: 1..5, -1 the last
  int lunarMonth = 0;  // {lmonth}
  // Belongs to {lmonth} as well: set when 闰 stands before the month's name.
  bool leap = false;
  int lunarDay = 0;  // {lday}
  // The parts after the rule.
  LocalDate from, notBefore, to;  // {from} {notbefore} {to}
  int count = 0;                  // {count}
  int advance = 0;                // {advance}: in minutes
  bool early = false;             // the notice alone
};

// How a rule takes a first day.
enum class Start {
  None,    // a one-time rule: no first or last day, no count
  Own,     // TaskDate is the day it counts from (every N days or weeks)
  Extras,  // RuleExtras::startDate
};

// One way to say a rule. In a pattern a blank stands for an optional blank
// of the words, and {name} for a value of Fields.
struct Form {
  const wchar_t* pattern;
  const wchar_t* example;
  DateType type;
  Start start;
  // The form's values from a reminder of its type; false when it is not of
  // this form.
  bool (*read)(const Reminder& r, Fields& f);
  // The rule's columns from the values (TaskDate: today's, unless the rule
  // has its own); the reason when they name no rule.
  wxString (*write)(const Fields& f, const LocalDate& today, TaskRecord& row);
};

// The zero padding matters for reading back: Reader::Date insists on 4, 2 and 2 digits.
wxString PaddedDate(const LocalDate& d) {
  return wxString::Format("%04d-%02d-%02d", d.year, d.month, d.day);
}

// ParseTaskDate takes numbers that are no calendar day, hence the second check. On false, date may
// already hold part of what was read.
bool ReadDate(const TaskRecord& row, LocalDate& date) {
  return ParseTaskDate(row.taskDate.utf8_string(), date.year, date.month, date.day) && date.IsValid();
}

// Weekdays whose digit is set, as the rules read the mask.
int WeekdayMask(int every) {
  // Only the lowest seven decimal digits are looked at, and a digit above 1 counts as one: 1020
  // becomes 1010, Monday and Wednesday. A result of 0 means that no day is chosen.
  int mask = 0;
  for (int d = 0; d < 7; ++d, every /= 10)
    if (every % 10 != 0) mask += WeekdayBit(d);
  return mask;
}

bool HasWeekday(int mask, int weekday) {
  // The division brings the day's digit to the units place: for mask 1010 and Wednesday (3), 1010
  // / 1000 % 10 is 1.
  return WeekdayMask(mask) / WeekdayBit(weekday) % 10 != 0;
}

wxString NoSuchDay(const LocalDate& d) {
  return wxString::Format(wxS("没有 %04d-%02d-%02d 这一天。"), d.year, d.month, d.day);
}

// Ends a successful write: the empty string it returns is what Write takes as "no problem". Both
// columns are set, so nothing of the reminder's former rule stays in them.
wxString Fine(TaskRecord& row, const wxString& date, int every) {
  row.taskDate = date;
  row.every = every;
  return wxString();
}

// The weekday list of a weekly rule.
wxString WriteWeekdays(const Fields& f, const LocalDate& today, TaskRecord& row) {
  // No check for an empty mask is needed on the way from words, because Reader::Weekdays fails
  // when it finds no day.
  return Fine(row, PaddedDate(today), f.weekdays);
}

// Parsing takes the first row that reads the whole text, and formatting the first whose type and
// read function fit, so two rows of one type must accept different values, as 每天 (1) and 每{n}天 (2
// or more) do. A row's read and write have to mirror each other, or shown words would come back as
// another rule. The write functions touch the row's columns only; Write fills the extras.
const Form kForms[] = {
    {L"每天", L"每天", DateType::EveryNDays, Start::Extras,
     [](const Reminder& r, Fields&) { return r.row.every == 1; },
     [](const Fields&, const LocalDate& today, TaskRecord& row) { return Fine(row, PaddedDate(today), 1); }},
    {L"每{n}天", L"每3天 从2027-01-05起", DateType::EveryNDays, Start::Own,
     [](const Reminder& r, Fields& f) {
       f.n = r.row.every;
       // An interval of 1 is left to the 每天 row. With 0 or a negative one neither row accepts the
       // reminder, and it has no words.
       return f.n >= 2 && ReadDate(r.row, f.from);
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       if (f.n < 2) return wxString(wxS("间隔至少 2 天（每一天请写“每天”）。"));
       return Fine(row, PaddedDate(today), f.n);
     }},
    {L"每周 {weekdays}", L"每周 一 三 五", DateType::Weekly, Start::Extras,
     [](const Reminder& r, Fields& f) {
       f.weekdays = WeekdayMask(r.row.every);
       return f.weekdays != 0;
     },
     WriteWeekdays},
    {L"每{n}周 {weekdays}", L"每2周 一 三 从2027-01-04起", DateType::WeeksOnDays, Start::Own,
     [](const Reminder& r, Fields& f) {
       f.n = r.extras.interval;
       f.weekdays = WeekdayMask(r.row.every);
       // The same limits as in write below, so a rule put into words here is also accepted when
       // those words are parsed.
       return f.weekdays != 0 && f.n >= 1 && f.n <= kMaxWeeks && ReadDate(r.row, f.from);
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       if (f.n < 1 || f.n > kMaxWeeks) return wxString::Format(wxS("间隔须在 1 到 %d 周之间。"), kMaxWeeks);
       return WriteWeekdays(f, today, row);
     }},
    {L"每月最后一天", L"每月最后一天", DateType::LastDayOfMonth, Start::Extras,
     [](const Reminder&, Fields&) { return true; },
     [](const Fields&, const LocalDate& today, TaskRecord& row) { return Fine(row, PaddedDate(today), 0); }},
    {L"每月{nth}星期{weekday}", L"每月第二个星期一", DateType::WeekdayOfMonth, Start::Extras,
     [](const Reminder& r, Fields& f) {
       f.nth = r.extras.nth;
       f.weekday = r.row.every;
       // These ranges also protect the lookups that follow: NthName and kWeekdayNames are indexed
       // with the values unchecked.
       return (f.nth == -1 || (f.nth >= 1 && f.nth <= 5)) && f.weekday >= 0 && f.weekday <= 6;
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       return Fine(row, PaddedDate(today), f.weekday);
     }},
    {L"每月 {day}日", L"每月 15日", DateType::Monthly, Start::Extras,
     [](const Reminder& r, Fields& f) {
       f.day = r.row.every;
       return f.day >= 1 && f.day <= 31;
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       if (f.day < 1 || f.day > 31) return wxString::Format(wxS("一个月没有 %d日。"), f.day);
       return Fine(row, PaddedDate(today), f.day);
     }},
    {L"每年 {month}月{day}日", L"每年 8月15日", DateType::Yearly, Start::Extras,
     [](const Reminder& r, Fields& f) {
       int year = 0;
       // Any year: February 29 is a day of the leap years.
       return ParseTaskDate(r.row.taskDate.utf8_string(), year, f.month, f.day) && f.day >= 1 &&
              f.day <= DaysInMonth(2000, f.month);
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       // 2000 is a leap year, so 2月29日 passes while 2月30日 gets the message.
       if (f.day < 1 || f.day > DaysInMonth(2000, f.month))
         return wxString::Format(wxS("一年中没有 %d月%d日。"), f.month, f.day);
       // Written without leading zeros, the stored form of a yearly date. The year is a filler:
       // 2月29日 set in 2027 is stored as 2027-2-29, which read accepts because it never looks at
       // the year.
       return Fine(row, wxString::Format("%d-%d-%d", today.year, f.month, f.day), 0);
     }},
    {L"农历每年 {lmonth}{lday}", L"农历每年 八月十五", DateType::LunarYearly, Start::Extras,
     [](const Reminder& r, Fields& f) {
       int year = 0;
       f.leap = r.extras.leapMonth;
       return ParseTaskDate(r.row.taskDate.utf8_string(), year, f.lunarMonth, f.lunarDay) &&
              f.lunarMonth >= 1 && f.lunarMonth <= 12 && f.lunarDay >= 1 && f.lunarDay <= 30;
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       // The lunar year it was set in, as the editor keeps it.
       const std::optional<LunarDate> now = LunarDateOf(today.year, today.month, today.day);
       // The lunar year can lag behind the solar one: early January still belongs to the lunar
       // year before. If no lunar date is found for today, the solar year stands in.
       return Fine(row, wxString::Format("%d-%d-%d", now ? now->year : today.year, f.lunarMonth, f.lunarDay),
                   0);
     }},
    {L"农历每月 {lday}", L"农历每月 初一", DateType::LunarMonthly, Start::Extras,
     [](const Reminder& r, Fields& f) {
       f.lunarDay = r.row.every;
       return f.lunarDay >= 1 && f.lunarDay <= 30;
     },
     [](const Fields& f, const LocalDate& today, TaskRecord& row) {
       return Fine(row, PaddedDate(today), f.lunarDay);
     }},
    {L"{date}", L"2027-01-05", DateType::OnDate, Start::None,
     [](const Reminder& r, Fields& f) { return ReadDate(r.row, f.date); },
     [](const Fields& f, const LocalDate&, TaskRecord& row) {
       // The reader checks only the number of digits, so a date such as 2027-02-30 gets this far
       // and is refused here.
       if (!f.date.IsValid()) return NoSuchDay(f.date);
       return Fine(row, PaddedDate(f.date), 0);
     }},
};

// The parts after the rule, in the order they are written.
const wchar_t* const kParts[] = {L"从{from}起",  L"不早于{notbefore}", L"至{to}",
                                 L"共{count}次", L"只提前{advance}",   L"提前{advance}"};

// Runs parallel to kAdvanceUnitMinutes, largest unit first. FillValue relies on that order to
// choose the largest fitting unit, and on the final 1, which divides everything, to find one at
// all.
const wchar_t* const kAdvanceUnits[] = {L"天", L"小时", L"分钟"};
constexpr int kAdvanceUnitMinutes[] = {kMinutesPerDay, 60, 1};

std::wstring Wide(const std::string& utf8) {
  return wxString::FromUTF8(utf8).ToStdWstring();
}

// The placeholder named by pattern[pos..] ("{name}"): its name, pos moved
// past it.
std::wstring_view PlaceholderAt(std::wstring_view pattern, size_t& pos) {
  // Every "{" in a pattern needs its "}": without one, end is npos, pos wraps around to 0 and the
  // caller's loop starts the pattern over.
  const size_t end = pattern.find(L'}', pos);
  const std::wstring_view name = pattern.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return name;
}

std::wstring NthName(int nth) {
  if (nth == -1) return L"最后一个";
  // nth must be -1 or 1..5, since it indexes the literal directly.
  return std::wstring(L"第") + L"一二三四五"[nth - 1] + L"个";
}

// The counterpart of Reader::Value. A new placeholder has to be added to both: a name unknown here
// writes nothing, and one unknown there keeps its pattern from ever matching.
void FillValue(std::wstring_view name, const Fields& f, std::wstring& out) {
  if (name == L"date") {
    out += PaddedDate(f.date).ToStdWstring();
  } else if (name == L"from") {
    out += PaddedDate(f.from).ToStdWstring();
  } else if (name == L"notbefore") {
    out += PaddedDate(f.notBefore).ToStdWstring();
  } else if (name == L"to") {
    out += PaddedDate(f.to).ToStdWstring();
  } else if (name == L"n") {
    out += std::to_wstring(f.n);
  } else if (name == L"count") {
    out += std::to_wstring(f.count);
  } else if (name == L"month") {
    out += std::to_wstring(f.month);
  } else if (name == L"day") {
    out += std::to_wstring(f.day);
  } else if (name == L"nth") {
    out += NthName(f.nth);
  } else if (name == L"weekday") {
    out += kWeekdayNames[f.weekday];
  } else if (name == L"lmonth") {
    out += Wide(LunarMonthName(f.lunarMonth, f.leap));
  } else if (name == L"lday") {
    out += Wide(LunarDayName(f.lunarDay));
  } else if (name == L"advance") {
    // Takes the largest unit that divides the time without remainder: 1440 minutes give 1天, 120
    // give 2小时, but 90 stay 90分钟, so no minute is lost when the words are read back.
    for (size_t u = 0; u < std::size(kAdvanceUnits); ++u)
      if (f.advance % kAdvanceUnitMinutes[u] == 0) {
        out += std::to_wstring(f.advance / kAdvanceUnitMinutes[u]) + kAdvanceUnits[u];
        break;
      }
  } else if (name == L"weekdays") {
    bool first = true;
    for (const int d : kWeekOrder) {
      if (!HasWeekday(f.weekdays, d)) continue;
      if (!first) out += L' ';
      first = false;
      out += kWeekdayNames[d];
    }
  }
}

void Fill(std::wstring_view pattern, const Fields& f, std::wstring& out) {
  for (size_t pos = 0; pos < pattern.size();) {
    if (pattern[pos] == L'{')
      FillValue(PlaceholderAt(pattern, pos), f, out);
    else
      out += pattern[pos++];
  }
}

// Reads the words part by part.
class Reader {
 public:
  // Keeps a view, not a copy: the string passed in must outlive the reader.
  explicit Reader(std::wstring_view words) : m_words(words) {}

  // Whether the pattern matches at the reading position; moves past it if
  // so.
  bool Take(std::wstring_view pattern, Fields& f) {
    // Only the position is restored after a failed match; f may keep values read before the
    // mismatch. Callers cope by starting each form with fresh Fields and by using a part's value
    // only when its bit is set.
    const size_t start = m_pos;
    for (size_t p = 0; p < pattern.size();) {
      bool ok = true;
      if (pattern[p] == L' ') {
        // A missing blank is no mismatch, so 每月15日 fits the pattern "每月 {day}日". Tidied leaves no
        // run longer than one, so one step is enough.
        if (At(L' ')) ++m_pos;
        ++p;
      } else if (pattern[p] != L'{') {
        ok = At(pattern[p++]);
        if (ok) ++m_pos;
      } else {
        ok = Value(PlaceholderAt(pattern, p), f);
      }
      if (!ok) {
        m_pos = start;
        return false;
      }
    }
    return true;
  }

  void SkipBlank() {
    if (At(L' ')) ++m_pos;
  }
  bool AtEnd() const { return m_pos == m_words.size(); }

 private:
  bool At(wchar_t c) const { return m_pos < m_words.size() && m_words[m_pos] == c; }
  bool Digit() const { return m_pos < m_words.size() && m_words[m_pos] >= L'0' && m_words[m_pos] <= L'9'; }

  bool Word(std::wstring_view word) {
    // At the end of the text substr yields an empty view, which differs from any non-empty word.
    // m_pos never passes the end, where substr would throw.
    if (m_words.substr(m_pos, word.size()) != word) return false;
    m_pos += word.size();
    return true;
  }

  // One or more digits (a run too long for any rule reads as out of range).
  bool Number(int& value, size_t exactly = 0) {
    const size_t start = m_pos;
    long long v = 0;
    // The value sticks at 1000000000 while the remaining digits are still consumed. A long run can
    // therefore neither overflow nor leave digits behind for the next word.
    for (; Digit(); ++m_pos) v = std::min(v * 10 + (m_words[m_pos] - L'0'), 1000000000LL);
    value = static_cast<int>(v);
    // Fails on no digits at all, or on a wrong count where one is demanded: "2027-1-05" is no date
    // because the month needs two.
    return m_pos > start && (exactly == 0 || m_pos - start == exactly);
  }

  bool Date(LocalDate& d) {
    return Number(d.year, 4) && Word(L"-") && Number(d.month, 2) && Word(L"-") && Number(d.day, 2);
  }

  int WeekdayHere() const {
    if (m_pos >= m_words.size()) return -1;
    if (m_words[m_pos] == L'天') return 0;  // 星期天
    const wchar_t* found = std::wcschr(kWeekdayNames, m_words[m_pos]);
    // wcschr also finds the terminating null, so a null character in the text would give index 7;
    // testing *found turns that into "no weekday".
    return found && *found ? static_cast<int>(found - kWeekdayNames) : -1;
  }

  bool Weekday(int& weekday) {
    weekday = WeekdayHere();
    if (weekday < 0) return false;
    ++m_pos;
    return true;
  }

  // Names separated by a blank, "、" or nothing, in any order.
  bool Weekdays(int& mask) {
    mask = 0;
    for (int d; Weekday(d);) {
      // A day named twice counts once. Added again, 一 一 would make 20, not 10.
      if (!HasWeekday(mask, d)) mask += WeekdayBit(d);
      // A separator is consumed only if another weekday follows. In "一 三 从2027-01-04起" the blank
      // after 三 is given back, so the list ends right behind its last day.
      const size_t before = m_pos;
      if (At(L' ') || At(L'、')) ++m_pos;
      if (WeekdayHere() < 0) m_pos = before;
    }
    return mask != 0;
  }

  bool Nth(int& nth) {
    // Tries 最后一个 (-1) first, then 第一个 to 第五个; 0 has no name and is skipped.
    for (nth = -1; nth <= 5; ++nth)
      if (nth != 0 && Word(NthName(nth))) return true;
    return false;
  }

  bool LunarMonth(int& month, bool& leap) {
    leap = Word(L"闰");
    // The month is compared by its plain name, as 闰 was consumed just before. If no month follows,
    // Take goes back to before the 闰.
    for (month = 1; month <= 12; ++month)
      if (Word(Wide(LunarMonthName(month, false)))) return true;
    return false;
  }

  bool LunarDay(int& day) {
    // The first name that starts here wins, so no day's name may be the beginning of a later
    // one's.
    for (day = 1; day <= 30; ++day)
      if (Word(Wide(LunarDayName(day)))) return true;
    return false;
  }

  bool Advance(int& minutes) {
    int n = 0;
    if (!Number(n)) return false;
    for (size_t u = 0; u < std::size(kAdvanceUnits); ++u)
      if (Word(kAdvanceUnits[u])) {
        // Multiplied as long long, since a capped number of days times 1440 exceeds an int. The
        // cap of 1000000000 is still far above kMaxAdvanceMinutes, so Write refuses it with a
        // proper reason.
        minutes = static_cast<int>(std::min<long long>(1LL * n * kAdvanceUnitMinutes[u], 1000000000LL));
        return true;
      }
    return false;
  }

  bool Value(std::wstring_view name, Fields& f) {
    if (name == L"date") return Date(f.date);
    if (name == L"from") return Date(f.from);
    if (name == L"notbefore") return Date(f.notBefore);
    if (name == L"to") return Date(f.to);
    if (name == L"n") return Number(f.n);
    if (name == L"count") return Number(f.count);
    if (name == L"month") return Number(f.month);
    if (name == L"day") return Number(f.day);
    if (name == L"weekdays") return Weekdays(f.weekdays);
    if (name == L"weekday") return Weekday(f.weekday);
    if (name == L"nth") return Nth(f.nth);
    if (name == L"lmonth") return LunarMonth(f.lunarMonth, f.leap);
    if (name == L"lday") return LunarDay(f.lunarDay);
    if (name == L"advance") return Advance(f.advance);
    return false;
  }

  std::wstring_view m_words;
  size_t m_pos = 0;
};

// Trimmed, every run of blanks (the ideographic one too) one ASCII blank.
std::wstring Tidied(const wxString& words) {
  std::wstring out;
  bool blank = false;
  for (const wchar_t c : words.ToStdWstring()) {
    if (std::iswspace(static_cast<wint_t>(c)) || c == L'\u3000') {
      blank = true;
      continue;
    }
    // A blank is written only when another character follows and something precedes it, which
    // trims both ends without a second pass.
    if (blank && !out.empty()) out += L' ';
    blank = false;
    out += c;
  }
  return out;
}

const Form* FormOf(const Reminder& r, Fields& f) {
  for (const Form& form : kForms) {
    // A read function may fill some fields before it refuses, so leftovers must not reach the next
    // form.
    f = Fields{};
    // The table lists base types only, so the stored number goes through BaseDateType before it is
    // compared.
    if (BaseDateType(r.row.dateType) == static_cast<int>(form.type) && form.read(r, f)) return &form;
  }
  return nullptr;
}

// Which parts of kParts the reminder has, with their values.
unsigned PartsOf(const Form& form, const Reminder& r, Fields& f) {
  const RuleExtras& x = r.extras;
  // For a rule with its own first day, startDate is the later 不早于 day. For the other repeating
  // rules the same field is the 从 day, copied to f.from below.
  f.notBefore = x.startDate;
  f.to = x.endDate;
  f.count = x.count;
  f.advance = x.advanceMinutes;
  if (form.start == Start::Extras) f.from = x.startDate;
  // f.from of a rule with its own first day was read with the rule.
  const bool repeats = form.start != Start::None;
  // In the order of kParts, since the index becomes the bit. A rule with its own start always
  // shows it: the days it falls on depend on it, and left out it would be read back as today.
  const bool flags[] = {form.start == Start::Own || f.from.IsValid(),
                        form.start == Start::Own && f.notBefore.IsValid(),
                        repeats && f.to.IsValid(),
                        repeats && f.count > 0,
                        f.advance > 0 && !x.atTime,
                        f.advance > 0 && x.atTime};
  unsigned parts = 0;
  for (size_t i = 0; i < std::size(flags); ++i)
    if (flags[i]) parts |= 1u << i;
  return parts;
}

// The reminder's rule from the form, its values and the parts given.
wxString Write(const Form& form, const Fields& f, unsigned parts, const LocalDate& today, Reminder& r) {
  const auto has = [&](int part) { return (parts & 1u << part) != 0; };
  r.row.dateType = static_cast<int>(form.type);
  // Extras of the former rule are dropped first, so an old end, count or notice doesn't survive
  // into the new one.
  r.extras = RuleExtras{};
  if (const wxString why = form.write(f, today, r.row); !why.empty()) return why;
  // 0xF covers 从, 不早于, 至 and 共; the two notice parts, bits 4 and 5, are allowed for a single day.
  if (form.start == Start::None && (parts & 0xF) != 0) return wxS("一次性的提醒没有开始、结束日期或次数。");
  if (form.start != Start::Own && has(1))
    return wxS("“不早于”只用于每几天、每几周的提醒（它们从“从…起”的那天数起）。");
  if (has(0) && !f.from.IsValid()) return NoSuchDay(f.from);
  if (has(1) && !f.notBefore.IsValid()) return NoSuchDay(f.notBefore);
  if (has(2) && !f.to.IsValid()) return NoSuchDay(f.to);

  LocalDate first = today;
  if (has(0)) first = f.from;
  // Replaces the date that form.write stored as today. 每天 is included although its start goes to
  // the extras, so its TaskDate agrees with the first day given.
  if (form.start == Start::Own || form.type == DateType::EveryNDays) r.row.taskDate = PaddedDate(first);
  // A count needs a fixed day to start from: 每周 一 共10次 without 从 stores today as its start. Rules
  // with their own start have TaskDate for that.
  if (form.start == Start::Extras && (has(0) || has(3))) r.extras.startDate = first;
  if (has(1)) r.extras.startDate = f.notBefore;
  if (has(2)) {
    // An end on the first day itself is allowed. With no 从 part, the end is compared with today.
    if (f.to.DaysSinceEpoch() < first.DaysSinceEpoch())
      return wxString::Format(wxS("结束日期 %s 早于开始日期 %s。"), PaddedDate(f.to), PaddedDate(first));
    r.extras.endDate = f.to;
  }
  if (has(3)) {
    if (f.count < 1 || f.count > kMaxCount)
      return wxString::Format(wxS("次数须在 1 到 %d 之间。"), kMaxCount);
    r.extras.count = f.count;
  }
  if (has(4) || has(5)) {
    if (f.advance < 1 || f.advance > kMaxAdvanceMinutes) return wxS("提前的时间须在 1 分钟到 365 天之间。");
    r.extras.advanceMinutes = f.advance;
    // Part 5, 提前, keeps the notice at the time itself; part 4, 只提前, drops it. PartsOf makes the
    // same distinction.
    r.extras.atTime = has(5);
  }
  // The values that have no column of their own. They have to come after the reset of the extras
  // above.
  if (form.type == DateType::WeeksOnDays) r.extras.interval = f.n;
  if (form.type == DateType::LunarYearly) r.extras.leapMonth = f.leap;
  if (form.type == DateType::WeekdayOfMonth) r.extras.nth = f.nth;
  // Comes last, when type and extras are complete, as it works on the reminder as a whole.
  r = Normalized(r);
  return wxString();
}

}  // namespace

wxString FormatRuleWords(const Reminder& reminder) {
  Fields f;
  const Form* form = FormOf(reminder, f);
  if (!form) return wxString();
  std::wstring out;
  Fill(form->pattern, f, out);
  // Needs the same f that FormOf filled: PartsOf adds to it and relies on the first day already
  // read for counted rules.
  const unsigned parts = PartsOf(*form, reminder, f);
  for (size_t i = 0; i < std::size(kParts); ++i)
    if (parts & 1u << i) Fill(std::wstring(L" ") + kParts[i], f, out);
  return wxString(out);
}

wxString FormatRuleWords(const TaskRecord& row) {
  return FormatRuleWords(Reminder{row, RuleExtras{}});
}

bool ParseRuleWords(const wxString& words, const LocalDate& today, Reminder& reminder, wxString* problem) {
  const std::wstring text = Tidied(words);
  // 每2周 一, for example, fails on 每天 at once and on 每{n}天 after the 2, then fits 每{n}周.
  for (const Form& form : kForms) {
    Reader reader(text);
    Fields f;
    if (!reader.Take(form.pattern, f)) continue;
    unsigned parts = 0;
    bool more = true;
    // Each round takes one part and starts again from the top of kParts, so the parts may come in
    // any order. A round that finds none ends the loop with text left over.
    while (more && !reader.AtEnd()) {
      reader.SkipBlank();
      more = false;
      for (size_t i = 0; i < std::size(kParts) && !more; ++i) {
        // The notice alone or with the time itself: one part.
        const unsigned slot = i >= 4 ? 3u << 4 : 1u << i;
        if ((parts & slot) == 0 && reader.Take(kParts[i], f)) {
          parts |= 1u << i;
          more = true;
        }
      }
    }
    if (!reader.AtEnd()) continue;  // the next form may read it whole
    // Write changes its reminder even when it then finds a problem, so it works on a copy that
    // also brings along the time and content.
    Reminder out = reminder;
    const wxString why = Write(form, f, parts, today, out);
    if (problem) *problem = why;
    // The first form that reads the whole text decides. 每1天 is thus answered with the reason about
    // its interval, not as an unknown rule.
    if (!why.empty()) return false;
    reminder = out;
    return true;
  }
  if (problem) *problem = wxString::Format(wxS("不认识的提醒规则“%s”。"), words);
  return false;
}

bool ParseDayWords(const wxString& text, LocalDate& day, wxString* problem) {
  const std::wstring words = Tidied(text);
  Fields f;
  Reader reader(words);
  // Tests the shape only: 2027-2-3 fails here, while 2027-02-30 passes and is then reported as a
  // day that does not exist.
  const bool read = reader.Take(L"{date}", f) && reader.AtEnd();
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
