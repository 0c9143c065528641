#include "core/lunar.h"

#include "core/civil_date.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr double kArcsecond = kDegree / 3600;
constexpr double kJ2000 = 2451545.0;           // Julian day of 2000-01-01 12:00 TT
constexpr double kUnixEpochJd = 2440587.5;     // Julian day of 1970-01-01 00:00
constexpr double kChinaOffsetDays = 8.0 / 24;  // China Standard Time is UTC+8

bool InRange(int year, int month, int day) {
  if (year < kLunarFirstYear || year > kLunarLastYear || month < 1 || month > 12 || day < 1) return false;
  return CivilFromDays(DaysFromCivil(year, month, 1) + day - 1).month == month;
}

// ---------------------------------------------------------------------------
// The lunar months.

// Lunar years whose months the calendar library places differently from the
// published tables of the Hong Kong Observatory (公曆與農曆日期對照表,
// 1901-2100), checked day by day over the whole range: its low-precision
// ephemeris puts a few new moons and principal terms that fall within minutes
// of midnight on the wrong day, and so a month start or a leap month. Each
// row is the whole lunar year as published: the Gregorian date of its first
// day, the leap month in hex (0 for none), then each month's length in order,
// the leap month after its namesake, L for 30 days, S for 29.
constexpr const char* kPublishedYears[] = {
    "191701232LSSLSLLSLLSLS",  // leap month 2, not 3
    "192201285LSLLSSLSSLSLL",  // leap month 5, not 6
    "195302140SLSSLLSLLSLS",   // 腊月 starts 1954-01-05
    "195402030LSLSSLSLLSLL",   // new year 1954-02-03
    "195501243SLSLSSLSLSLLL",  // 二月 starts 1955-02-22
    "198701296LSLSLLSLLSLSS",  // leap month 6, not 7
    "199801285LSSLSSLLSLLSL",  // 腊月 starts 1999-01-17
    "201201234LSLLSLSLSLSLS",  // 七月 starts 2012-08-17
    "201802160SLSLSSLSLSLL",   // 十月 starts 2018-11-08
    "202602170LSLSSLSSLLLS",   // 腊月 has 29 days
    "202702060LLSLSSLSSLLS",   // new year 2027-02-06
    "202902130LLSLSLSLSSLL",   // 腊月 has 30 days
    "203002030SLSLLSLSLSLS",   // new year 2030-02-03
    "205702040SLLSLSLSLSLS",   // 九月 starts 2057-09-28
    "207002110SLSLSSLSLLSL",   // 二月 starts 2070-03-12
};

struct PublishedYear {
  int year = 0;
  long long first = 0;  // day number of 正月初一
  int leap = 0;
  int count = 0;
  std::array<int, 13> lengths{};
};

const std::vector<PublishedYear>& PublishedYears() {
  static const std::vector<PublishedYear> years = [] {
    std::vector<PublishedYear> out;
    for (const char* row : kPublishedYears) {
      const std::string text(row);
      PublishedYear y;
      y.year = std::stoi(text.substr(0, 4));
      y.first = DaysFromCivil(y.year, std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2)));
      y.leap = std::stoi(text.substr(8, 1), nullptr, 16);
      for (char c : text.substr(9)) y.lengths[y.count++] = c == 'L' ? 30 : 29;
      out.push_back(y);
    }
    return out;
  }();
  return years;
}

// The lunar date of a day from the published rows above, if one covers it.
std::optional<LunarDate> PublishedLunarDate(long long days) {
  for (const PublishedYear& y : PublishedYears()) {
    long long start = y.first;
    if (days < start) continue;
    for (int i = 0; i < y.count; ++i) {
      if (days < start + y.lengths[i]) {
        LunarDate date;
        date.year = y.year;
        date.leap = y.leap != 0 && i == y.leap;
        date.month = y.leap != 0 && i >= y.leap ? i : i + 1;
        date.day = static_cast<int>(days - start) + 1;
        date.monthDays = y.lengths[i];
        return date;
      }
      start += y.lengths[i];
    }
  }
  return std::nullopt;
}

