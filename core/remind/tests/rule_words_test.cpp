/*
 * Checks the wording of reminder rules against the rules themselves: reading words with
 * ParseRuleWords, writing them with FormatRuleWords, and the days on which IsDueOn lets the rule
 * that was read fall. Expected reminders are built by Rule and compared by ExpectSameRule, which
 * looks at the rule's fields and leaves time and content to the caller. A rule that needs a first
 * day and is given none takes kToday, a Sunday, so many expected dates hang on that day.
 */
#include "core/remind/rule_words.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The day the words are read on, for the rules that store it.
const LocalDate kToday{2027, 1, 3};

// The defaults are those of a plain rule, so a table row names just the parts that differ, as in
// {.advance = 15}. Designated initializers must follow the order of declaration: moving a field
// here breaks the rows that name several.
struct Extras {
  int interval = 1;
  LocalDate start = {};
  LocalDate end = {};
  int count = 0;
  int advance = 0;
  bool atTime = true;
  bool leap = false;
  // 2 is the second such weekday of the month, 5 the fifth and -1 the last; 0 goes with rules that
  // do not count weekdays.
  int nth = 0;
};

// What every means depends on dateType. In a weekly rule each decimal digit is a day, from units
// for Sunday to millions for Saturday: 101010 is Monday, Wednesday and Friday. In a daily rule it
// is the number of days between, in a monthly one the day of the month, and with nth a weekday
// number, 0 being Sunday.
Reminder Rule(int dateType, const char* date, int every, const Extras& e = {}) {
  Reminder r;
  r.row.dateType = dateType;
  r.row.taskDate = date;
  r.row.every = every;
  r.extras.interval = e.interval;
  r.extras.startDate = e.start;
  r.extras.endDate = e.end;
  r.extras.count = e.count;
  r.extras.advanceMinutes = e.advance;
  r.extras.atTime = e.atTime;
  r.extras.leapMonth = e.leap;
  r.extras.nth = e.nth;
  return r;
}

void ExpectSameRule(const Reminder& got, const Reminder& want) {
  EXPECT_EQ(got.row.dateType, want.row.dateType);
  EXPECT_EQ(got.row.taskDate, want.row.taskDate);
  EXPECT_EQ(got.row.every, want.row.every);
  // The extras are compared in one step, so their fields are streamed to show which of them
  // differs.
  EXPECT_TRUE(got.extras == want.extras)
      << "interval " << got.extras.interval << " count " << got.extras.count << " advance "
      << got.extras.advanceMinutes << " atTime " << got.extras.atTime << " leap " << got.extras.leapMonth
      << " nth " << got.extras.nth << " start " << got.extras.startDate.year << "-"
      << got.extras.startDate.month << "-" << got.extras.startDate.day << " end " << got.extras.endDate.year
      << "-" << got.extras.endDate.month << "-" << got.extras.endDate.day;
}

// Every form, with and without the parts after it: the words read as the
// reminder, the reminder is said in the same words, and the rule falls on
// the day given and not on the other.
struct RoundTrip {
  const wchar_t* words;
  Reminder reminder;
  // An empty notDueOn is no valid date and switches the second check off: 每天 has no day to miss
  // and falls even on 1999-12-31, before its stored date.
  LocalDate dueOn, notDueOn;
};

