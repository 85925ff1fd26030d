/*
 * Calculates a worker-month. ComputeMonth lays the worker's personal settings over the agreement
 * copy and backs up the slots when the shift split may change them. It resets the results, runs
 * ComputeDay for each visited day and adds that day's minutes to the month total and to presence.
 * The minutes are then split into four tiers, either by summing each day's tiers (mode 0, followed
 * by the deficit offset) or against the month standard (mode 1). Last comes the balance against
 * the standard chosen by MonthStandard, StandardRule, StandardByDays and MonthlyHours. The month
 * summary is the state these steps share. Any std::exception marks the result failed, and both
 * guards still restore what they hold.
 */
#include "engine/month_totals.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/daily_hours.h"
#include "engine/day_shifts.h"
#include "engine/pairing.h"
#include "engine/shift_split.h"

namespace dz {

namespace {

int ShiftTierSum(const Tsug_yom& day, int tier) {
  int sum = 0;
  for (int s = 1; s <= 3; ++s) sum += day.totzaot.at(s).tiers.at(tier);
  return sum;
}

int ShiftTotalSum(const Tsug_yom& day) {
  int sum = 0;
  for (int s = 1; s <= 3; ++s) sum += day.totzaot.at(s).total;
  return sum;
}

void SetGroup2Standard(TCalculatedSummaryTime& s, int minutes) {
  s.monthlyStandard = minutes;
  s.standardText = MinutesToText(minutes);
}

int TierSum(const TCalculatedSummaryTime& s) { return s.tiers[1] + s.tiers[2] + s.tiers[3] + s.tiers[4]; }

// A new summary: everything but the month's bonus, which comes with the load.
void ResetSummary(TCalculatedSummaryTime& s) {
  const int64_t bonus = s.bonus;
  s = TCalculatedSummaryTime{};
  s.bonus = bonus;
}

// Runs after SplitAtShiftEnd and the weekday pass, and leaves the slots and yom_bashavua as those
// made them. The quota mode is read from the working copy, after the personal overlay.
void ResetMonthResults(EngineContext& ctx) {
  TMonthRec& m = ctx.month;
  m.fridaysInPeriod = m.saturdaysInPeriod = 0;
  m.fridaysWorked = m.saturdaysWorked = 0;
  m.fridaysOverQuota = m.saturdaysOverQuota = 0;
  m.firstFridayWorked = 0;
  m.quotaMode = FridayQuotaMode(ctx.agreement);
  m.fridaysSeen = 0;
  m.standardDays = 0;  // not carried over from another month when no rule counts them
  ResetSummary(m.summary);
  for (int d = 1; d <= 31; ++d) m.dayOvertimeTiers.at(d).fill(0);
  for (int d = 1; d <= kMaxDays; ++d) {
    m.dayError.at(d) = 0;
    m.dayTotalText.at(d) = "00:00";
    m.dayTier1.at(d) = 0;
    m.dayOvertime.at(d) = 0;
    m.balanceText.at(d).clear();
    Tsug_yom& day = m.days.at(d);
    day.hefresh_yom = 0;
    day.knisa.fill(PackedTime{});
    for (auto& date : day.taarich_knisa) date.clear();
    ResetDayShifts(day);
    day.totzaot.fill(TShiftResult{});
    day.sach_yom = 0;
    day.teken_yom = 0;
    day.ragilot_meyuhad = 0;
    day.sug_yom_hishuv = 0;
  }
  // Only accumulators 0..7 are cleared here; BuildPeriodDates sets 8..46.
  for (int i = 0; i <= 7; ++i) m.acc.at(i) = 0;
  m.surplusSum = m.deficitSum = m.deficitAfterOffset = 0;
  m.breakTotal = 0;
  ctx.pairAdjusted = {};
  ctx.monthHasErrors = false;
  ctx.monthTotal = 0;
}

// Brings the slots back when the calculation ends, however it ends.
class SlotGuard {
 public:
  explicit SlotGuard(TMonthRec& m) : m_(m) {}
  // Restores only when the backup was taken. Without the split the backup holds whatever an
  // earlier backup left.
  ~SlotGuard() {
    if (saved) RestoreSlots(m_);
  }
  SlotGuard(const SlotGuard&) = delete;
  SlotGuard& operator=(const SlotGuard&) = delete;
  bool saved = false;

