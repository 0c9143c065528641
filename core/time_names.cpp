#include "core/time_names.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstring>
#include <map>
#include <mutex>

namespace kivo {

namespace {

using Width = icu::DateFormatSymbols::DtWidthType;
constexpr Width kWide = icu::DateFormatSymbols::WIDE;
constexpr Width kAbbreviated = icu::DateFormatSymbols::ABBREVIATED;
constexpr Width kNarrow = icu::DateFormatSymbols::NARROW;

// The region codes' locales, in the forms of the C library's locales of the
// same name, so that a clock face reads the same with or without them: which
// of ICU's widths each name takes, and the C library's date and time forms.
struct GlibcForms {
  const char* locale;
  const char* monthsFrom;  // ICU locale of the month names
  Width day, abday;
  bool padAbmon;  // " 3月": one-digit abbreviated months right-aligned
  const char *dateTime, *date, *time, *time12;
  const char* eraCalendar = nullptr;  // ICU locale with the calendar of the eras
  const char *eraDateTime = "", *eraDate = "";
  bool altDigits = false;  // the language's numerals for %O
};
const GlibcForms kGlibcForms[] = {
    {"zh_CN", "zh_CN", kWide, kNarrow, false, "%Y年%m月%d日 %A %H时%M分%S秒", "%Y年%m月%d日", "%H时%M分%S秒",
     "%p %I时%M分%S秒"},
    // ICU writes Traditional Chinese months in digits; the C library in
    // Chinese numerals, which are the same characters in both scripts.
    {"zh_TW", "zh_CN", kAbbreviated, kNarrow, true, "%Y年%m月%d日 (%A) %H時%M分%S秒", "%Y年%m月%d日",
     "%H時%M分%S秒", "%p %I時%M分%S秒", "zh_TW@calendar=roc"},
    {"ja_JP", "ja_JP", kWide, kAbbreviated, true, "%Y年%m月%d日 %H時%M分%S秒", "%Y年%m月%d日", "%H時%M分%S秒",
     "%p%I時%M分%S秒", "ja_JP@calendar=japanese", "%EY%m月%d日 %H時%M分%S秒", "%EY%m月%d日", true},
    {"en_US", "en_US", kWide, kAbbreviated, false, "%a %d %b %Y %r %Z", "%m/%d/%Y", "%r", "%I:%M:%S %p"},
    // British ICU abbreviates September "Sept"; the C library "Sep".
    {"en_GB", "en_US", kWide, kAbbreviated, false, "%a %d %b %Y %T %Z", "%d/%m/%y", "%T", "%l:%M:%S %P %Z"},
};

// "ja_JP.UTF-8@x" -> "ja_JP".
std::string BareLocale(const std::string& name) {
  return name.substr(0, name.find_first_of(".@"));
}

const GlibcForms* FormsOf(const std::string& locale) {
  const std::string bare = BareLocale(locale);
  for (const GlibcForms& f : kGlibcForms)
    if (bare == f.locale) return &f;
  return nullptr;
}

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// ICU falls back to its root or the default locale for a language it lacks.
bool Knows(const icu::DateFormatSymbols& symbols, const icu::Locale& wanted) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale actual = symbols.getLocale(ULOC_ACTUAL_LOCALE, status);
  return U_SUCCESS(status) && std::strcmp(actual.getLanguage(), wanted.getLanguage()) == 0;
}

// An ICU date pattern ("d MMM y, HH:mm:ss") as a strftime format over the
// same names ("%-d %b %Y, %H:%M:%S"). Letters without a strftime conversion
// (eras, quarters, week numbers of other rules) are left out.
std::string StrftimeOf(const icu::UnicodeString& pattern) {
  std::string out;
  const std::string p = Utf8(pattern);
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '\'') {  // quoted literal text; '' is a quote, in quotes or not
      if (i + 1 < p.size() && p[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      for (++i; i < p.size(); ++i) {
        if (p[i] == '\'') {
          if (i + 1 < p.size() && p[i + 1] == '\'') {
            out += p[i++];
            continue;
          }
          ++i;
          break;
        }
        out += p[i] == '%' ? std::string("%%") : std::string(1, p[i]);
      }
      continue;
    }
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      out += c == '%' ? std::string("%%") : std::string(1, c);
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < p.size() && p[i + n] == c) ++n;
    i += n;
    switch (c) {
      case 'y':
      case 'u':
        out += n == 2 ? "%y" : "%Y";
        break;
      case 'M':
      case 'L':
        out += n >= 4 ? "%B" : n == 3 ? "%b" : n == 2 ? "%m" : "%-m";
        break;
      case 'd':
        out += n >= 2 ? "%d" : "%-d";
        break;
      case 'E':
      case 'c':
      case 'e':
        out += n >= 4 ? "%A" : n == 3 || c == 'E' ? "%a" : n == 2 ? "%u" : "%-u";
        break;
      case 'H':
      case 'k':
        out += n >= 2 ? "%H" : "%-H";
        break;
      case 'h':
      case 'K':
        out += n >= 2 ? "%I" : "%-I";
        break;
      case 'm':
        out += n >= 2 ? "%M" : "%-M";
        break;
      case 's':
        out += n >= 2 ? "%S" : "%-S";
        break;
      case 'a':
      case 'b':
      case 'B':
        out += "%p";
        break;
      case 'z':
      case 'v':
        out += "%Z";
        break;
      case 'Z':
      case 'x':
      case 'X':
      case 'O':
      case 'V':
        out += "%z";
        break;
      case 'D':
        out += "%j";
        break;
      default:
        break;
    }
  }
  // A left-out letter may leave its separator at either end.
  const size_t first = out.find_first_not_of(" ,"), last = out.find_last_not_of(" ,");
  return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

std::string PatternOf(icu::DateFormat* format) {
  std::unique_ptr<icu::DateFormat> owned(format);
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(owned.get());
  if (!simple) return std::string();
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return StrftimeOf(pattern);
}

// ICU's weekday arrays start with an unused slot.
template <size_t N, typename Get>
bool Fill(std::array<std::string, N>& out, int first, Get get) {
  int32_t count = 0;
  const icu::UnicodeString* names = get(count);
  if (!names || count < static_cast<int32_t>(N) + first) return false;
  for (size_t i = 0; i < N; ++i) out[i] = Utf8(names[i + first]);
  return true;
}

}  // namespace

