// Wage figures and the summary line: the month's wage, travel money and
// bonus from the hours and the worker's pay terms, and the 23 ready-made
// texts of the worker's summary line. Money is int64_t raw units (amount x
// 10000); the arithmetic runs in floating point on the amounts and rounds
// to the nearest raw unit, ties to even.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/month_model.h"
#include "store/settings.h"

namespace dz {

namespace wagemode {
constexpr int kHourly = 128, kMonthlyPlusOvertime = 129, kDaily = 130, kDailyPlusOvertime = 131;
constexpr int kGlobal = 132, kGlobalWithDeduction = 133;
}  // namespace wagemode

// Computes the wage result of the month (after ComputeMonth). True when there
// is something to show: a wage above 0.01 or a bonus beyond +-0.01. A tier 1
// outside 0..60000 minutes is set to 0 in the summary.
bool ComputeWage(EngineContext& ctx, TCalculatedSummaryTime& summary, TWageResult& wage);
// The same on the month's own summary and wage result.
bool ComputeWage(EngineContext& ctx);
// The worker's wage mode is global (132 or 133).
bool IsGlobalWageMode(const Settings& settings, int worker);
bool IsGlobalWageMode(const EngineContext& ctx);
// Fills the worker's summary line (UTF-8 texts).
void FillSummaryLine(const EngineContext& ctx, const TCalculatedSummaryTime& summary, const TWageResult& wage,
                     TMesakemStruc& line);
// The same from the month's own summary and wage result.
void FillSummaryLine(const EngineContext& ctx, TMesakemStruc& line);

// Money as the program shows it: the currency symbol, a blank and the amount
// with two decimals and "," between thousands ("₪ 1,234.50"); a negative
// amount as the symbol, a minus sign and the amount ("₪-1,234.50"). Cents are
// rounded half away from zero.
std::string FormatMoney(int64_t raw);

}  // namespace dz