// The second dates are near misses. 每月第五个星期五 skips 2027-02-26, a fourth Friday though the last; 每周
// 五 共2次 is used up by 01-08 and 01-15. Notice does not move the due day: 三月初八 提前1天 stays on 04-14.
// 腊月三十 falls on 02-05, the last day of a month of 29 days. Types 0 to 3 become 10 to 13 once an
// end, a count or notice is added, while 5 and 6 stay. Yearly lunar dates carry 2026, as kToday is
// before the lunar new year.
const RoundTrip kRoundTrips[] = {
    {L"2027-01-05", Rule(0, "2027-01-05", 0), {2027, 1, 5}, {2028, 1, 5}},
    {L"2027-01-05 提前15分钟", Rule(10, "2027-01-05", 0, {.advance = 15}), {2027, 1, 5}, {2027, 1, 4}},
    {L"每天", Rule(1, "2027-01-03", 1), {1999, 12, 31}, {}},
    {L"每3天 从2027-01-05起", Rule(1, "2027-01-05", 3), {2027, 1, 8}, {2027, 1, 2}},
    {L"每周 一 三 五", Rule(2, "2027-01-03", 101010), {2027, 1, 6}, {2027, 1, 7}},
    {L"每周 六 日", Rule(2, "2027-01-03", 1000001), {2027, 1, 3}, {2027, 1, 4}},
    {L"每2周 一 三 从2027-01-04起",
     Rule(7, "2027-01-04", 1010, {.interval = 2}),
     {2027, 1, 18},
     {2027, 1, 11}},
    {L"每月 15日", Rule(3, "2027-01-03", 15), {2027, 2, 15}, {2027, 2, 16}},
    {L"每月 31日 至2027-12-31",
     Rule(13, "2027-01-03", 31, {.end = {2027, 12, 31}}),
     {2027, 12, 31},
     {2028, 1, 31}},
    {L"每月最后一天", Rule(8, "2027-01-03", 0), {2028, 2, 29}, {2028, 2, 28}},
    {L"每月第二个星期一", Rule(9, "2027-01-03", 1, {.nth = 2}), {2027, 1, 11}, {2027, 1, 4}},
    {L"每月最后一个星期日", Rule(9, "2027-01-03", 0, {.nth = -1}), {2027, 1, 31}, {2027, 1, 24}},
    {L"每月第五个星期五", Rule(9, "2027-01-03", 5, {.nth = 5}), {2027, 1, 29}, {2027, 2, 26}},
    {L"每年 8月15日", Rule(4, "2027-8-15", 0), {2030, 8, 15}, {2030, 8, 16}},
    {L"每年 2月29日", Rule(4, "2027-2-29", 0), {2028, 2, 29}, {2027, 3, 1}},
    {L"农历每年 八月十五", Rule(5, "2026-8-15", 0), {2027, 9, 15}, {2027, 9, 14}},
    // 2020 had a 闰四月: the day falls in it, not in the ordinary 四月.
    {L"农历每年 闰四月初八", Rule(5, "2026-4-8", 0, {.leap = true}), {2020, 5, 30}, {2020, 4, 30}},
    {L"农历每年 腊月三十", Rule(5, "2026-12-30", 0), {2027, 2, 5}, {2027, 2, 4}},
    {L"农历每年 三月初八 提前1天", Rule(5, "2026-3-8", 0, {.advance = 1440}), {2027, 4, 14}, {2027, 4, 13}},
    {L"农历每月 初一", Rule(6, "2027-01-03", 1), {2027, 2, 6}, {2027, 2, 7}},
    {L"农历每月 廿九 从2027-02-01起 共5次",
     Rule(6, "2027-01-03", 29, {.start = {2027, 2, 1}, .count = 5}),
     {2027, 6, 3},
     {2027, 7, 3}},
    {L"每天 从2027-03-01起 至2027-03-31 只提前2小时",
     Rule(11, "2027-03-01", 1,
          {.start = {2027, 3, 1}, .end = {2027, 3, 31}, .advance = 120, .atTime = false}),
     {2027, 3, 31},
     {2027, 4, 1}},
    {L"每3天 从2027-01-05起 不早于2027-02-01 提前90分钟",
     Rule(11, "2027-01-05", 3, {.start = {2027, 2, 1}, .advance = 90}),
     {2027, 2, 4},
     {2027, 1, 31}},
    {L"每周 五 从2027-01-03起 共2次",
     Rule(12, "2027-01-03", 100000, {.start = {2027, 1, 3}, .count = 2}),
     {2027, 1, 15},
     {2027, 1, 22}},
};

}  // namespace

TEST(RuleWordsTest, WordsAndRulesReadBackAsEachOther) {
  for (const RoundTrip& t : kRoundTrips) {
    SCOPED_TRACE(wxString(t.words).utf8_string());
    Reminder read;
    // Time and content are set beforehand, so a parse that reset the whole reminder would show
    // below.
    read.row.taskTime = "09:00";
    read.row.taskContent = "x";
    wxString problem;
    ASSERT_TRUE(ParseRuleWords(t.words, kToday, read, &problem)) << problem.utf8_string();
    ExpectSameRule(read, t.reminder);
    EXPECT_EQ(read.row.taskTime, "09:00") << "the time is not the rule's";
    EXPECT_EQ(read.row.taskContent, "x");
    // Formats the expected reminder, not the one just read, so a mistake in reading cannot cover
    // one in writing.
    EXPECT_EQ(FormatRuleWords(t.reminder), wxString(t.words));
    EXPECT_TRUE(IsDueOn(read, t.dueOn));
    if (t.notDueOn.IsValid()) {
      EXPECT_FALSE(IsDueOn(read, t.notDueOn));
    }
  }
}

