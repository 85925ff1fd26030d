// Daily hours: one day's measured shift totals turned into the day's results
// (hours correction, breaks, standard and balance, the Friday and Saturday
// quota, the four pay tiers) and the day and report counters of the month.
#pragma once

#include "engine/engine.h"
#include "engine/month_model.h"

namespace dz {

struct DayOutcome {
  bool error = false;       // the day is faulty (the error indicator)
  bool reportFlag = false;  // calculated as a report day
  int reportCode = 0;
};

// Computes day `day` (after ComputeMonth has set its weekday, report flag,
// report code and type override). The error indicator goes back to the caller.
DayOutcome ComputeDay(EngineContext& ctx, TCalculatedSummaryTime& summary, int day);

// Shift 1's total through the agreement's hours-correction windows (report
// code 0: the main table; 7: the holiday-eve windows; 9: the chol hamoed
// windows).
void CorrectHours(EngineContext& ctx, int day, int reportCode);
// Deducts the break of each shift whose break rule is enabled.
void DeductBreaks(EngineContext& ctx, int day);
// Sets sach_yom, the day's standard (with the quota rule) and its balance.
void DayStandard(EngineContext& ctx, int day, bool reportFlag, int reportCode);
// Splits every shift into the four tiers; sets `error` for a shift total
// outside 0..48 hours.
void SplitTiers(EngineContext& ctx, int day, bool reportFlag, int reportCode, bool& error);
void CountDay(EngineContext& ctx, TCalculatedSummaryTime& summary, bool error, int reportCode, int total);
void CountReport(EngineContext& ctx, TCalculatedSummaryTime& summary, int reportCode, int day);
void AddPresence(EngineContext& ctx, TCalculatedSummaryTime& summary, int reportCode, int minutes);
// After all days: unworked Fridays and Saturdays beyond the month's
// allowance become free days.
void FreeDayQuotaMonth(EngineContext& ctx);

// The Friday quota mode ComputeMonth sets before the first day.
int FridayQuotaMode(const Agreement& a);
// A report code counts as presence (agreement properties byte 5 when the
// agreement supplies them, the built-in list otherwise).
bool ReportCountsAsPresence(const EngineContext& ctx, int code);
// The day's fixed standard (day option 0x20) in minutes, or -1 when the
// option is off, the text is blank or it reads above 24:00.
int FixedStandardMinutes(const TMonthRec& m, int day);
// A time of two bytes: minute < 60 ? minute : 0, plus (hour < 25 ? hour : 0) x 60.
int TwoByteTime(uint8_t hour, uint8_t minute);

}  // namespace dz
