/*
 * Turns a month's tiered minutes and a worker's pay terms into wage, bonus, travel and total in
 * raw units, and renders them with the hours as the summary line's texts. ComputeWage fills the
 * TWageResult that FillSummaryLine later formats through FormatMoney. Both read the worker from
 * Settings only when the worker number is in range.
 */
#include "engine/wage.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/pairing.h"
#include "store/bytes.h"

namespace dz {

namespace {

constexpr int64_t kRawUnit = 10000;
constexpr int64_t kWageMax = 999990000;  // 99999.00
constexpr int64_t kRateMax = 50000000;   // 5000.00

double Amount(int64_t raw) { return double(raw) / double(kRawUnit); }

// An amount to raw units, nearest unit, ties to even; values that do not fit
// are clamped (NaN gives 0).
int64_t Raw(double amount) {
  const double r = std::nearbyint(amount * double(kRawUnit));
  if (std::isnan(r)) return 0;
  // Bounds just inside the int64_t range keep the conversion from overflowing.
  if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return int64_t(r);
}

bool WorkerInRange(int worker) { return worker >= 1 && worker <= kMaxWorkers; }

}  // namespace

bool IsGlobalWageMode(const Settings& settings, int worker) {
  if (!WorkerInRange(worker)) return false;
  const int mode = settings.Worker(worker).WageMode();
  return mode == wagemode::kGlobal || mode == wagemode::kGlobalWithDeduction;
}

bool IsGlobalWageMode(const EngineContext& ctx) { return IsGlobalWageMode(ctx.settings, ctx.worker); }

bool ComputeWage(EngineContext& ctx, TCalculatedSummaryTime& s, TWageResult& w) {
  // Outputs are zeroed first so an early false return leaves no stale figures.
  w.travel = w.wage = w.total = 0;
  w.hourlyApplies = w.dailyApplies = false;
  w.shownRate = 0;
  if (!WorkerInRange(ctx.worker)) return false;
  const WorkerView worker = ctx.settings.Worker(ctx.worker);
  if (worker.HourlyWage() == 0 && worker.DailyWage() == 0) return false;

  w.dailyAmount = worker.DailyWage();
  w.bonus = s.bonus;
  w.hourlyRate = worker.HourlyWage();
  const int standard = ctx.month.monthlyStandard;
  // Without an hourly wage, the rate comes from the daily amount over the monthly standard:
  // 6000.00 over 9000 minutes (150 hours) gives 40.00.
  if (w.hourlyRate == 0) w.hourlyRate = standard != 0 ? Raw(Amount(w.dailyAmount) / (standard / 60.0)) : 0;

  w.deficitDeduction = 0;
  // Only a negative balance in a month without day errors is deducted, and the result is negative:
  // -90 minutes at 40.00 gives -60.00.
  if (!HasDayErrors(ctx) && s.balance < 0) w.deficitDeduction = Raw((s.balance / 60.0) * Amount(w.hourlyRate));

  const Agreement& a = ctx.agreement;
  const double p2 = a.Pct2(), p3 = a.Pct3(), p4 = a.Pct4();
  // Overtime is the tiers' hours weighted by their percents, in ten-thousandths of an hour: 120
  // minutes of tier 2 at 125 percent gives 25000; a value under 100 (0.01 hour) counts as none.
  double overtimeHours = std::nearbyint(((s.tiers[2] / 60.0) * (p2 / 100.0) + (s.tiers[3] / 60.0) * (p3 / 100.0) +
                                         (s.tiers[4] / 60.0) * (p4 / 100.0)) *
                                        10000.0);
  if (overtimeHours >= 0 && overtimeHours <= 99) overtimeHours = 0;

  if (w.hourlyRate < 0 || w.hourlyRate > kRateMax) w.hourlyRate = 0;
  // This clamp writes back into the caller's summary, and it comes after overtime has been
  // weighed.
  if (s.tiers[1] < 0 || s.tiers[1] > 60000) s.tiers[1] = 0;

  const double rate = Amount(w.hourlyRate);
  const double daily = Amount(w.dailyAmount);
  const bool anyHours = s.tiers[1] != 0 || s.tiers[2] != 0 || s.tiers[3] != 0 || s.tiers[4] != 0;
  switch (worker.WageMode()) {
    case wagemode::kHourly:
      w.hourlyApplies = true;
      w.shownRate = w.hourlyRate;
      // Example: 150 hours of tier 1 plus 25000 of overtime at 40.00 gives (1500000 + 25000) x 40
      // / 10000 = 6100.00.
      w.wage = Raw(((s.tiers[1] / 60.0) * 10000.0 + overtimeHours) * rate / 10000.0);
      break;
    case wagemode::kMonthlyPlusOvertime:
      w.hourlyApplies = true;
      w.shownRate = w.hourlyRate;
      w.wage = Raw(daily + Amount(w.deficitDeduction) + rate * overtimeHours / 10000.0);
      break;
    case wagemode::kDaily:
      w.dailyApplies = true;
      w.wage = Raw(s.daysPresent * daily);
      w.shownRate = w.dailyAmount;
      break;
    case wagemode::kDailyPlusOvertime:
      w.dailyApplies = true;
      if (overtimeHours == 0) {
        w.shownRate = w.dailyAmount;
      } else {
        w.hourlyApplies = true;
        w.shownRate = w.hourlyRate;
      }
      w.wage = Raw(s.daysPresent * daily + rate * overtimeHours / 10000.0);
      break;
    case wagemode::kGlobal:
      w.hourlyApplies = false;
      w.shownRate = w.hourlyRate;
      // The global amount is already in raw units, so it is paid as stored once any tier has
      // minutes.
      if (anyHours) w.wage = w.dailyAmount;
      break;
    case wagemode::kGlobalWithDeduction:
      if (w.deficitDeduction == 0) {
        w.shownRate = w.dailyAmount;
      } else {
        w.hourlyApplies = true;
        w.shownRate = w.hourlyRate;
      }
      if (anyHours) w.wage = Raw(daily + Amount(w.deficitDeduction));
      break;
    default:
      break;
  }

  // A wage below 0.01 counts as none; a bonus below the negative cap is dropped rather than
  // clamped.
  if (w.wage < 100) w.wage = 0;
  if (w.wage > kWageMax) w.wage = kWageMax;
  if (w.bonus > kWageMax) w.bonus = kWageMax;
  if (w.bonus < -kWageMax) w.bonus = 0;

  const int64_t travel = worker.Travel();
  // Travel is the stored amount when it is monthly, otherwise that amount per presence day; it is
  // kept out of the total.
  w.travel = worker.TravelMonthly() ? travel : Raw(s.presenceDays * Amount(travel));

  w.total = w.wage + w.bonus;
  // The result tells whether the wage or the bonus is worth showing, beyond 0.01 either way.
  return w.wage > 100 || w.bonus > 100 || w.bonus < -100;
}

bool ComputeWage(EngineContext& ctx) { return ComputeWage(ctx, ctx.month.summary, ctx.month.wage); }

void FillSummaryLine(const EngineContext& ctx, TMesakemStruc& line) {
  FillSummaryLine(ctx, ctx.month.summary, ctx.month.wage, line);
}

std::string FormatMoney(int64_t raw) {
  const bool negative = raw < 0;
  // Negating through unsigned keeps even the most negative raw value representable.
  const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
  // Cents round half away from zero on the magnitude: raw 12345650 is 123456 cents with 50 left
  // over, so 123457, shown as 1,234.57.
  const uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
  std::string whole = std::to_string(cents / 100);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it.
    if (i != 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02u", unsigned(cents % 100));
  const std::string amount = grouped + "." + frac;
  // An amount that rounds to 0.00 is shown without a minus sign.
  if (negative && cents != 0) return "₪-" + amount;
  return "₪ " + amount;
}

void FillSummaryLine(const EngineContext& ctx, const TCalculatedSummaryTime& s, const TWageResult& w,
                     TMesakemStruc& line) {
  auto& t = line.texts;
  for (int i = 0; i <= 19; ++i) t[i].clear();
  for (int i = 20; i <= 22; ++i) t[i] = "***";

  const bool uncertain = HasDayErrors(ctx);
  // With any day error, each hour and money text is marked uncertain; travel and the worker's
  // numbers are not.
  auto mark = [uncertain](std::string text) { return MarkUncertain(text, uncertain); };
  auto number = [](long long v) { return std::to_string(v); };
  auto oneDecimal = [](float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return std::string(buf);
  };

  if (WorkerInRange(ctx.worker)) t[0] = ctx.settings.Worker(ctx.worker).Name();
  t[1] = mark(MinutesToText(s.tiers[1]));
  t[2] = mark(MinutesToText(s.overtime));
  t[3] = mark(MinutesToText(s.tiers[2]));
  t[4] = mark(MinutesToText(s.tiers[3]));
  t[5] = mark(MinutesToText(s.tiers[4]));
  t[6] = mark(s.totalText);
  t[7] = mark(number(s.daysPresent));
  t[8] = mark(oneDecimal(s.reportDays.at(3)));
  t[9] = mark(oneDecimal(s.reportDays.at(1)));
  t[10] = mark(number(RoundHalfEven(s.reportDays.at(8))));
  t[11] = mark(number(RoundHalfEven(s.reportDays.at(7))));
  // The deficit after the offset (daily mode), or before it where no offset
  // runs, signed as the balances are.
  const int deficit = ctx.OvertimeMode() == 0 ? ctx.month.deficitAfterOffset : s.deficitBeforeOffset;
  t[12] = mark(SignedMinutesToText(deficit));
  t[13] = mark(MinutesToText(ctx.month.monthlyStandard));
  t[14] = mark(number(s.standardDays));
  t[15] = FormatMoney(w.travel);
  t[16] = mark(FormatMoney(w.wage));
  t[17] = mark(FormatMoney(w.total));
  if (WorkerInRange(ctx.worker)) {
    const WorkerView worker = ctx.settings.Worker(ctx.worker);
    t[18] = number(worker.PayrollNumber());
    t[19] = number(worker.IdNumber());
  }
  // Texts 20 to 22 end up as the agreement's percent texts of tiers 1 to 3.
  for (int tier = 1; tier <= 3; ++tier) t[19 + tier] = ctx.settings.TierPercentText(ctx.agreementNumber, tier);
}

}  // namespace dz
