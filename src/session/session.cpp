/*
 * Sets up a session's clock and file access and turns a chosen month into its salary period by the
 * month start day and the naming setting.
 */
#include "session/session.h"

namespace dz {

namespace {
// One clock for the whole process, used by every session that has no clock of its own.
const SystemClock& TheSystemClock() {
  static SystemClock clock;
  return clock;
}

struct YearMonth {
  int year2;  // 0..99
  int month;  // 1..12
};

YearMonth Previous(YearMonth ym) {
  // January steps back to December of the year before, 00 wrapping to 99.
  if (ym.month == 1) return {(ym.year2 + 99) % 100, 12};
  return {ym.year2, ym.month - 1};
}

YearMonth Next(YearMonth ym) {
  if (ym.month == 12) return {(ym.year2 + 1) % 100, 1};
  return {ym.year2, ym.month + 1};
}
}  // namespace

Session::Session() : clock(&TheSystemClock()), files(&DefaultFileAccess()) {}

Session::Session(Settings::ToBeLoaded toBeLoaded)
    : settings(toBeLoaded), clock(&TheSystemClock()), files(&DefaultFileAccess()) {}

const Clock& Session::Today() const { return clock ? *clock : TheSystemClock(); }

// E.g. month 3, year 13, start day 15, named by end: the base becomes February 13, giving 15/02/13
// to 14/03/13. A start day past the base month's length starts the period on the 1st of the next
// month.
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

void ChooseMonth(Session& s, int month, int year) {
  s.ChosenMonth = month;
  // Kept in 0..99 even for negative years: 2013 gives 13, -1 gives 99.
  s.ChosenYear = ((year % 100) + 100) % 100;
  s.period = PeriodForMonth(s.ChosenMonth, s.ChosenYear, s.settings.MonthStartDay(), s.settings.NameByEnd());
}

}  // namespace dz
