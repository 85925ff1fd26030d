#include "report/period.h"

#include <cstdio>

namespace dz {

namespace {

struct YearMonth {
  int year2;  // 0..99
  int month;  // 1..12
};

YearMonth Previous(YearMonth ym) {
  if (ym.month == 1) return {(ym.year2 + 99) % 100, 12};
  return {ym.year2, ym.month - 1};
}

YearMonth Next(YearMonth ym) {
  if (ym.month == 12) return {(ym.year2 + 1) % 100, 1};
  return {ym.year2, ym.month + 1};
}

constexpr std::array<std::string_view, 13> kMonthNames = {
    "",      "ינואר", "פברואר", "מרץ",     "אפריל",   "מאי",    "יוני",
    "יולי", "אוגוסט", "ספטמבר", "אוקטובר", "נובמבר", "דצמבר"};

}  // namespace

Period PeriodForMonth(int month, int year2, int monthStartDay, bool namedByEnd) {
  int d = (monthStartDay >= 1 && monthStartDay <= 31) ? monthStartDay : 1;
  if (month < 1 || month > 12) month = 1;
  YearMonth base{((year2 % 100) + 100) % 100, month};
  if (d != 1 && namedByEnd) base = Previous(base);

  Period p;
  if (DaysInMonth(base.month, base.year2) < d) {
    YearMonth next = Next(base);
    p.start = MakeDate(1, next.month, next.year2);
  } else {
    p.start = MakeDate(d, base.month, base.year2);
  }
  if (d == 1) {
    p.end = MakeDate(DaysInMonth(base.month, base.year2), base.month, base.year2);
  } else {
    YearMonth next = Next(base);
    p.end = MakeDate(d - 1, next.month, next.year2);
  }
  return p;
}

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
  if (end.size() < 8 || end[2] != '/' || end[5] != '/') return std::string(end);
  MonthYear my = MonthYearOf(end);
  if (my.month < 1 || my.month > 12) return std::string(end);
  int day = int(TextToInt(end.substr(0, 2)));
  int last = DaysInMonth(my.month, my.year);
  if (day <= last) return std::string(end);
  return MakeDate(last, my.month, my.year);
}

}  // namespace dz
