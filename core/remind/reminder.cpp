/*
 * Works out on which days a reminder's rule occurs and at which minute it next fires, counting in
 * days since the epoch. Parse reads a record and its extras once into a Parsed, whose first and
 * last bound the occurrences inclusively. Matches then tests one day and NextMatch searches
 * forward, and both leave the start bound to their callers. Parse itself runs NextMatch to turn an
 * occurrence count into a last day, so its other fields must be filled before that. The lunar
 * rules rest on the packed year words decoded by the functions at the end.
 */
#include "core/remind/reminder.h"

#include "core/civil_date.h"
#include "core/lunar.h"
#include "core/lunar_table.h"

#include <algorithm>
#include <climits>

namespace kivo {

namespace {

// Distance between a plain date type and its ruled twin: BaseDateType subtracts it and Normalized
// adds it.
constexpr int kRuledOffset = 10;
constexpr int kMaxInterval = 520;

bool IsRuled(int dateType) {
  return dateType >= static_cast<int>(DateType::OnDateRuled) &&
         dateType <= static_cast<int>(DateType::YearlyRuled);
}

LocalDate DateOfDays(long long days) {
  const CivilDate c = CivilFromDays(days);
  return {c.year, c.month, c.day};
}

// A lunar year of the table (1900..2099): its word, or 0 outside.
uint32_t LunarYearRow(int year) {
  // A zero word reads on as leap month 0 and month length 0, so callers need no range check of
  // their own.
  if (year < lunar_table::kFirstYear || year >= lunar_table::kFirstYear + lunar_table::kYearCount) return 0;
  return lunar_table::kYears[year - lunar_table::kFirstYear];
}

// The rule read once, for checking many days.
struct Parsed {
  DateType type = DateType::OnDate;
  bool known = false;
  bool hasDate = false;
  LocalDate date;  // TaskDate as read (a lunar month and day for LunarYearly)
  // Read by type: a step in days, weekday digits, a day of the month, a lunar day, or a single
  // weekday for WeekdayOfMonth.
  int every = 0;
  RuleExtras extras;
  long long first = 0;  // no occurrence before this day
  long long last = 0;   // nor after this one
  bool none = false;    // no occurrence at all
};

bool ValidStart(const Parsed& p) {
  return p.hasDate && p.date.IsValid();
}

// The digits are decimal flags with weekday 0 in the units place: 100010 chooses weekdays 1 and 5.
// Leading zeros lost in the number still read as not chosen.
bool WeekdayChosen(int digits, int weekday) {
  for (int w = weekday; w > 0; --w) digits /= 10;
  return digits % 10 != 0;
}

// The lunar day a rule on day `day` falls on in a month of monthDays days.
int LunarDayIn(int day, int monthDays) {
  // A rule on day 30 falls on day 29 of a 29-day month instead of skipping it.
  return std::min(day, monthDays);
}

// Whether the lunar month (year, month, leap) is the one a LunarYearly rule
// on (month m, leap) falls in.
bool IsRuleMonth(int year, int month, bool leap, int m, bool ruleLeap) {
  if (month != m) return false;
  // A rule on leap month 4 takes the leap month in years that have it and the ordinary month 4 in
  // the others, so it still comes once a year.
  const bool wantLeap = ruleLeap && LunarLeapMonth(year) == m;
  return leap == wantLeap;
}

// The rule of the DateType alone, without start, end and count.
bool Matches(const Parsed& p, const LocalDate& day) {
  switch (p.type) {
    case DateType::OnDate:
      return p.hasDate && p.date == day;
    case DateType::EveryNDays: {
      // A step of one day needs no start date; larger steps take their phase from it.
      if (p.every == 1) return true;
      if (p.every < 1 || !ValidStart(p)) return false;
      const long long days = day.DaysSinceEpoch() - p.date.DaysSinceEpoch();
      return days >= 0 && days % p.every == 0;
    }
    case DateType::Weekly:
      return WeekdayChosen(p.every, day.Weekday());
    case DateType::Monthly:
      // No shortening here, unlike the lunar rules: day 31 skips the months without one.
      return p.every == day.day;
    case DateType::Yearly:
      return p.hasDate && p.date.month == day.month && p.date.day == day.day;
    case DateType::LunarYearly: {
      if (!p.hasDate || p.date.day < 1 || p.date.day > 30) return false;
      const std::optional<LunarDate> l = LunarDateOf(day.year, day.month, day.day);
      return l && IsRuleMonth(l->year, l->month, l->leap, p.date.month, p.extras.leapMonth) &&
             l->day == LunarDayIn(p.date.day, l->monthDays);
    }
    case DateType::LunarMonthly: {
      if (p.every < 1 || p.every > 30) return false;
      const std::optional<LunarDate> l = LunarDateOf(day.year, day.month, day.day);
      return l && l->day == LunarDayIn(p.every, l->monthDays);
    }
    case DateType::WeeksOnDays: {
      if (!ValidStart(p) || !WeekdayChosen(p.every, day.Weekday())) return false;
      const long long start = p.date.DaysSinceEpoch(), today = day.DaysSinceEpoch();
      // Weeks are counted from weekday 0 of the week holding the start date, not from the start
      // itself. With interval 2 and a start on weekday 3, the rest of that week is in, the next
      // week is out and the one after is in.
      const long long weeks = (today - (start - p.date.Weekday())) / 7;
      return today >= start && weeks % p.extras.interval == 0;
    }
    case DateType::LastDayOfMonth:
      return day.day == DaysInMonth(day.year, day.month);
    case DateType::WeekdayOfMonth:
      if (day.Weekday() != p.every) return false;
      // The last such weekday lies within the final seven days, 24 to 30 in a month of 30.
      if (p.extras.nth == -1) return day.day + 7 > DaysInMonth(day.year, day.month);
      // Days 1 to 7 give 1, day 8 gives 2 and day 29 gives 5, so nth 5 skips months where the
      // weekday comes four times.
      return p.extras.nth >= 1 && p.extras.nth <= 5 && (day.day - 1) / 7 + 1 == p.extras.nth;
    default:
      return false;
  }
}

// No day.
constexpr long long kNone = LLONG_MIN;

// The first day from `from` on (days since the epoch) that the rule of the
// DateType matches, up to `through`; kNone when none.
long long NextMatch(const Parsed& p, long long from, long long through) {
  if (from > through) return kNone;
  switch (p.type) {
    case DateType::OnDate: {
      if (!p.hasDate || !p.date.IsValid()) return kNone;
      const long long d = p.date.DaysSinceEpoch();
      return d >= from && d <= through ? d : kNone;
    }
    case DateType::EveryNDays: {
      if (p.every == 1) return from;
      if (p.every < 1 || !ValidStart(p)) return kNone;
      const long long start = p.date.DaysSinceEpoch();
      // Rounds up to the next multiple of the step: start 100, step 7 and from 110 give 100 + 16 /
      // 7 * 7 = 114.
      const long long d = from <= start ? start : start + (from - start + p.every - 1) / p.every * p.every;
      return d <= through ? d : kNone;
    }
    case DateType::LunarYearly:
    case DateType::LunarMonthly: {
      // Month by month of the lunar calendar.
      const bool yearly = p.type == DateType::LunarYearly;
      const int day = yearly ? p.date.day : p.every;
      if (day < 1 || day > 30 || (yearly && !p.hasDate)) return kNone;
      // Starts a year early because a lunar year runs on into the next civil year, so a day in
      // January can still belong to the one before.
      for (int year = std::max(DateOfDays(from).year - 1, lunar_table::kFirstYear); year <= kLunarLastYear;
           ++year) {
        // A lunar year begins on or after January 1 of its civil year, so nothing later can fall
        // within the span.
        if (DaysFromCivil(year, 1, 1) > through) return kNone;
        const int leap = LunarLeapMonth(year);
        for (int i = 0; i < (leap ? 13 : 12); ++i) {
          // With leap month 4, i = 3 is month 4, i = 4 is leap month 4 and i = 5 is month 5. The
          // month bits of the year word have the same order.
          const bool isLeap = leap != 0 && i == leap;
          const int month = leap != 0 && i >= leap ? i : i + 1;
          if (yearly && !IsRuleMonth(year, month, isLeap, p.date.month, p.extras.leapMonth)) continue;
          const std::optional<LocalDate> at =
              SolarOfLunar(year, month, isLeap, LunarDayIn(day, LunarMonthDays(year, month, isLeap)));
          if (!at) continue;
          const long long d = at->DaysSinceEpoch();
          if (d > through) return kNone;
          if (d >= from) return d;
        }
      }
      return kNone;
    }
    case DateType::WeeksOnDays:
      if (!ValidStart(p) || p.every <= 0) return kNone;
      // Moving up to the start keeps the week count below from going negative.
      from = std::max(from, p.date.DaysSinceEpoch());
      break;
    default:
      break;
  }
  // The rest repeat within a week or a month: look day by day, skipping
  // the weeks a WeeksOnDays rule leaves out, for at most nine years (a
  // February 29 comes back within eight).
  const long long end = std::min(through, from + 9 * 366);
  for (long long d = from; d <= end; ++d) {
    if (p.type == DateType::WeeksOnDays) {
      const long long weekStart = p.date.DaysSinceEpoch() - p.date.Weekday();
      const long long weeks = (d - weekStart) / 7;
      if (weeks % p.extras.interval != 0) {
        // Stops one day short because the loop's ++d follows. At interval 2 in week 1 this gives
        // weekStart + 13, and the search resumes on day 14, the first of week 2.
        d = weekStart + (weeks / p.extras.interval + 1) * p.extras.interval * 7 - 1;
        continue;
      }
    }
    if (Matches(p, DateOfDays(d))) return d;
  }
  return kNone;
}

// Stands for an open end: far beyond the calendar, yet small enough that adding days to it cannot
// overflow.
constexpr long long kNoEnd = 1LL << 40;

Parsed Parse(const TaskRecord& row, const RuleExtras& extras) {
  Parsed p;
  const int type = BaseDateType(row.dateType);
  p.known = type >= static_cast<int>(DateType::OnDate) && type <= static_cast<int>(DateType::WeekdayOfMonth);
  p.type = static_cast<DateType>(type);
  p.hasDate = ParseTaskDate(row.taskDate.utf8_string(), p.date.year, p.date.month, p.date.day);
  p.every = row.every;
  p.extras = extras;
  // The week rules divide by the interval, so it must be at least 1 before Matches or NextMatch
  // sees it.
  p.extras.interval = std::clamp(p.extras.interval, 1, kMaxInterval);
  // A start date only bounds the span; the phase of EveryNDays and WeeksOnDays still comes from
  // the task date.
  p.first = extras.startDate.IsValid() ? extras.startDate.DaysSinceEpoch() : -kNoEnd;
  p.last = extras.endDate.IsValid() ? extras.endDate.DaysSinceEpoch() : kNoEnd;
  p.none = !p.known || p.first > p.last;
  if (p.none || extras.count <= 0) return p;
  // The count runs from the start day: given, or the rule's own.
  long long countFrom = p.first;
  const bool ownStart =
      p.type == DateType::OnDate || p.type == DateType::EveryNDays || p.type == DateType::WeeksOnDays;
  // Types without a date to count from ignore the count when no start date is given, and so does a
  // rule whose own date is invalid.
  if (!extras.startDate.IsValid()) {
    if (!ownStart || !ValidStart(p)) return p;
    countFrom = p.date.DaysSinceEpoch();
  }
  // One day back, so that the first search includes countFrom itself. Every 3 days from day 100
  // with count 4 visits 100, 103, 106 and 109, and 109 becomes the last day.
  long long d = countFrom - 1;
  for (int n = 0; n < extras.count; ++n) {
    d = NextMatch(p, d + 1, p.last);
    if (d == kNone) return p;  // fewer occurrences than the count
  }
  p.last = d;
  return p;
}

bool DueOn(const Parsed& p, const LocalDate& day) {
  const long long d = day.DaysSinceEpoch();
  return !p.none && d >= p.first && d <= p.last && Matches(p, day);
}

// Minute of the day, or -1 for a time that cannot be read; such a reminder is never due.
int TimeOf(const Reminder& r) {
  int hour, minute;
  return ParseTaskTime(r.row.taskTime.utf8_string(), hour, minute) ? hour * 60 + minute : -1;
}

}  // namespace

bool RuleExtras::IsDefault() const {
  return *this == RuleExtras{};
}

bool RuleExtras::operator==(const RuleExtras& o) const {
  // Without an advance notice atTime has no effect, since NextFiring then uses the due time
  // anyway, so a difference in it does not count.
  return interval == o.interval && startDate == o.startDate && endDate == o.endDate && count == o.count &&
         advanceMinutes == o.advanceMinutes && (advanceMinutes == 0 || atTime == o.atTime) &&
         leapMonth == o.leapMonth && nth == o.nth;
}

int BaseDateType(int dateType) {
  return IsRuled(dateType) ? dateType - kRuledOffset : dateType;
}

Reminder Normalized(Reminder r) {
  const int base = BaseDateType(r.row.dateType);
  RuleExtras& x = r.extras;
  // Extras the type does not use are reset first, or leftovers from another type would make a
  // plain rule count as ruled below.
  if (base != static_cast<int>(DateType::LunarYearly)) x.leapMonth = false;
  if (base != static_cast<int>(DateType::WeekdayOfMonth)) x.nth = 0;
  if (base != static_cast<int>(DateType::WeeksOnDays)) x.interval = 1;
  x.interval = std::clamp(x.interval, 1, kMaxInterval);
  if (x.advanceMinutes <= 0) {
    x.advanceMinutes = 0;
    x.atTime = true;
  }
  if (x.count < 0) x.count = 0;
  if (!x.startDate.IsValid()) x.startDate = {};
  if (!x.endDate.IsValid()) x.endDate = {};
  // Must follow the resets above, as it compares what is left with the defaults. Only these five
  // types have a ruled twin; later ones keep their number.
  if (base >= static_cast<int>(DateType::OnDate) && base <= static_cast<int>(DateType::Yearly))
    r.row.dateType = x.IsDefault() ? base : base + kRuledOffset;
  return r;
}

bool IsDueOn(const TaskRecord& row, const RuleExtras& extras, const LocalDate& day) {
  return DueOn(Parse(row, extras), day);
}

bool IsDueOn(const Reminder& reminder, const LocalDate& day) {
  return IsDueOn(reminder.row, reminder.extras, day);
}

// Gives the due minute only; advance notices play no part here.
int DueMinuteOn(const Reminder& reminder, const LocalDate& day) {
  const int at = TimeOf(reminder);
  return at >= 0 && IsDueOn(reminder, day) ? at : -1;
}

std::optional<MinuteStamp> NextDue(const Reminder& reminder, MinuteStamp after) {
  const int at = TimeOf(reminder);
  const Parsed p = Parse(reminder.row, reminder.extras);
  if (at < 0 || p.none) return std::nullopt;
  const LocalDate afterDay = DateOfStamp(after);
  // The result is strictly later than after: for a 09:00 reminder asked at 09:00 the search starts
  // tomorrow, at 08:59 today.
  long long from = afterDay.DaysSinceEpoch() + (MinuteOfDay(after) >= at ? 1 : 0);
  from = std::max(from, p.first);
  const long long d = NextMatch(p, from, p.last);
  if (d == kNone) return std::nullopt;
  return d * kMinutesPerDay + at;
}

std::optional<Firing> NextFiring(const Reminder& reminder, MinuteStamp after) {
  const int advance = std::max(reminder.extras.advanceMinutes, 0);
  std::optional<Firing> best;
  if (advance == 0 || reminder.extras.atTime)
    if (const std::optional<MinuteStamp> due = NextDue(reminder, after)) best = Firing{*due, *due};
  // Searching from after + advance makes the notice itself fall later than after. For a daily
  // 09:00 with 30 minutes' notice, asked at 08:40, the next notice is tomorrow's 08:30, so today's
  // 09:00 wins. On a tie the due time is kept.
  if (advance > 0)
    if (const std::optional<MinuteStamp> due = NextDue(reminder, after + advance);
        due && (!best || *due - advance < best->at))
      best = Firing{*due - advance, *due};
  return best;
}

int LunarLeapMonth(int lunarYear) {
  // The year word holds month lengths in bits 0 to 12, the leap month (0 for none) in bits 13 to
  // 16, and from bit 17 the days from January 1 to the lunar new year.
  return static_cast<int>(LunarYearRow(lunarYear) >> 13 & 0xF);
}

int LunarMonthDays(int lunarYear, int month, bool leap) {
  const uint32_t row = LunarYearRow(lunarYear);
  const int leapMonth = static_cast<int>(row >> 13 & 0xF);
  if (row == 0 || month < 1 || month > 12 || (leap && leapMonth != month)) return 0;
  // The leap month sits right after its namesake and pushes later months up by one: with leap
  // month 4, month 4 is bit 3, its leap is bit 4 and month 5 is bit 5.
  const int index = leap || (leapMonth != 0 && month > leapMonth) ? month : month - 1;
  return row >> index & 1 ? 30 : 29;
}

std::optional<LocalDate> SolarOfLunar(int lunarYear, int month, bool leap, int day) {
  const int length = LunarMonthDays(lunarYear, month, leap);
  if (length == 0 || day < 1 || day > length) return std::nullopt;
  const uint32_t row = LunarYearRow(lunarYear);
  const int leapMonth = static_cast<int>(row >> 13 & 0xF);
  const int index = leap || (leapMonth != 0 && month > leapMonth) ? month : month - 1;
  long long days = DaysFromCivil(lunarYear, 1, 1) + (row >> 17 & 0x3F);
  // Adds the full length of each month before the wanted one, a set bit meaning 30 days and a
  // clear one 29.
  for (int i = 0; i < index; ++i) days += row >> i & 1 ? 30 : 29;
  days += day - 1;
  // The end of the last lunar year can run past the supported civil years; those days give no
  // date, and NextMatch skips them.
  if (days < DaysFromCivil(kLunarFirstYear, 1, 1) || days > DaysFromCivil(kLunarLastYear, 12, 31))
    return std::nullopt;
  return DateOfDays(days);
}

}  // namespace kivo
