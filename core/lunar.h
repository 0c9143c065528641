#pragma once
// The Chinese lunar calendar of a Gregorian date: lunar year, month and day,
// the 24 solar terms and the traditional festivals, in China Standard Time,
// for the dates 1901-01-01 .. 2099-12-31.

#include <optional>
#include <string>

namespace kivo {

constexpr int kLunarFirstYear = 1901;
constexpr int kLunarLastYear = 2099;

struct LunarDate {
  int year = 0;   // the Gregorian year in which this lunar year began
  int cycle = 0;  // 1..60 in the sexagenary cycle (1 = 甲子)
  int month = 0;  // 1..12
  bool leap = false;
  int day = 0;        // 1..30
  int monthDays = 0;  // 29 or 30: days of this lunar month
};

// The lunar date of a Gregorian date (month 1..12, day 1..31); none outside
// the range above or for a date that does not exist.
std::optional<LunarDate> LunarDateOf(int year, int month, int day);

// The solar term that begins on a Gregorian date (China Standard Time), as an
// index 0..23 starting from 小寒 (the first term of the Gregorian year); none
// on the other days.
std::optional<int> SolarTermOn(int year, int month, int day);

// Names in Chinese (UTF-8). These are the calendar's own terms, shown as they
// stand whatever the interface language.
std::string SolarTermName(int index);              // "小寒" .. "冬至"
std::string CycleName(int cycle);                  // "甲子" .. "癸亥"
std::string ZodiacName(int cycle);                 // "鼠" .. "猪"
std::string LunarMonthName(int month, bool leap);  // "正月", "闰四月", "冬月", "腊月"
std::string LunarDayName(int day);                 // "初一" .. "三十"

// The festival on a Gregorian date ("春节", "元宵", "清明", "端午", "七夕",
// "中秋", "重阳", "腊八", "除夕" and the like); empty on other days.
std::string FestivalOn(int year, int month, int day);

// The short text a month view shows under the day number: the festival, else
// the solar term, else the month's name on its first day, else the lunar
// day's name; empty outside the range.
std::string LunarCellText(int year, int month, int day);

}  // namespace kivo