// An era calendar of ICU and a formatter of its era names; ICU formatters
// are not safe to share between threads, hence the lock.
class EraCalendar {
 public:
  static std::shared_ptr<const EraCalendar> Create(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto era = std::shared_ptr<EraCalendar>(new EraCalendar);
    era->m_format =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("G"), icu::Locale(locale), status);
    if (U_FAILURE(status)) return nullptr;
    era->m_format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    return era;
  }

  bool Of(const std::tm& tm, std::string& name, int& year) const {
    std::tm day = tm;  // the date alone, read as UTC
    day.tm_hour = 12;
    day.tm_min = day.tm_sec = 0;
    day.tm_isdst = 0;
    const UDate when = static_cast<UDate>(timegm(&day)) * 1000.0;
    std::lock_guard<std::mutex> lock(m_mutex);
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar* calendar = const_cast<icu::Calendar*>(m_format->getCalendar());
    calendar->setTime(when, status);
    year = calendar->get(UCAL_YEAR, status);
    icu::UnicodeString text;
    m_format->format(when, text);
    name = Utf8(text);
    return U_SUCCESS(status);
  }

 private:
  EraCalendar() = default;
  mutable std::mutex m_mutex;
  std::unique_ptr<icu::SimpleDateFormat> m_format;
};

