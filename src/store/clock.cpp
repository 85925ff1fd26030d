/*
 * Gives the dates the Clock types use: SystemClock takes today's UTC calendar day from the system
 * clock, TodayText prints any clock's date, and ParseCivilDate reads such text back.
 */
#include "store/clock.h"

#include <chrono>
#include <cstdio>

namespace dz {

std::string Clock::TodayText() const {
  CivilDate d = Today();
  char buf[16];
  // Example: 2024-03-05 prints "05/03/24".
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.day % 100, d.month % 100, d.year % 100);
  return buf;
}

CivilDate SystemClock::Today() const {
  using namespace std::chrono;
  auto now = floor<days>(system_clock::now());
  year_month_day ymd{now};
  return CivilDate{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

bool ParseCivilDate(const std::string& text, CivilDate& out) {
  int d = 0, m = 0, y = 0;
  char s1 = 0, s2 = 0;
  int n = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &d, &s1, &m, &s2, &y, &n) != 5 || s1 != '/' || s2 != '/' ||
      size_t(n) != text.size())
    return false;
  // Two-digit years pivot at 80: 85 becomes 1985 and 24 becomes 2024.
  if (y < 100) y += (y >= 80 ? 1900 : 2000);
  using namespace std::chrono;
  year_month_day ymd{year{y}, month{unsigned(m)}, day{unsigned(d)}};
  if (!ymd.ok()) return false;
  out = CivilDate{y, m, d};
  return true;
}

}  // namespace dz