// The examples have to be in the exact form that FormatRuleWords gives, spaces and order included;
// a looser spelling would be read but fail here.
TEST(RuleWordsTest, EveryExampleIsItsOwnWords) {
  const std::vector<wxString> examples = RuleWordExamples();
  // Adding or dropping an example means changing this count too; without it an empty list would
  // pass the loop unnoticed.
  ASSERT_EQ(examples.size(), 11u);
  for (const wxString& words : examples) {
    SCOPED_TRACE(words.utf8_string());
    Reminder r;
    ASSERT_TRUE(ParseRuleWords(words, kToday, r));
    EXPECT_EQ(FormatRuleWords(r), words);
  }
}

// Reading is looser than writing, and said is the one form that comes back. Weekdays are sorted
// and repeated ones merged, and 天 is taken as 日. Notice moves to days or hours when it divides
// evenly: 2880 minutes are 2 × 1440, hence 2天, while the 90分钟 of the round trips stays in minutes.
TEST(RuleWordsTest, LooserWordsReadAsTheRuleTheySay) {
  const struct {
    const wchar_t* words;
    const wchar_t* said;
  } rows[] = {
      {L"  每天 ", L"每天"},
      {L"每月15日", L"每月 15日"},
      {L"每年8月15日", L"每年 8月15日"},
      {L"每周\u3000五、一  三", L"每周 一 三 五"},
      {L"每周 天", L"每周 日"},
      {L"每周一一", L"每周 一"},
      {L"农历每年八月十五", L"农历每年 八月十五"},
      // Without a first day, today's: the weeks and days count from it.
      {L"每3天", L"每3天 从2027-01-03起"},
      {L"每2周 二", L"每2周 二 从2027-01-03起"},
      // A count without a first day counts from today.
      {L"每月最后一天 共3次", L"每月最后一天 从2027-01-03起 共3次"},
      {L"每天 共3次", L"每天 从2027-01-03起 共3次"},
      // Parts in any order; notice in the largest whole unit.
      {L"每周 一 提前60分钟 至2027-06-30", L"每周 一 至2027-06-30 提前1小时"},
      {L"每天 提前2880分钟", L"每天 提前2天"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(wxString(r.words).utf8_string());
    Reminder read;
    wxString problem;
    ASSERT_TRUE(ParseRuleWords(r.words, kToday, read, &problem)) << problem.utf8_string();
    EXPECT_EQ(FormatRuleWords(read), wxString(r.said));
  }
}

// Words that fit no form are quoted back whole; words of a known form with an impossible value get
// a message about that value. So the unpadded 2027-1-5 is an unknown rule, but 2027-02-29 is a day
// that does not exist. An end is also checked against a first day that was filled in: 每3天
// 至2027-01-02 ends before kToday.
TEST(RuleWordsTest, WordsOfNoRuleAreRefusedWithTheReason) {
  const struct {
    const wchar_t* words;
    const wchar_t* problem;
  } rows[] = {
      {L"", L"不认识的提醒规则“”。"},
      {L"每周", L"不认识的提醒规则“每周”。"},
      {L"每星期一", L"不认识的提醒规则“每星期一”。"},
      {L"2027-1-5", L"不认识的提醒规则“2027-1-5”。"},
      {L"每天 每天", L"不认识的提醒规则“每天 每天”。"},
      {L"每天 至2027-02-01 至2027-03-01", L"不认识的提醒规则“每天 至2027-02-01 至2027-03-01”。"},
      {L"每天 提前1天 只提前1天", L"不认识的提醒规则“每天 提前1天 只提前1天”。"},
      {L"农历每年 十三月初一", L"不认识的提醒规则“农历每年 十三月初一”。"},
      {L"每月第六个星期一", L"不认识的提醒规则“每月第六个星期一”。"},
      {L"2027-02-29", L"没有 2027-02-29 这一天。"},
      {L"每天 至2027-13-01", L"没有 2027-13-01 这一天。"},
      {L"每1天", L"间隔至少 2 天（每一天请写“每天”）。"},
      {L"每0周 一", L"间隔须在 1 到 520 周之间。"},
      {L"每521周 一", L"间隔须在 1 到 520 周之间。"},
      {L"每月 32日", L"一个月没有 32日。"},
      {L"每月 0日", L"一个月没有 0日。"},
      {L"每年 2月30日", L"一年中没有 2月30日。"},
      {L"每年 13月1日", L"一年中没有 13月1日。"},
      {L"2027-01-05 至2027-02-01", L"一次性的提醒没有开始、结束日期或次数。"},
      {L"每周 一 不早于2027-02-01", L"“不早于”只用于每几天、每几周的提醒（它们从“从…起”的那天数起）。"},
      {L"每天 从2027-03-01起 至2027-02-28", L"结束日期 2027-02-28 早于开始日期 2027-03-01。"},
      {L"每3天 至2027-01-02", L"结束日期 2027-01-02 早于开始日期 2027-01-03。"},
      {L"每天 共0次", L"次数须在 1 到 9999 之间。"},
      {L"每天 提前0分钟", L"提前的时间须在 1 分钟到 365 天之间。"},
      {L"每天 提前366天", L"提前的时间须在 1 分钟到 365 天之间。"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(wxString(r.words).utf8_string());
    // Filled with a rule unlike those in the rows, so a refused parse that had already stored some
    // part would show in the comparison with before.
    Reminder read = Rule(3, "2020-01-01", 7);
    const Reminder before = read;
    wxString problem;
    EXPECT_FALSE(ParseRuleWords(r.words, kToday, read, &problem));
    EXPECT_EQ(problem, wxString(r.problem));
    ExpectSameRule(read, before);
  }
}

// A rule that can never fall gives an empty string. Among the reasons are an unknown type, an
// interval of 0, no day to count from, day 32 and a sixth weekday of a month. 10000000 sets just
// the eighth digit, beyond Saturday, so no weekday is left; 10000010 still has Monday and is said
// so.
TEST(RuleWordsTest, RulesUnderWhichNothingFallsHaveNoWords) {
  const Reminder rows[] = {
      Rule(99, "2027-01-05", 1),  Rule(1, "2027-01-05", 0), Rule(1, "", 3),
      Rule(2, "2027-01-05", 0),   Rule(2, "", 10000000),    Rule(3, "", 32),
      Rule(4, "2027-2-30", 0),    Rule(0, "2027-02-30", 0), Rule(0, "tomorrow", 0),
      Rule(5, "2026-13-1", 0),    Rule(6, "", 31),          Rule(7, "", 10, {.interval = 2}),
      Rule(9, "", 1, {.nth = 6}),
  };
  for (const Reminder& r : rows) {
    SCOPED_TRACE(testing::Message() << r.row.dateType << " " << r.row.taskDate.utf8_string() << " "
                                    << r.row.every);
    EXPECT_EQ(FormatRuleWords(r), wxString());
  }
  // Digits above Saturday are no weekday.
  EXPECT_EQ(FormatRuleWords(Rule(2, "", 10000010).row), wxString(L"每周 一"));
}

// Spaces around the text are dropped, but the day needs four, two and two digits joined by
// hyphens. Text of that form that names no real day gets a different message from text of another
// form.
TEST(RuleWordsTest, DaysAreReadOnlyAsYearMonthDay) {
  LocalDate day;
  wxString problem;
  EXPECT_TRUE(ParseDayWords(" 2028-02-29 ", day, &problem));
  EXPECT_EQ(day, (LocalDate{2028, 2, 29}));
  EXPECT_FALSE(ParseDayWords("2027-02-29", day, &problem));
  EXPECT_EQ(problem, wxString(L"没有 2027-02-29 这一天。"));
  for (const char* text : {"2027-1-5", "27-01-05", "2027/01/05", "2027-01-05x", "每天", ""}) {
    SCOPED_TRACE(text);
    // The texts are UTF-8 bytes, converted explicitly so that the result does not depend on the
    // locale.
    EXPECT_FALSE(ParseDayWords(wxString::FromUTF8(text), day, &problem));
    EXPECT_EQ(problem, wxString::Format(L"“%s”不是 YYYY-MM-DD 形式的日期。", wxString::FromUTF8(text)));
  }
}
