// The clock face's names come from ICU: the same texts as the C library's
// locales where those are generated, and the same texts without them (this
// suite runs a second time with LOCPATH pointing nowhere).

#include "core/time_names.h"
#include "core/region.h"
#include "core/time_text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

bool ExpectNoLocales() {
  return std::getenv("KIVO_EXPECT_NO_LOCALES") != nullptr;
}

// A time with its weekday filled in, zone "GMT".
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm = kivo::test::CalendarTime(year, month, day, hour, minute, second);
  timegm(&tm);
  return tm;
}

class TimeNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_locale = std::setlocale(LC_TIME, nullptr);
    m_names = kivo::CurrentTimeNames();
  }
  void TearDown() override {
    std::setlocale(LC_TIME, m_locale.c_str());
    kivo::SetCurrentTimeNames(m_names);
  }
  // strftime's own text under the C library's locale, when it has it.
  static std::optional<wxString> Glibc(const std::string& locale, const char* format, const std::tm& tm) {
    if (!std::setlocale(LC_TIME, locale.c_str())) return std::nullopt;
    return kivo::ExpandTimeFormat(wxString::FromUTF8(format), tm, nullptr);
  }
  std::string m_locale;
  std::shared_ptr<const kivo::TimeNames> m_names;
};

const char* const kRegions[] = {"chs", "cht", "ja", "us", "eng"};

}  // namespace

TEST_F(TimeNamesTest, RegionCodesReadLikeTheCLibrarysLocales) {
  const char* const formats[] = {
      "%a|%A|%b|%h|%B|%p|%P",
      "%c",
      "%x",
      "%X",
      "%r",
      "%^a %^A %^b %^B %^p %^P",
      "%#a %#A %#B %#p %#P",
      "[%12A][%-12A][%012b]",
      "%Ex %EX",
      "%^c",
      "[%40c]",
      "%H:%M:%S %Y年%m月%d日 %%a",
      "%Ob|%OB",
      "%#c|%Oc|%Ez|%Ea|%^#p|%_9p|%+12B|%Od|%EY|%5%|x%",
      "%EC|%Ey|%EY|%-Ey|%_5Ey|%Ec|%Ex|%EX|%Ed",
      "%Od|%Oe|%OH|%OI|%Om|%OM|%OS|%Oy|%Ou|%Ow|%OU|%OV|%OW|%_4Od|%OY",
  };
  std::vector<std::tm> times;
  for (int month = 1; month <= 12; ++month) times.push_back(At(2024, month, month + 2, month * 2 - 1, 5, 3));
  for (int day = 1; day <= 7; ++day) times.push_back(At(2026, 12, day + 10, 12 + day, 59, 59));
  bool compared = false;
  for (const char* region : kRegions) {
    const std::string locale = kivo::LocaleForRegion(region);
    const auto names = kivo::TimeNamesForLocale(locale);
    ASSERT_TRUE(names) << region;
    for (const char* format : formats)
      for (const std::tm& tm : times) {
        // The era years of the Japanese and Taiwanese C locales are not copied.
        if ((std::string(region) == "ja" || std::string(region) == "cht") && std::strstr(format, "%E"))
          continue;
        SCOPED_TRACE(std::string(region) + " " + format + " month " + std::to_string(tm.tm_mon + 1) +
                     " hour " + std::to_string(tm.tm_hour));
        const std::string ours(
            kivo::ExpandTimeFormat(wxString::FromUTF8(format), tm, names.get()).utf8_str());
        EXPECT_FALSE(ours.empty());
        if (const auto theirs = Glibc(locale, format, tm)) {
          EXPECT_EQ(ours, std::string(theirs->utf8_str()));
          compared = true;
        }
      }
  }
  EXPECT_EQ(compared, !ExpectNoLocales())
      << "the C library's locales are generated exactly in the normal run";
}