 private:
  TMonthRec& m_;
};

}  // namespace

MonthResult ComputeMonth(EngineContext& ctx) {
  MonthResult result;
  TMonthRec& m = ctx.month;
  TCalculatedSummaryTime& s = m.summary;
  // Declared before the slot guard so that the slots come back first, then
  // the agreement.
  AgreementGuard agreementGuard(ctx);
  SlotGuard slotGuard(m);
  try {
    // SaveAgreement comes before the overlay, so the guard's RestoreAgreement writes back the main
    // record as it was before the personal settings.
    SaveAgreement(ctx);
    ApplyPersonalSettings(ctx);
    // The shift split is the only step of the calculation that changes the
    // slots: they are kept aside, to come back at the end, when it may run.
    if (ctx.agreement.SplitEnabled() != 0) {
      BackupSlots(m);
      slotGuard.saved = true;
    }

    // Calendar weekdays are in place before the split runs. The day loop sets them again and only
    // then applies any override.
    for (int d = 1; d <= ctx.dayCount; ++d) m.days.at(d).yom_bashavua = WeekdayOf(ctx.DateOf(d));
    SplitAtShiftEnd(ctx);
    ResetMonthResults(ctx);

    const bool ignore = ctx.IgnoreErrors();
    for (int d = 1; d <= ctx.dayCount; ++d) {
      Tsug_yom& day = m.days.at(d);
      const auto& h = day.hatamot;
      const int weekday = WeekdayOf(ctx.DateOf(d));
      day.yom_bashavua = day.yom_bashavua_mekori = weekday;
      // A day counts as reported when slot 1, 3 or 5 holds an 88:cc punch. Its code stays 0 unless
      // an override of 8..10 sets it to 7..9.
      day.yom_divuah = day.yom_divuah_mekori = HoldsReport(h.at(1)) || HoldsReport(h.at(3)) || HoldsReport(h.at(5));
      m.reportCode.at(d) = m.reportCodeSaved.at(d) = 0;
      const int override = m.typeOverride.at(d);
      // Example: override 9 keeps the weekday, sets the flag and sets code 8. Override 3 makes the
      // day a Tuesday with no report.
      if (override >= 1) {
        int wd = day.yom_bashavua, code = m.reportCode.at(d);
        bool flag = day.yom_divuah;
        ApplyTypeOverride(override, wd, flag, code);
        day.yom_bashavua = wd;
        day.yom_divuah = flag;
        m.reportCode.at(d) = code;
      }
      m.dayOvertime.at(d) = 0;
      m.dayOvertimeTiers.at(d).fill(0);
      if (ctx.beforeDay) ctx.beforeDay(d);

      const DayOutcome outcome = ComputeDay(ctx, s, d);
      int minutes = 0;
      // With IgnoreErrors, a faulty day counts the agreement's fixed minutes as its total and
      // loses its error mark. Otherwise it adds 0 minutes and marks the month uncertain.
      if (outcome.error) {
        if (ignore) {
          const int fixed = ctx.FixedMissingPunchMinutes();
          day.totzaot.at(1).total = fixed;
          day.sach_yom = fixed;
          m.dayTotalText.at(d) = MinutesToText(fixed);
          minutes = fixed;
          m.dayError.at(d) = 0;
        } else {
          ctx.monthHasErrors = true;
        }
      } else {
        minutes = ShiftTotalSum(day);
      }
      ctx.monthTotal += minutes;
      // Presence is added for every visited day, faulty days included, with the minutes decided
      // above.
      AddPresence(ctx, s, m.reportCode.at(d), minutes);
    }

    FreeDayQuotaMonth(ctx);

    const int mode = ctx.OvertimeMode();
    // Any other mode leaves tiers, overtime and the deficit fields at their reset values.
    if (mode == 0) {
      SumTiersDaily(ctx, s);
      DeficitBeforeOffset(ctx, s);
      OffsetDeficit(ctx, s);
    } else if (mode == 1) {
      SumTiersMonthly(ctx, s);
      DeficitBeforeOffset(ctx, s);
    }

    const Agreement& a = ctx.agreement;
    // Folding runs after the offset, so a global worker's overtime ends in tier 1 whatever the
    // offset moved.
    if (a.GlobalWorker() != 0 && a.GlobalFoldOvertime() != 0) {
      s.tiers[1] += s.overtime;
      s.tiers[2] = s.tiers[3] = s.tiers[4] = 0;
      s.overtime = 0;
    }

    const int total = ctx.monthTotal;
    const int standard = MonthStandard(ctx, s);
    m.monthlyStandard = standard;
    // Example: a total of 9000 against a standard of 9600 gives a balance of -600 and the text of
    // 600 minutes with a trailing "-". Equal values give "+".
    s.balance = total - standard;
    if (standard > total) {
      s.negative = true;
      s.balanceText = MinutesToText(standard - total) + "-";
    } else {
      s.negative = false;
      s.balanceText = MinutesToText(total - standard) + "+";
    }

    s.worked = total;
    s.totalText = MinutesToText(total);
    // In monthly mode SumMonth has already built counted day by day, and it stays as it is.
    if (mode == 0) s.counted = total;
    s.presenceText = MinutesToText(s.presenceMinutes);

    if (ctx.monthHasErrors && !ignore) {
      s.totalText = MarkUncertain(ctx, s.totalText);
      result.ok = false;
    } else {
      result.ok = true;
    }
  } catch (const std::exception& e) {
    result.ok = false;
    result.failed = true;
    result.error = e.what();
  }
  return result;
}

void SumTiersDaily(EngineContext& ctx, TCalculatedSummaryTime& s) {
  for (int t = 1; t <= 4; ++t) s.tiers[t] = 0;
  for (int d = 1; d <= ctx.dayCount; ++d)
    for (int t = 1; t <= 4; ++t) s.tiers[t] += ShiftTierSum(ctx.month.days.at(d), t);
}

// Adds onto the summary without clearing it and relies on ResetMonthResults. A second call in the
// same calculation would add every day twice.
void SumMonth(EngineContext& ctx, TCalculatedSummaryTime& s) {
  TMonthRec& m = ctx.month;
  const bool ignore = ctx.IgnoreErrors();
  for (int d = 1; d <= ctx.dayCount; ++d) {
    Tsug_yom& day = m.days.at(d);
    day.sach_yom = ShiftTotalSum(day);
    // A faulty day adds nothing to the month.
    if (!ignore && m.dayError.at(d) != 0) {
      day.ragilot_meyuhad = 0;
      continue;
    }
    // A special day keeps its own daily tiers: only its tier 1 counts as regular, and its tiers
    // 2..4 are also recorded per day in dayOvertimeTiers slots 0..2.
    if (day.sug_yom_hishuv != 0) {
      for (int t = 1; t <= 4; ++t) s.specialTiers[t] += ShiftTierSum(day, t);
      day.ragilot_meyuhad = ShiftTierSum(day, 1);
      s.counted += day.ragilot_meyuhad;
      for (int t = 2; t <= 4; ++t) m.dayOvertimeTiers.at(d).at(t - 2) = ShiftTierSum(day, t);
    } else {
      // An ordinary day's whole total counts as regular. Its overtime is decided for the month in
      // SumTiersMonthly, and ordinaryTiers only records how the day itself split.
      day.ragilot_meyuhad = day.sach_yom;
      s.counted += day.ragilot_meyuhad;
      s.ordinaryWorked += day.ragilot_meyuhad;
      for (int t = 1; t <= 4; ++t) s.ordinaryTiers[t] += ShiftTierSum(day, t);
    }
  }
  // The base for monthly tiering is regular minutes from both day kinds; overtime comes only from
  // special days.
  s.baseTiers[1] = s.specialTiers[1] + s.ordinaryWorked;
  for (int t = 2; t <= 4; ++t) s.baseTiers[t] = s.specialTiers[t];
}

void SumTiersMonthly(EngineContext& ctx, TCalculatedSummaryTime& s) {
  SumMonth(ctx, s);
  const int standard = StandardRule(ctx, s);
  ctx.month.monthlyStandard = standard;

  const int counted = s.baseTiers[1];
  s.tiers[1] = counted;
  for (int t = 2; t <= 4; ++t) s.tiers[t] = s.baseTiers[t];
  // Example: a standard of 10000, counted 10500, w2 of 120 and w3 of 240 give tier 1 10000, tier 2
  // +120, tier 3 +240 and tier 4 +140. When counted does not exceed the standard, the base tiers
  // stand unchanged.
  if (standard < counted) {
    const Agreement& a = ctx.agreement;
    const int w2 = a.MonthlyTier2Minutes();
    const int w3 = a.MonthlyTier3Minutes();
    s.tiers[1] = standard;
    s.tiers[2] += std::min(counted, standard + w2) - standard;
    if (standard + w2 < counted) s.tiers[3] += std::min(counted, standard + w2 + w3) - standard - w2;
    if (standard + w2 + w3 < counted) s.tiers[4] += counted - standard - w2 - w3;
  }
  s.overtime = s.tiers[2] + s.tiers[3] + s.tiers[4];
}

int StandardByDays(EngineContext& ctx, TCalculatedSummaryTime& s) {
  TMonthRec& m = ctx.month;
  const Agreement& a = ctx.agreement;
  int sum = 0, standardDays = 0, fridays = 0, saturdays = 0;
  for (int d = 1; d <= ctx.dayCount; ++d) {
    // Days outside employment add neither minutes nor standard days.
    if (!ctx.Employed(ctx.DateOf(d))) continue;
    const Tsug_yom& day = m.days.at(d);
    int standard = day.teken_yom;
    // A fixed standard of 0 or more replaces the day's computed standard; a result below 0 keeps
    // it.
    const int fixed = FixedStandardMinutes(m, d);
    if (fixed >= 0) standard = fixed;
    sum += standard;
    if (standard == 0) continue;
    const int code = m.reportCode.at(d);
    // Holiday eve, holiday and chol hamoed reports are checked first, so such a day counts as a
    // standard day even on a Friday or Saturday, outside the quotas.
    if (day.yom_divuah && code >= 7 && code <= 9) ++standardDays;
    else if (day.yom_bashavua >= 1 && day.yom_bashavua <= 5) ++standardDays;
    else if (day.yom_bashavua == 6) ++fridays;
    else if (day.yom_bashavua == 7) ++saturdays;
  }
  // Example: 20 weekdays and 4 Fridays with the Friday quota on at 2 give 22 standard days.
  int count = standardDays;
  if (a.FridayQuotaOn() != 0) count += std::min<int>(fridays, a.FridayQuota());
  if (a.SaturdayQuotaOn() != 0) count += std::min<int>(saturdays, a.SaturdayQuota());
  if (a.StandardIsWorked() != 0) count = s.daysWorkedOrReported;
  m.standardDays = count;
  s.standardDays = count;
  // Returns the standard minutes; the day count goes to both counters above.
  return sum;
}

int MonthlyHours(const Agreement& a) {
  int hundredths = a.MonthlyHundredths();
  if (hundredths >= 100) hundredths = 0;
  // Hundredths of an hour: 186 hours and 50 hundredths give 186.5 × 60 = 11190 minutes. A
  // hundredths value of 100 or more is dropped.
  return RoundHalfEven((a.MonthlyWholeHours() + hundredths / 100.0) * 60.0);
}

int StandardRule(EngineContext& ctx, TCalculatedSummaryTime& s) {
  const Agreement& a = ctx.agreement;
  int standard = 0;
  if (ctx.MonthlyMode()) {
    if (a.StandardByDays() != 0) {
      standard = StandardByDays(ctx, s);
    } else {
      standard = MonthlyHours(a);
      // Called only to count standard days; the minutes it returns are discarded.
      if (a.SpecialCountStandardDays() != 0) StandardByDays(ctx, s);
    }
  } else {
    standard = a.DailyDeficitAgainstMonth() != 0 ? MonthlyHours(a) : StandardByDays(ctx, s);
  }
  SetGroup2Standard(s, standard);
  return standard;
}

int MonthStandard(EngineContext& ctx, TCalculatedSummaryTime& s) {
  const Agreement& a = ctx.agreement;
  const bool monthly = ctx.MonthlyMode();
  int standard = 0;
  // The last branch occurs only in monthly mode, where SumTiersMonthly's StandardRule has already
  // set the group 2 figures.
  if (!monthly || a.StandardByDays() != 0) standard = StandardRule(ctx, s);
  else if (a.SpecialCountStandardDays() != 0) standard = StandardRule(ctx, s);
  else standard = MonthlyHours(a);
  if (!monthly && a.DailyDeficitAgainstMonth() != 0) standard = MonthlyHours(a);
  // Either flag makes the standard the sum of tiers 1..4 as they stand at the call, so
  // DeficitBeforeOffset and the final balance can see different values.
  if (a.GlobalWorker() != 0 && a.GlobalStandardIsWorked() != 0) {
    standard = TierSum(s);
    SetGroup2Standard(s, standard);
  }
  if (a.StandardIsWorked() != 0) {
    standard = TierSum(s);
    SetGroup2Standard(s, standard);
  }
  return standard;
}

void DeficitBeforeOffset(EngineContext& ctx, TCalculatedSummaryTime& s) {
  TMonthRec& m = ctx.month;
  const Agreement& a = ctx.agreement;
  s.tier1BeforeOffset = s.tiers[1];
  m.surplusKept = m.surplusSum;
  // Example: surpluses of 90 and deficits of 150 give -60. With no deficit at all the value is 0,
  // whatever the surplus.
  s.deficitBeforeOffset = m.deficitSum > 0 ? m.surplusSum - m.deficitSum : 0;
  if (ctx.OvertimeMode() == 0 && a.DailyDeficitAgainstMonth() != 0)
    s.deficitBeforeOffset = s.tier1BeforeOffset - MonthStandard(ctx, s);
  if (a.StandardIsWorked() != 0) s.deficitBeforeOffset = 0;
}

void OffsetDeficit(EngineContext& ctx, TCalculatedSummaryTime& s) {
  TMonthRec& m = ctx.month;
  const Agreement& a = ctx.agreement;
  const int before = s.tiers[1];
  int& after = m.deficitAfterOffset;
  after = s.deficitBeforeOffset;
  auto overtime = [&s] { s.overtime = s.tiers[2] + s.tiers[3] + s.tiers[4]; };
  // When nothing runs, the result after the offset equals the deficit before it.
  if (a.OffsetEnabled() == 0 || before == 0) return;

  // Overtime paid at 100 % is regular time.
  const float pct[5] = {0, 0, a.Pct2(), a.Pct3(), a.Pct4()};
  // Example: with Pct3 at 100 and tier 3 at 45, tier 1 gains 45 and the deficit shrinks by 45
  // before any offset mode runs.
  for (int t = 2; t <= 4; ++t) {
    if (pct[t] == 100.0f) {
      s.tiers[1] += s.tiers[t];
      after += s.tiers[t];
      s.tiers[t] = 0;
    }
  }
  // A month with no deficit left keeps its higher tiers.
  if (after >= 0) {
    overtime();
    return;
  }

  // Mode 0 example: a deficit of 60 with tier 4 at 40 and tier 3 at 30 moves 40, then 20, into
  // tier 1, and tier 3 keeps 10.
  int deficit = -after;
  int mode = a.OffsetMode();
  // Mode 2 moves nothing beyond the 100 % step.
  if (mode > 2) mode = 0;
  if (mode == 0) {
    // Cover the deficit from the highest tier down, moving into tier 1.
    for (int t = 4; t >= 2 && deficit > 0; --t) {
      const int move = std::max(0, std::min(s.tiers[t], deficit));
      s.tiers[t] -= move;
      s.tiers[1] += move;
      deficit -= move;
    }
  } else if (mode == 1) {
    // Each tier steps down one level; the next tier moves only when this one
    // held less than the deficit.
    for (int t = 4; t >= 2; --t) {
      const int held = s.tiers[t];
      // The deficit is not reduced here, so moved minutes cascade. Example: a deficit of 100 with
      // tiers 2, 3, 4 at 30, 20, 50 moves 50 into tier 3 (now 70), 70 into tier 2 (now 100), then
      // 100 into tier 1 and stops.
      const int move = std::max(0, std::min(held, deficit));
      s.tiers[t] -= move;
      s.tiers[t - 1] += move;
      if (held >= deficit) break;
    }
  }
  // The result grows by everything tier 1 gained, the 100 % moves included: -60 with 60 moved
  // gives 0.
  after = s.deficitBeforeOffset + (s.tiers[1] - before);
  overtime();
}

std::string TierCaption(const Agreement& a, int tier) {
  const float pct = a.TierPct(tier);
  char buf[64];
  // The percentage is printed with no decimals after the fixed label, so 125 ends the caption with
  // "125%:". snprintf truncates to the 64-byte buffer.
  std::snprintf(buf, sizeof buf, "נוספות %.0f%%:", double(pct));
  return buf;
}

}  // namespace dz
