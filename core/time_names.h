#pragma once
// The locale-dependent pieces of strftime (weekday and month names, the am/pm
// marker, the date and time forms), taken from ICU so that the clock face
// reads right whether or not the C library has the locale generated.

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

class EraCalendar;

struct TimeNames {
  std::array<std::string, 7> abday, day;  // Sunday first
  std::array<std::string, 12> abmon, mon;
  std::array<std::string, 2> amPm;
  // strftime formats of %c, %x, %X and %r, in terms of the names above.
  std::string dateTime, date, time, time12;
  // The eras of %EC %Ey %EY (none: those are %C %y %Y), the format of %EY
  // and of its first year, and %Ec %Ex (empty: %c %x).
  std::shared_ptr<const EraCalendar> eras;
  std::string eraYear, eraFirstYear, eraDateTime, eraDate;
  // The numbers 0..99 of the O modifier (empty: plain digits).
  std::vector<std::string> altDigits;
};

// The era and the year in it of a date, from the names' eras; false when
// they have none.
bool EraOf(const TimeNames& names, const std::tm& tm, std::string& era, int& year);

// Whether ICU's names for the locale copy the C library's locale of that name
// exactly (the locales of the skins' region codes) rather than being ICU's own.
bool HasGlibcForms(const std::string& locale);

// The names for a locale name such as "ja_JP.UTF-8" or "de_DE", from ICU
// (the date and time forms ICU's own, but for the region codes' locales);
// null when ICU has no data for its language. Cached: the clock asks every
// second.
std::shared_ptr<const TimeNames> TimeNamesForLocale(const std::string& locale);

// The names ApplyTimeLocale selected; null while the C library's LC_TIME
// locale serves (no region applied yet, or a locale ICU lacks).
std::shared_ptr<const TimeNames> CurrentTimeNames();
void SetCurrentTimeNames(std::shared_ptr<const TimeNames> names);

}  // namespace kivo
