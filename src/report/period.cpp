/*
 * Month names, the four month choices around today, and the clamping of a period end to its
 * month's last day. Months are counted as a single running number so that an offset crosses year
 * boundaries.
 */
#include "report/period.h"

#include <cstdio>

namespace dz {

namespace {

// Index 0 is empty so that a month number 1..12 indexes the table directly.
constexpr std::array<std::string_view, 13> kMonthNames = {
    "",      "ינואר", "פברואר", "מרץ",     "אפריל",   "מאי",    "יוני",
    "יולי", "אוגוסט", "ספטמבר", "אוקטובר", "נובמבר", "דצמבר"};

}  // namespace

std::string_view MonthName(int month) {
  if (month < 1 || month > 12) return {};
  return kMonthNames[size_t(month)];
}

MonthChoice RelativeMonthChoice(int index, const CivilDate& today) {
  int offset = 0;
  switch (index) {
    case 0: offset = -2; break;
    case 1: offset = -1; break;
    case 3: offset = 1; break;
    default: offset = 0; break;
  }
  // With today in 01/2024 and index 0: total = 2024*12 + 0 - 2 = 24286, giving year 2023 and month
  // 11, so the text is "11/2023" and the name.
  int total = today.year * 12 + (today.month - 1) + offset;
  MonthChoice c;
  c.year = total / 12;
  c.month = total % 12 + 1;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%04d", c.month, c.year);
  c.text = std::string(buf) + " " + std::string(MonthName(c.month));
  return c;
}

std::array<MonthChoice, 4> RelativeMonthChoices(const CivilDate& today) {
  std::array<MonthChoice, 4> out;
  for (int i = 0; i < 4; ++i) out[size_t(i)] = RelativeMonthChoice(i, today);
  return out;
}

std::string NormalizePeriodEnd(std::string_view end) {
  // Only a "dd/mm/…" shape with slashes at positions 2 and 5 is examined; anything shorter or
  // otherwise shaped is returned as it came.
  if (end.size() < 8 || end[2] != '/' || end[5] != '/') return std::string(end);
  MonthYear my = MonthYearOf(end);
  if (my.month < 1 || my.month > 12) return std::string(end);
  int day = int(TextToInt(end.substr(0, 2)));
  int last = DaysInMonth(my.month, my.year);
  // A day within the month is kept; for example, 31/06/… has day 31 > 30 and is rebuilt through
  // MakeDate as day 30 of that month.
  if (day <= last) return std::string(end);
  return MakeDate(last, my.month, my.year);
}

}  // namespace dz
