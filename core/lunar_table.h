#pragma once
// The lunar calendar's data for 1901-2099 in China Standard Time, generated
// by tools/lunar/make_lunar_table.py into core/lunar_table.cpp.

#include <cstdint>

namespace kivo::lunar_table {

// The lunar years 1900 (in which 1901-01-01 falls) .. 2099, one word each:
// bit i (0..12) set when the i-th month of the year, counted in order with
// the leap month after its namesake, has 30 days rather than 29; bits 13-16
// the leap month (0 for none); bits 17-22 the new year's day counted from
// January 1 of that Gregorian year (0 = January 1).
constexpr int kFirstYear = 1900;
constexpr int kYearCount = 200;
extern const uint32_t kYears[kYearCount];

// The Gregorian years 1901 .. 2099: for each of the 24 solar terms from 小寒,
// one digit, the term's day of month less 3 for the first term of a month
// and less 18 for the second.
constexpr int kFirstTermYear = 1901;
constexpr int kTermYearCount = 199;
extern const char kTermDays[kTermYearCount][25];

}  // namespace kivo::lunar_table
