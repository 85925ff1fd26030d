// Month totals, standard and offset: ComputeMonth, the engine's entry point,
// computes every day of the period and then the month: tier totals (by day,
// or on the month total in the monthly-overtime mode), the monthly standard
// and the balance against it, the deficit before and after the offset of
// overtime against it, and the summary texts.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/month_model.h"

namespace dz {

struct MonthResult {
  bool ok = false;      // the month is free of entry/exit errors (or they are ignored)
  bool failed = false;  // a step stopped on a range error; the model's results are partial
  std::string error;    // the failure's text when `failed`
};

// Computes the month into ctx.month (its summary included). The slots and the
// agreement copy are restored before it returns, also when a step fails: a
// range error (std::out_of_range, std::range_error, any std::exception) stops
// the calculation and comes back as `failed` with its text, for the caller to
// report; it is never thrown on.
MonthResult ComputeMonth(EngineContext& ctx);

// Steps of ComputeMonth, each on the summary.
void SumTiersDaily(EngineContext& ctx, TCalculatedSummaryTime& s);
void SumMonth(EngineContext& ctx, TCalculatedSummaryTime& s);
void SumTiersMonthly(EngineContext& ctx, TCalculatedSummaryTime& s);
int StandardByDays(EngineContext& ctx, TCalculatedSummaryTime& s);
// The monthly hours of the agreement, round((M22 + M118 / 100) x 60) minutes.
int MonthlyHours(const Agreement& a);
// The monthly standard without the global overrides; stored in group 2.
int StandardRule(EngineContext& ctx, TCalculatedSummaryTime& s);
int MonthStandard(EngineContext& ctx, TCalculatedSummaryTime& s);
void DeficitBeforeOffset(EngineContext& ctx, TCalculatedSummaryTime& s);
void OffsetDeficit(EngineContext& ctx, TCalculatedSummaryTime& s);

// "נוספות N%:" for overtime tier 1..3 (the agreement's tier-2..4 percentages).
std::string TierCaption(const Agreement& a, int tier);

}  // namespace dz
