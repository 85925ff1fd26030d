/*
 * Builds the context of one worker-month calculation and holds the small helpers the engine's
 * steps share. The constructor picks the worker's agreement, takes a copy of it and lists the
 * dates the calculation visits. The helpers convert time texts, round results and read report
 * codes, day type overrides and time windows.
 */
#include "engine/engine.h"

#include <cmath>
#include <limits>

namespace dz {

EngineContext::EngineContext(const Settings& s, TMonthRec& m, int w, std::string_view start,
                             std::string_view end, std::string_view todayDate)
    : settings(s), month(m), worker(w), periodStart(start), periodEnd(end), today(todayDate) {
  // A worker outside 1..kMaxWorkers keeps agreement 1, and so does an agreement number outside
  // 1..kMaxAgreements from the worker record.
  int k = 1;
  if (worker >= 1 && worker <= kMaxWorkers) k = settings.Worker(worker).AgreementNumber();
  if (k < 1 || k > kMaxAgreements) k = 1;
  agreementNumber = k;
  agreement = settings.AgreementOf(k);

  // The visited days: from the start, one day apart, through the end; a
  // start that is not a date visits nothing, a period that never reaches its
  // end stops after 33 days.
  dayCount = 0;
  if (IsValidDate(periodStart)) {
    std::string date = periodStart;
    // Example: start 01/03/24 and end 03/03/24 store days 1..3 and stop on the match. An end that
    // is not a valid date never stops the loop early, so 33 days are visited.
    for (int d = 1; d <= kMaxCalcDays; ++d) {
      if (date.empty() || (IsValidDate(periodEnd) && CompareDates(date, periodEnd) > 0)) break;
      dates.at(d) = date;
      dayCount = d;
      date = AddDays(date, 1);
      if (dates.at(d) == periodEnd) break;
    }
    dates.at(dayCount + 1) = date;
  }
}

bool EngineContext::Employed(std::string_view date) const {
  if (worker < 1 || worker > kMaxWorkers) return true;
  bool checkEnd = agreement.CheckEndOfEmployment() != 0;
  return settings.WithinEmployment(date, worker, !checkEnd);
}

PackedTime PackedOfText(std::string_view text) {
  std::string_view t = First5(text);
  int h = HourOfText(t), mi = MinuteOfText(t);
  PackedTime p;
  // Each part is clamped into a byte: below 0 gives 0 and above 255 gives 255. Nothing limits the
  // hour to 23 or the minute to 59.
  p.hour = uint8_t(h < 0 ? 0 : (h > 255 ? 255 : h));
  p.minute = uint8_t(mi < 0 ? 0 : (mi > 255 ? 255 : mi));
  return p;
}

int RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default, so 2.5
  // gives 2 and 3.5 gives 4. NaN and infinities give 0, and results beyond the int range are
  // clamped.
  double r = std::nearbyint(value);
  if (r > double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r < double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(r);
}

int ReportCodeOf(std::string_view time) {
  if (time.size() < 4) return 0;
  return int(TextToInt(time.substr(3, 2)));
}

void ApplyTypeOverride(int override, int& weekday, bool& reportFlag, int& reportCode) {
  if (override >= 1 && override <= 7) {
    weekday = override;
    reportFlag = false;
  } else if (override >= 8 && override <= 10) {
    reportFlag = true;
    reportCode = override - 1;  // 7 holiday eve, 8 holiday, 9 chol hamoed
  } else if (override == 11) {
    reportFlag = false;
  }
}

bool WindowHolds(int start, int end, int t) {
  // Example: the window 22:00..06:00 (1320, 360) holds 60 but not 720. Both ends are inclusive,
  // and a window whose start equals its end holds only that minute.
  if (end < start) return t >= start || t <= end;
  return start <= t && t <= end;
}

}  // namespace dz