int CycleOfYear(int year) {
  return ((year - 4) % 60 + 60) % 60 + 1;
}

// The library's Chinese calendar at noon China Standard Time of the day, away
// from any doubt about which day an instant near midnight belongs to.
std::optional<LunarDate> LibraryLunarDate(long long days) {
  thread_local std::unique_ptr<icu::Calendar> calendar = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> c(
        icu::Calendar::createInstance(new icu::SimpleTimeZone(8 * 3600 * 1000, icu::UnicodeString(u"China")),
                                      icu::Locale("zh@calendar=chinese"), status));
    return U_SUCCESS(status) ? std::move(c) : nullptr;
  }();
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime((static_cast<double>(days) * 24 + 4) * 3600 * 1000, status);
  LunarDate date;
  date.month = calendar->get(UCAL_MONTH, status) + 1;
  date.leap = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
  date.day = calendar->get(UCAL_DATE, status);
  date.monthDays = calendar->getActualMaximum(UCAL_DATE, status);
  if (U_FAILURE(status)) return std::nullopt;
  // The 11th and 12th months reach into January and February of the next
  // Gregorian year; no other month does.
  const CivilDate civil = CivilFromDays(days);
  date.year = civil.year - (date.month >= 11 && civil.month <= 2 ? 1 : 0);
  return date;
}

std::optional<LunarDate> LunarDateOfDays(long long days) {
  std::optional<LunarDate> date = PublishedLunarDate(days);
  if (!date) date = LibraryLunarDate(days);
  if (date) date->cycle = CycleOfYear(date->year);
  return date;
}

// ---------------------------------------------------------------------------
// The solar terms: the moments the sun's apparent longitude reaches a
// multiple of 15 degrees.

