// Prints what core/lunar.h answers for every day 1901-01-01 .. 2099-12-31,
// one line a day, for comparing two builds of the calendar day by day:
//   g++ -std=c++17 -I. tools/lunar/dump_lunar.cpp core/lunar.cpp core/lunar_table.cpp -o dump_lunar
#include "core/civil_date.h"
#include "core/lunar.h"

#include <cstdio>

int main() {
  using namespace kivo;
  for (long long d = DaysFromCivil(kLunarFirstYear, 1, 1); d <= DaysFromCivil(kLunarLastYear, 12, 31); ++d) {
    const CivilDate g = CivilFromDays(d);
    const std::optional<LunarDate> l = LunarDateOf(g.year, g.month, g.day);
    const std::optional<int> term = SolarTermOn(g.year, g.month, g.day);
    std::printf("%04d-%02d-%02d", g.year, g.month, g.day);
    if (l)
      std::printf(" %d %d %d %d %d %d", l->year, l->cycle, l->month, l->leap ? 1 : 0, l->day, l->monthDays);
    else
      std::printf(" -");
    std::printf(" %d %s %s\n", term ? *term : -1, FestivalOn(g.year, g.month, g.day).c_str(),
                LunarCellText(g.year, g.month, g.day).c_str());
  }
  return 0;
}