TEST_F(TimeNamesTest, ApplyingARegionNeedsNoGeneratedLocale) {
  if (ExpectNoLocales()) {
    ASSERT_EQ(std::setlocale(LC_TIME, "zh_CN.UTF-8"), nullptr) << "LOCPATH hides them";
  }
  const std::tm morning = At(2024, 3, 7, 9, 5, 0);    // Thursday
  const std::tm evening = At(2024, 9, 1, 21, 30, 0);  // Sunday
  const struct {
    const char* region;
    const std::tm& tm;
    const char* format;
    const char* text;
  } cases[] = {
      {"chs", morning, "%a %A %b %B %p", "四 星期四 3月 三月 上午"},
      {"chs", morning, "%c", "2024年03月07日 星期四 09时05分00秒"},
      {"chs", evening, "%r|%x", "下午 09时30分00秒|2024年09月01日"},
      {"cht", morning, "%a %A %b %B %p", "四 週四  3月 三月 上午"},
      {"cht", evening, "%c", "2024年09月01日 (週日) 21時30分00秒"},
      {"ja", morning, "%a %A %b %B %p", "木 木曜日  3月 3月 午前"},
      {"ja", evening, "%r|%X", "午後09時30分00秒|21時30分00秒"},
      {"ja", morning, "%EY|%Ec|%Od日", "令和06年|令和06年03月07日 09時05分00秒|七日"},
      {"ja", At(2019, 5, 1, 0, 0, 0), "%EY|%EC%Ey", "令和元年|令和01"},
      {"ja", At(2019, 4, 30, 0, 0, 0), "%EY", "平成31年"},
      {"cht", evening, "%EY|%Ex", "民國113年|2024年09月01日"},
      {"us", morning, "%a %A %b %B %p", "Thu Thursday Mar March AM"},
      {"us", evening, "%c|%x|%X", "Sun 01 Sep 2024 09:30:00 PM GMT|09/01/2024|09:30:00 PM"},
      {"eng", evening, "%a %A %b %B %p %P", "Sun Sunday Sep September pm pm"},
      {"eng", morning, "%c|%x|%r", "Thu 07 Mar 2024 09:05:00 GMT|07/03/24| 9:05:00 am GMT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.format);
    ASSERT_TRUE(kivo::ApplyTimeLocale(c.region));
    EXPECT_EQ(std::string(kivo::ExpandTimeFormat(wxString::FromUTF8(c.format), c.tm).utf8_str()), c.text);
  }
}

TEST_F(TimeNamesTest, OtherCodesAndTheUsersDefault) {
  const std::tm morning = At(2024, 3, 7, 9, 5, 0);
  // A locale name ICU knows works with or without the C library's locale.
  ASSERT_TRUE(kivo::ApplyTimeLocale("de_DE.UTF-8"));
  EXPECT_EQ(kivo::ExpandTimeFormat("%A, %d. %B", morning), wxS("Donnerstag, 07. März"));
  // Its date and time forms are ICU's for the language.
  const auto german = kivo::TimeNamesForLocale("de_DE.UTF-8");
  ASSERT_TRUE(german);
  EXPECT_EQ(
      std::string(kivo::ExpandTimeFormat("%c|%x|%X", At(2024, 3, 7, 21, 5, 0), german.get()).utf8_str()),
      "07.03.2024, 21:05:00|07.03.24|21:05:00");
  // One neither knows leaves the names as they were.
  EXPECT_FALSE(kivo::ApplyTimeLocale("qq_NOWHERE"));
  EXPECT_EQ(kivo::ExpandTimeFormat("%A", morning), "Donnerstag");
  EXPECT_FALSE(kivo::TimeNamesForLocale("qq_NOWHERE"));
  // The C locale is the C library's own.
  ASSERT_TRUE(kivo::ApplyTimeLocale("C"));
  EXPECT_EQ(kivo::ExpandTimeFormat("%a %b %e %p|%c", morning), "Thu Mar  7 AM|Thu Mar  7 09:05:00 2024");

  // An empty code follows the user's settings, generated or not.
  const char* saved = std::getenv("LC_ALL");
  const std::string old = saved ? saved : "";
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  const bool applied = kivo::ApplyTimeLocale("");
  const wxString weekday = kivo::ExpandTimeFormat("%A", morning);
  saved ? setenv("LC_ALL", old.c_str(), 1) : unsetenv("LC_ALL");
  EXPECT_TRUE(applied);
  EXPECT_EQ(weekday, wxS("木曜日"));
}