// The Earth's heliocentric longitude from the VSOP87 theory, truncated as in
// the tables Meeus gives (Astronomical Algorithms, appendix III): good to
// about one second of arc, some 25 seconds of time, over these centuries.
struct VsopTerm {
  double a, b, c;
};
constexpr VsopTerm kL0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr VsopTerm kL1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.40, 796.30},         {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.30},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694.00},
    {11, 0.77, 553.57},         {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},        {9, 2.70, 242.73},
    {9, 5.64, 951.72},          {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
constexpr VsopTerm kL2[] = {
    {52919, 0, 0},     {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.30}, {16, 3.68, 155.42},        {10, 0.76, 18849.23},    {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34},        {4, 1.03, 7.11},         {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55},        {3, 1.19, 242.73},       {3, 6.12, 529.69},
    {3, 0.31, 398.15}, {3, 2.28, 553.57},         {2, 4.38, 5223.69},      {2, 3.75, 0.98},
};
constexpr VsopTerm kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},          {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr VsopTerm kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr VsopTerm kL5[] = {{1, 3.14, 0}};

template <size_t N>
double SumSeries(const VsopTerm (&terms)[N], double tau) {
  double sum = 0;
  for (const VsopTerm& t : terms) sum += t.a * std::cos(t.b + t.c * tau);
  return sum;
}

// The sun's apparent geocentric longitude in radians at a Julian day in
// Terrestrial Time: the Earth's heliocentric longitude turned around, moved
// to the FK5 frame, with the nutation in longitude (its four largest terms,
// good to half a second of arc) and the aberration of light.
double ApparentSolarLongitude(double jde) {
  const double tau = (jde - kJ2000) / 365250;
  const double heliocentric =
      (SumSeries(kL0, tau) +
       tau *
           (SumSeries(kL1, tau) +
            tau * (SumSeries(kL2, tau) +
                   tau * (SumSeries(kL3, tau) + tau * (SumSeries(kL4, tau) + tau * SumSeries(kL5, tau)))))) /
      1e8;
  const double t = tau * 10;  // Julian centuries
  const double node = (125.04452 - 1934.136261 * t) * kDegree;
  const double sunMean = (280.4665 + 36000.7698 * t) * kDegree;
  const double moonMean = (218.3165 + 481267.8813 * t) * kDegree;
  const double nutation = (-17.20 * std::sin(node) - 1.32 * std::sin(2 * sunMean) -
                           0.23 * std::sin(2 * moonMean) + 0.21 * std::sin(2 * node)) *
                          kArcsecond;
  // The Earth's distance for the aberration; its small error does not matter.
  const double anomaly = (357.52911 + 35999.05029 * t) * kDegree;
  const double eccentricity = 0.016708634 - 0.000042037 * t;
  const double centre = (1.914602 - 0.004817 * t) * std::sin(anomaly) + 0.019993 * std::sin(2 * anomaly) +
                        0.000289 * std::sin(3 * anomaly);
  const double radius = 1.000001018 * (1 - eccentricity * eccentricity) /
                        (1 + eccentricity * std::cos(anomaly + centre * kDegree));
  return heliocentric + kPi - 0.09033 * kArcsecond + nutation - 20.4898 * kArcsecond / radius;
}

// Terrestrial Time less Universal Time in seconds, from the polynomials of
// Espenak and Meeus (NASA, 2006) for the years 1900-2150.
double DeltaT(double year) {
  if (year < 1920) {
    const double t = year - 1900;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
  }
  if (year < 1941) {
    const double t = year - 1920;
    return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
  }
  if (year < 1961) {
    const double t = year - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (year < 1986) {
    const double t = year - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (year < 2005) {
    const double t = year - 2000;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * t * t * t * t +
           0.00002373599 * t * t * t * t * t;
  }
  if (year < 2050) {
    const double t = year - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  const double u = (year - 1820) / 100;
  return -20 + 32 * u * u - 0.5628 * (2150 - year);
}

// The day (in China Standard Time) on which the sun reaches a longitude,
// searched from a day near it.
long long DayOfSolarLongitude(double degrees, double guessJde) {
  double jde = guessJde;
  const double target = degrees * kDegree;
  for (int i = 0; i < 10; ++i) {
    double diff = std::remainder(target - ApparentSolarLongitude(jde), 2 * kPi);
    jde += diff / (2 * kPi) * 365.2422;
    if (std::fabs(diff) < 1e-9) break;
  }
  const double year = 2000 + (jde - kJ2000) / 365.2425;
  const double jdUt = jde - DeltaT(year) / 86400;
  return static_cast<long long>(std::floor(jdUt - kUnixEpochJd + kChinaOffsetDays));
}

// Terms whose moment lies so close to midnight that the series above, a few
// seconds off, put them on the other day. Checked over 1901-2099 against two
// independent ephemerides (one from the JPL Horizons system): only 大寒 of
// 1979, at 23:59:55 on January 20.
struct TermCorrection {
  int year, index, month, day;
};
constexpr TermCorrection kTermCorrections[] = {{1979, 1, 1, 20}};

// The day numbers of the 24 terms of a Gregorian year, from 小寒.
const std::array<long long, 24>& SolarTermDays(int year) {
  thread_local std::map<int, std::array<long long, 24>> cache;
  auto found = cache.find(year);
  if (found != cache.end()) return found->second;
  std::array<long long, 24> days{};
  for (int i = 0; i < 24; ++i) {
    // Term i falls near day 6 or 21 of month i/2 + 1.
    const long long near = DaysFromCivil(year, i / 2 + 1, i % 2 ? 21 : 6);
    days[i] = DayOfSolarLongitude(std::fmod(285.0 + 15.0 * i, 360.0), near + kUnixEpochJd + 0.5);
  }
  for (const TermCorrection& c : kTermCorrections)
    if (c.year == year) days[c.index] = DaysFromCivil(c.year, c.month, c.day);
  return cache.emplace(year, days).first->second;
}

std::optional<int> SolarTermOnDays(long long days) {
  const CivilDate civil = CivilFromDays(days);
  const std::array<long long, 24>& terms = SolarTermDays(civil.year);
  for (int i = (civil.month - 1) * 2; i < civil.month * 2; ++i)
    if (terms[i] == days) return i;
  return std::nullopt;
}

constexpr int kQingming = 6;

std::string Chars(const char* text, int index, int count) {
  // Each character of these names is three bytes in UTF-8.
  return std::string(text + index * 3 * count, 3 * count);
}

}  // namespace

std::optional<LunarDate> LunarDateOf(int year, int month, int day) {
  if (!InRange(year, month, day)) return std::nullopt;
  return LunarDateOfDays(DaysFromCivil(year, month, day));
}

std::optional<int> SolarTermOn(int year, int month, int day) {
  if (!InRange(year, month, day)) return std::nullopt;
  return SolarTermOnDays(DaysFromCivil(year, month, day));
}

std::string SolarTermName(int index) {
  if (index < 0 || index >= 24) return std::string();
  return Chars(
      "小寒大寒立春雨水惊蛰春分清明谷雨立夏小满芒种夏至小暑大暑立秋处暑白露秋分寒露霜降立冬小雪大雪冬至",
      index, 2);
}

std::string CycleName(int cycle) {
  if (cycle < 1 || cycle > 60) return std::string();
  return Chars("甲乙丙丁戊己庚辛壬癸", (cycle - 1) % 10, 1) +
         Chars("子丑寅卯辰巳午未申酉戌亥", (cycle - 1) % 12, 1);
}

std::string ZodiacName(int cycle) {
  if (cycle < 1 || cycle > 60) return std::string();
  return Chars("鼠牛虎兔龙蛇马羊猴鸡狗猪", (cycle - 1) % 12, 1);
}

std::string LunarMonthName(int month, bool leap) {
  if (month < 1 || month > 12) return std::string();
  static const char* const kNames[] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                       "七月", "八月", "九月", "十月", "冬月", "腊月"};
  return (leap ? std::string("闰") : std::string()) + kNames[month - 1];
}

std::string LunarDayName(int day) {
  if (day < 1 || day > 30) return std::string();
  if (day == 10) return "初十";
  if (day == 20) return "二十";
  if (day == 30) return "三十";
  return Chars("初十廿", (day - 1) / 10, 1) + Chars("一二三四五六七八九", (day - 1) % 10, 1);
}

std::string FestivalOn(int year, int month, int day) {
  if (!InRange(year, month, day)) return std::string();
  const long long days = DaysFromCivil(year, month, day);
  const std::optional<LunarDate> date = LunarDateOfDays(days);
  if (!date) return std::string();
  // The eve is the day before the new year, whether 腊月 ends on its 29th or
  // its 30th.
  const std::optional<LunarDate> next = LunarDateOfDays(days + 1);
  if (next && next->month == 1 && !next->leap && next->day == 1) return "除夕";
  if (!date->leap) {
    static const struct {
      int month, day;
      const char* name;
    } kFestivals[] = {
        {1, 1, "春节"},  {1, 15, "元宵"}, {2, 2, "龙抬头"}, {5, 5, "端午"},  {7, 7, "七夕"},
        {7, 15, "中元"}, {8, 15, "中秋"}, {9, 9, "重阳"},   {12, 8, "腊八"}, {12, 23, "小年"},
    };
    for (const auto& f : kFestivals)
      if (f.month == date->month && f.day == date->day) return f.name;
  }
  if (SolarTermOnDays(days) == kQingming) return "清明";
  return std::string();
}

std::string LunarCellText(int year, int month, int day) {
  const std::optional<LunarDate> date = LunarDateOf(year, month, day);
  if (!date) return std::string();
  std::string festival = FestivalOn(year, month, day);
  if (!festival.empty()) return festival;
  if (const std::optional<int> term = SolarTermOn(year, month, day)) return SolarTermName(*term);
  if (date->day == 1) return LunarMonthName(date->month, date->leap);
  return LunarDayName(date->day);
}

}  // namespace kivo