namespace {

std::shared_ptr<const TimeNames> Load(const std::string& locale) {
  const std::string bare = BareLocale(locale);
  if (bare.empty() || bare == "C" || bare == "POSIX") return nullptr;
  const GlibcForms* forms = FormsOf(locale);
  const icu::Locale loc = icu::Locale::createCanonical(bare.c_str());
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(loc, status);
  if (U_FAILURE(status) || loc.isBogus() || !Knows(symbols, loc)) return nullptr;
  const icu::Locale monthLoc = icu::Locale::createCanonical(forms ? forms->monthsFrom : bare.c_str());
  status = U_ZERO_ERROR;
  const icu::DateFormatSymbols monthSymbols(monthLoc, status);
  if (U_FAILURE(status)) return nullptr;

  using Syms = icu::DateFormatSymbols;
  auto names = std::make_shared<TimeNames>();
  const auto weekdays = [&](Width width) {
    return [&symbols, width](int32_t& n) { return symbols.getWeekdays(n, Syms::FORMAT, width); };
  };
  const auto months = [&](Width width) {
    return [&monthSymbols, width](int32_t& n) { return monthSymbols.getMonths(n, Syms::FORMAT, width); };
  };
  const bool ok = Fill(names->day, 1, weekdays(forms ? forms->day : kWide)) &&
                  Fill(names->abday, 1, weekdays(forms ? forms->abday : kAbbreviated)) &&
                  Fill(names->mon, 0, months(kWide)) && Fill(names->abmon, 0, months(kAbbreviated)) &&
                  Fill(names->amPm, 0, [&](int32_t& n) { return symbols.getAmPmStrings(n); });
  if (!ok) return nullptr;
  if (forms && forms->padAbmon)
    for (std::string& m : names->abmon)
      if (!m.empty() && m[0] >= '0' && m[0] <= '9' && (m.size() < 2 || m[1] < '0' || m[1] > '9'))
        m.insert(0, 1, ' ');
  if (forms) {
    names->dateTime = forms->dateTime;
    names->date = forms->date;
    names->time = forms->time;
    names->time12 = forms->time12;
    if (forms->eraCalendar) {
      names->eras = EraCalendar::Create(forms->eraCalendar);
      names->eraYear = "%EC%Ey年";
      names->eraFirstYear = "%EC元年";
      names->eraDateTime = forms->eraDateTime;
      names->eraDate = forms->eraDate;
    }
    if (forms->altDigits) {
      status = U_ZERO_ERROR;
      icu::RuleBasedNumberFormat spellout(icu::URBNF_SPELLOUT, loc, status);
      for (int n = 0; U_SUCCESS(status) && n < 100; ++n) {
        icu::UnicodeString text;
        names->altDigits.push_back(Utf8(spellout.format(n, text)));
      }
      if (U_FAILURE(status)) names->altDigits.clear();
    }
  } else {
    // ICU's own forms of the language: medium date and time, short date.
    using Fmt = icu::DateFormat;
    names->dateTime = PatternOf(Fmt::createDateTimeInstance(Fmt::kMedium, Fmt::kMedium, loc));
    names->date = PatternOf(Fmt::createDateInstance(Fmt::kShort, loc));
    names->time = PatternOf(Fmt::createTimeInstance(Fmt::kMedium, loc));
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(loc, status));
    if (U_SUCCESS(status)) names->time12 = StrftimeOf(generator->getBestPattern("hhmmss", status));
    // What ICU could not give: the C locale's forms.
    if (names->dateTime.empty()) names->dateTime = "%a %b %e %H:%M:%S %Y";
    if (names->date.empty()) names->date = "%m/%d/%y";
    if (names->time.empty()) names->time = "%H:%M:%S";
    if (names->time12.empty() || U_FAILURE(status)) names->time12 = "%I:%M:%S %p";
  }
  return names;
}

std::mutex g_mutex;
std::map<std::string, std::shared_ptr<const TimeNames>> g_cache;
std::shared_ptr<const TimeNames> g_current;

}  // namespace

bool EraOf(const TimeNames& names, const std::tm& tm, std::string& era, int& year) {
  return names.eras && names.eras->Of(tm, era, year);
}

bool HasGlibcForms(const std::string& locale) {
  return FormsOf(locale) != nullptr;
}

std::shared_ptr<const TimeNames> TimeNamesForLocale(const std::string& locale) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (auto it = g_cache.find(locale); it != g_cache.end()) return it->second;
  // Codes typed one letter at a time in the skin editor each land here.
  if (g_cache.size() >= 64) g_cache.clear();
  return g_cache[locale] = Load(locale);
}

std::shared_ptr<const TimeNames> CurrentTimeNames() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_current;
}

void SetCurrentTimeNames(std::shared_ptr<const TimeNames> names) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_current = std::move(names);
}

}  // namespace kivo
