/*
 * Turns one day's measured shift totals into its results and feeds the month's counters.
 * ComputeDay decides whether a weekday is a workday and pairs the day. It then runs CorrectHours,
 * DeductBreaks, DayStandard, CountDay and SplitTiers in that order, writing texts, tiers and
 * balances into the shared TMonthRec and totals into the summary. A faulty day, unless errors are
 * ignored, shows asterisks and -9999 and adds no tiers. DayStandard advances the Friday and
 * Saturday counters day by day, so FreeDayQuotaMonth must run after every day to free unworked
 * days beyond the allowance and take their balance back out of the month sums.
 */
#include "engine/daily_hours.h"

#include "store/report_catalogue.h"

#include <algorithm>

#include "engine/day_shifts.h"
#include "engine/pairing.h"

namespace dz {

namespace {

// Sentinel values that MarkFaulty writes in place of the day's tier 1 minutes and total text.
constexpr int kFaultyTier1 = -9999;
constexpr char kFaultyTotal[] = "*****";

// Reads one byte of the report code's property record from the agreement; any nonzero byte counts
// as set.
bool Property(const EngineContext& ctx, int code, size_t byte) {
  return ReadU8(ctx.agreement.ReportProperties(code), byte) != 0;
}

// Consulted only when the agreement supplies report properties; otherwise no report code counts
// here.
bool CountsAsDayPresent(const EngineContext& ctx, int code) {
  return ctx.ReportPropertiesFromAgreement() && Property(ctx, code, 8);
}

// Sums one tier over shifts 1 to 3 of the day.
int ShiftTierSum(const Tsug_yom& day, int tier) {
  int sum = 0;
  for (int s = 1; s <= 3; ++s) sum += day.totzaot.at(s).tiers.at(tier);
  return sum;
}

// An error code already recorded for the day is kept; kFaultyDay is written only when none was
// set.
void MarkFaulty(TMonthRec& m, int d) {
  m.dayTotalText.at(d) = kFaultyTotal;
  m.dayTier1.at(d) = kFaultyTier1;
  m.dayOvertime.at(d) = 0;
  if (m.dayError.at(d) == kNoError) m.dayError.at(d) = kFaultyDay;
}

}  // namespace

// Out-of-range parts count as zero. For example 8 and 30 give 510, 24 and 0 give 1440, and 30 and
// 70 give 0.
int TwoByteTime(uint8_t hour, uint8_t minute) { return (minute < 60 ? minute : 0) + (hour < 25 ? hour : 0) * 60; }

// An enabled, nonzero Friday quota gives its own value as the mode, and alternate Fridays (value
// 1) override it with 3. For example, quota 2 switched on with no alternation gives mode 2.
int FridayQuotaMode(const Agreement& a) {
  int mode = 0;
  if (a.FridayQuotaOn() != 0 && a.FridayQuota() != 0) mode = a.FridayQuota();
  if (a.AlternateFridays() == 1) mode = 3;
  return mode;
}

bool ReportCountsAsPresence(const EngineContext& ctx, int code) {
  if (ctx.ReportPropertiesFromAgreement()) return Property(ctx, code, 5);
  switch (code) {
    case rc::kHalfVacation: case rc::kAbroad: case rc::kHolidayEve: case rc::kCholHamoed: case rc::kTraining:
    case rc::kConference: case rc::kCourse: case rc::kAtClient: case rc::kOutsideWork: case rc::kInstallation:
    case rc::kHalfSickness: case rc::kEndOfWork: case rc::kFunDay: case rc::kExhibition: case rc::kTravel:
    case rc::kHaulage: case rc::kMission: case rc::kHours100: case rc::kHours125: case rc::kHours150:
    case rc::kHours200: case rc::kGuardDuty: case rc::kMorningShift: case rc::kSecondShift:
    case rc::kEveningShift:
      return true;
    default:
      return false;
  }
}

// The text is read as HH:MM from its first five characters, with minutes taken only when it is
// longer than three characters. "07:30" gives 450, "24:00" gives 1440, and "25:00" gives 1500,
// which is rejected as -1.
int FixedStandardMinutes(const TMonthRec& m, int d) {
  if ((m.options.at(d) & dayopt::kFixedStandard) == 0) return -1;
  const std::string& text = m.fixedStandard.at(d);
  if (Trim(text).empty()) return -1;
  std::string_view t = First5(text);
  int minutes = int(TextToInt(t.substr(0, 2))) * 60 + (t.size() > 3 ? int(TextToInt(t.substr(3, 2))) : 0);
  return minutes <= 1440 ? minutes : -1;
}

// ---- the day ----

DayOutcome ComputeDay(EngineContext& ctx, TCalculatedSummaryTime& summary, int d) {
  TMonthRec& m = ctx.month;
  Tsug_yom& day = m.days.at(d);
  const bool ignore = ctx.IgnoreErrors();
  // These per-day flags are cleared here, so only this run can set them.
  m.earlyEntry.at(d) = 0;
  m.late.at(d) = 0;
  m.thirdFlag.at(d) = 0;

  const int weekday = day.yom_bashavua;
  // Only weekdays 1 to 5 consult the work week; every other weekday value stays a workday.
  bool workday = true;
  if (weekday >= 1 && weekday <= 5)
    workday = IsWorkday(ctx.agreement.WorkWeek(), weekday, m.typeOverride.at(d));

  PairOutcome pair = PairDay(ctx, d, weekday, workday);
  DayOutcome out{pair.error, pair.reportFlag, pair.reportCode};

  // Defaults that DeductBreaks and DayStandard overwrite only when they have a break or a balance
  // to show.
  m.breakText.at(d) = "-";
  m.breakMinutes.at(d) = 0;
  m.balanceText.at(d).clear();

  // A day faulty from pairing skips correction, breaks and tiers, but still gets its standard and
  // balance and is counted. MarkFaulty runs first, so the total text stays as asterisks.
  if (out.error && !ignore) {
    MarkFaulty(m, d);
    DayStandard(ctx, d, out.reportFlag, out.reportCode);
    CountDay(ctx, summary, out.error, out.reportCode, day.sach_yom);
    return out;
  }

  const uint8_t options = m.options.at(d);
  if ((options & dayopt::kNoHoursCorrection) == 0) CorrectHours(ctx, d, out.reportCode);
  if ((options & dayopt::kNoBreak) == 0) {
    DeductBreaks(ctx, d);
    // Break minutes accumulate as a float; only the shown text is rounded half-even.
    const float taken = m.breakMinutes.at(d);
    if (taken != 0) {
      m.breakText.at(d) = MinutesToText(RoundHalfEven(taken));
      m.breakTotal += taken;
    }
  }
  // DayStandard must follow correction and breaks because it sums the adjusted shift totals into
  // sach_yom, which the total text and CountDay use.
  DayStandard(ctx, d, out.reportFlag, out.reportCode);
  CountDay(ctx, summary, out.error, out.reportCode, day.sach_yom);
  m.dayTotalText.at(d) = MinutesToText(day.sach_yom);

  // SplitTiers can raise the error for a shift total outside 0 to 2880 minutes, so the error is
  // checked again here.
  SplitTiers(ctx, d, out.reportFlag, out.reportCode, out.error);
  if (out.error && !ignore) {
    // A faulty day adds no tiers to the month.
    for (int s = 1; s <= 3; ++s) day.totzaot.at(s).tiers.fill(0);
    m.dayOvertimeTiers.at(d).fill(0);
    MarkFaulty(m, d);
    return out;
  }

  m.dayTier1.at(d) = ShiftTierSum(day, 1);
  // Overtime is tiers 2 to 4 of all three shifts.
  m.dayOvertime.at(d) = ShiftTierSum(day, 2) + ShiftTierSum(day, 3) + ShiftTierSum(day, 4);
  summary.overtime += m.dayOvertime.at(d);

  const int override = m.typeOverride.at(d);
  // Without a type override, the current report code is counted on report days. With an override,
  // the saved code is counted, and only when the day was originally reported.
  if (override == 0) {
    if (out.reportFlag) CountReport(ctx, summary, m.reportCode.at(d), d);
  } else if (day.yom_divuah_mekori) {
    CountReport(ctx, summary, m.reportCodeSaved.at(d), d);
  }
  return out;
}

void CorrectHours(EngineContext& ctx, int d, int reportCode) {
  const Agreement& a = ctx.agreement;
  struct Window {
    int from, to, value;
  };
  // Every window is kept in minutes. Only the first `count` entries are searched, so the zeroed
  // entries never match.
  std::array<Window, 4> windows{};
  int count = 0;
  auto minutes = [](PackedTime t) { return TwoByteTime(t.hour, t.minute); };
  auto add = [&](const Agreement::CorrectionWindow& w) {
    windows[count++] = {minutes(w.from), minutes(w.to), minutes(w.value)};
  };
  if (reportCode == rc::kNone) {
    // Only the main table has an on/off switch; the holiday-eve and chol hamoed windows always
    // apply, and any other report code leaves the total alone.
    if (a.CorrectionTableOn() == 0) return;
    for (int i = 0; i < 4; ++i) add(a.MainCorrection(i));
  } else if (reportCode == rc::kHolidayEve) {
    for (int i = 0; i < 2; ++i) add(a.HolidayEveCorrection(i));
  } else if (reportCode == rc::kCholHamoed) {
    for (int i = 0; i < 2; ++i) add(a.CholHamoedCorrection(i));
  } else {
    return;
  }
  int& total = ctx.month.days.at(d).totzaot.at(1).total;
  // The first window whose inclusive range holds shift 1's total replaces it. For example, a
  // window from 07:50 to 08:10 with value 08:00 turns 475 into 480.
  for (int i = 0; i < count; ++i) {
    if (windows[i].from <= total && total <= windows[i].to) {
      total = windows[i].value;
      return;
    }
  }
}

void DeductBreaks(EngineContext& ctx, int d) {
  TMonthRec& m = ctx.month;
  Tsug_yom& day = m.days.at(d);
  for (int s = 1; s <= 3; ++s) {
    const TBreakRule& rule = day.hafsakot.at(s);
    if (!rule.enabled) continue;
    TShiftResult& r = day.totzaot.at(s);
    const double hours = r.total / 60.0;
    int best = -1;
    double bestThreshold = 0;
    // Of the three pairs, the largest positive threshold not above the shift's hours wins. For
    // example, thresholds of 6 and 9 hours on a 600-minute shift pick the 9-hour pair.
    for (int i = 0; i < 3; ++i) {
      const double threshold = rule.pairs[i].thresholdHours;
      if (threshold > 0 && threshold <= hours && threshold > bestThreshold) {
        best = i;
        bestThreshold = threshold;
      }
    }
    if (best < 0) continue;
    const float minutes = rule.pairs[best].breakMinutes;
    const int rounded = RoundHalfEven(minutes);
    // The break is recorded only when the shift is longer than the rounded break. A shorter shift
    // drops to 0 and records no break taken.
    if (r.total > rounded) {
      r.total -= rounded;
      r.breakTaken += minutes;
      m.breakMinutes.at(d) += minutes;
    } else {
      r.total = 0;
    }
  }
}

namespace {

// The Friday and Saturday quota of one day: sets yom_hofshi and says whether
// the day is free (its standard becomes 0).
bool DayQuotaFree(EngineContext& ctx, int d, bool reportFlag, int reportCode) {
  TMonthRec& m = ctx.month;
  const Agreement& a = ctx.agreement;
  Tsug_yom& day = m.days.at(d);
  const bool worked = day.sach_yom != 0;
  const int weekday = day.yom_bashavua;
  day.yom_hofshi = false;
  // Fridays are counted before the holiday exit, so fridaysSeen includes holiday Fridays and
  // firstFridayWorked is the Friday's ordinal within the month.
  if (weekday == 6) {
    ++m.fridaysSeen;
    if (worked && m.firstFridayWorked == 0) m.firstFridayWorked = m.fridaysSeen;
  }
  // A holiday report day is never free here and is left out of the period and worked counters.
  if (reportFlag && reportCode == rc::kHoliday) return false;

  bool free = false;
  if (weekday == 6) {
    ++m.fridaysInPeriod;
    // When the quota mode is 0, an unworked Friday is free. Otherwise a worked Friday beyond an
    // enabled quota becomes free with standard 0: with quota 2, the third worked Friday is free,
    // so its hours all turn into surplus.
    if (m.quotaMode == 0 && !worked) {
      free = true;
    } else {
      if (worked) ++m.fridaysWorked;
      if (a.FridayQuota() < m.fridaysWorked && a.FridayQuotaOn() != 0) {
        free = true;
        ++m.fridaysOverQuota;
      }
    }
  } else if (weekday == 7) {
    ++m.saturdaysInPeriod;
    const int quota = a.SaturdayQuota();
    const bool on = a.SaturdayQuotaOn() != 0;
    // A disabled or zero Saturday quota makes every unworked Saturday free; the worked ones go
    // through the same over-quota count as Fridays.
    if ((quota == 0 || !on) && !worked) {
      free = true;
    } else {
      if (worked) ++m.saturdaysWorked;
      if (quota < m.saturdaysWorked && on) {
        free = true;
        ++m.saturdaysOverQuota;
      }
    }
  }
  if (free) day.yom_hofshi = true;
  return free;
}

}  // namespace

void DayStandard(EngineContext& ctx, int d, bool reportFlag, int reportCode) {
  TMonthRec& m = ctx.month;
  const Agreement& a = ctx.agreement;
  Tsug_yom& day = m.days.at(d);

  int total = 0;
  for (int s = 1; s <= 3; ++s) total += day.totzaot.at(s).total;
  day.sach_yom = total;

  // The largest standard among the shifts that were worked (all of them when
  // none was).
  std::array<bool, 4> counts{};
  // Shift 1 counts only with a positive total, while shifts 2 and 3 count with any nonzero total.
  // When none counts, all three do.
  counts[1] = day.totzaot.at(1).total > 0;
  counts[2] = day.totzaot.at(2).total != 0;
  counts[3] = day.totzaot.at(3).total != 0;
  if (!counts[1] && !counts[2] && !counts[3]) counts = {false, true, true, true};
  int standard = 0;
  for (int s = 1; s <= 3; ++s)
    if (counts[s]) standard = std::max(standard, PackedMinutes(day.mishmarot.at(s).standard));

  // The fixed standard is applied here and again below, because the quota, report and entry rules
  // may zero it in between.
  const int fixed = FixedStandardMinutes(m, d);
  if (fixed >= 0) standard = fixed;

  // With the entries-only option, DayQuotaFree is never called, so the Friday and Saturday
  // counters do not advance for this day.
  const bool onlyWithEntries = a.StandardOnlyWithEntries() != 0;
  if (!onlyWithEntries && DayQuotaFree(ctx, d, reportFlag, reportCode)) standard = 0;

  if (reportFlag) {
    if (ctx.ReportPropertiesFromAgreement()) {
      if (Property(ctx, reportCode, 0)) standard = 0;
    } else if (reportCode == rc::kNone || reportCode == rc::kSickness) {
      standard = 0;
    } else if (reportCode == rc::kHalfVacation || reportCode == rc::kHalfSickness) {
      // Integer halving: a standard of 481 becomes 240.
      standard /= 2;
    }
  }

  if (onlyWithEntries) {
    bool entries = false;
    // Hatamot entries 1, 3 and 5 are checked for a nonempty time.
    for (int s : {1, 3, 5}) entries = entries || !day.hatamot.at(s).time.empty();
    if (!entries) standard = 0;
  }

  if (fixed >= 0) standard = fixed;  // the fixed standard wins
  // Outside the worker's employment the standard is 0, even over a fixed standard.
  if (!ctx.Employed(ctx.DateOf(d))) standard = 0;

  day.teken_yom = standard;
  // A deficit is always shown, with a trailing minus sign. A surplus is shown only with
  // ShowSurplus, though it is summed either way. For example, a standard of 510 against 480 worked
  // gives hefresh -30 and adds 30 to deficitSum.
  if (total < standard) {
    day.hefresh_yom = total - standard;
    m.balanceText.at(d) = MinutesToText(standard - total) + "-";
    m.deficitSum += standard - total;
  } else if (total > standard) {
    day.hefresh_yom = total - standard;
    m.surplusSum += total - standard;
    if (a.ShowSurplus() != 0) m.balanceText.at(d) = MinutesToText(total - standard) + "+";
  } else {
    day.hefresh_yom = 0;
  }
}

void SplitTiers(EngineContext& ctx, int d, bool reportFlag, int reportCode, bool& error) {
  TMonthRec& m = ctx.month;
  const Agreement& a = ctx.agreement;
  Tsug_yom& day = m.days.at(d);
  m.dayOvertime.at(d) = 0;

  uint8_t kind = 0;
  // A feast report takes precedence over the Friday and Saturday separation settings.
  if (reportFlag && IsFeastReport(reportCode)) {
    kind = a.SeparateFeast(reportCode);
  } else if (day.yom_bashavua == 6) {
    kind = a.SeparateFriday();
  } else if (day.yom_bashavua == 7) {
    kind = a.SeparateSaturday();
  }
  day.sug_yom_hishuv = kind;

  if (reportFlag && IsHoursReport(reportCode)) {
    // Hours reports: every shift's whole total at the report's level.
    day.sug_yom_hishuv = 1;
    // kHours100 gives level 1, and each code above it is one level higher. Levels 2 and up also
    // fill the day's overtime slot at level - 2.
    const int level = reportCode - rc::kHours100 + 1;
    for (int s = 1; s <= 3; ++s) {
      TShiftResult& r = day.totzaot.at(s);
      r.tiers.fill(0);
      r.tiers.at(level) = r.total;
    }
    if (level >= 2) m.dayOvertimeTiers.at(d).at(level - 2) = ShiftTierSum(day, level);
  } else {
    const bool monthly = ctx.MonthlyMode();
    const bool only100 = (m.options.at(d) & dayopt::kOnly100) != 0;
    for (int s = 1; s <= 3; ++s) {
      const TShiftDef& def = day.mishmarot.at(s);
      TShiftResult& r = day.totzaot.at(s);
      r.tiers.fill(0);
      const int total = r.total;
      if (total < 0 || total > 2880) {
        r.total = 0;
        error = true;
        continue;
      }
      // In monthly mode an ordinary day kind keeps its whole total in tier 1.
      if (monthly && day.sug_yom_hishuv == 0) {
        r.tiers[1] = total;
        continue;
      }
      // Because 5940 exceeds the 2880 maximum, the kOnly100 option always keeps every accepted
      // total in tier 1.
      const int limit = only100 ? 5940 : PackedMinutes(def.limit);
      const int width2 = def.tier2Hours * 60 + def.tier2Minutes;
      const int width3 = def.tier3Hours * 60 + def.tier3Minutes;
      if (limit >= total) {
        r.tiers[1] = total;
        continue;
      }
      // For example, a limit of 480, tier widths of 120 and 60, and a total of 700 give tier 1
      // 480, tier 2 120, tier 3 60 and tier 4 40. Because the comparisons are strict, a remainder
      // equal to a width stays in that tier.
      r.tiers[1] = limit;
      int rest = total - limit;
      if (width2 < rest) {
        r.tiers[2] = width2;
        rest -= width2;
        if (width3 < rest) {
          r.tiers[3] = width3;
          r.tiers[4] = rest - width3;
        } else {
          r.tiers[3] = rest;
        }
      } else {
        r.tiers[2] = rest;
      }
    }
    // Monthly mode leaves the per-day overtime tiers at their filled zeros.
    if (!monthly) {
      for (int t = 2; t <= 4; ++t) m.dayOvertimeTiers.at(d).at(t - 2) = ShiftTierSum(day, t);
    }
  }
  if (error && m.dayError.at(d) == kNoError) m.dayError.at(d) = kFaultyDay;
}

void CountDay(EngineContext& ctx, TCalculatedSummaryTime& s, bool error, int code, int total) {
  bool present = false;
  // A day with hours is present. A report day without hours is present only when faulty; a
  // non-faulty one adds to daysPresent only when property byte 8 is set.
  if (total > 0) {
    ++s.daysWorkedOrReported;
    present = true;
  } else if (code != 0) {
    ++s.daysWorkedOrReported;
    present = error;
    if (!error && CountsAsDayPresent(ctx, code)) ++s.daysPresent;
  }
  if (!present) return;
  ++s.daysPresent;
  // Presence days are plain worked days, or presence reports. A half vacation or half sickness
  // report needs hours to count.
  if ((code == 0 && total > 0) ||
      (ReportCountsAsPresence(ctx, code) && ((code != rc::kHalfVacation && code != rc::kHalfSickness) || total > 0)))
    ++s.presenceDays;
}

void CountReport(EngineContext& ctx, TCalculatedSummaryTime& s, int code, int d) {
  // Codes outside 1 to kReportCodes are ignored. A half report credits half a day to its full
  // code, along with the day's whole sach_yom. For example, a half vacation with 240 minutes adds
  // 0.5 days and 240 minutes to vacation.
  if (code < 1 || code > kReportCodes) return;
  int target = code;
  float days = 1.0f;
  if (code == rc::kHalfVacation) target = rc::kVacation, days = 0.5f;
  else if (code == rc::kHalfSickness) target = rc::kSickness, days = 0.5f;
  s.reportDays.at(target) += days;
  s.reportMinutes.at(target) += ctx.month.days.at(d).sach_yom;
}

void AddPresence(EngineContext& ctx, TCalculatedSummaryTime& s, int code, int minutes) {
  // Only positive minutes count, on plain days or under a presence report code.
  if (minutes > 0 && (code == 0 || ReportCountsAsPresence(ctx, code))) s.presenceMinutes += minutes;
}

void FreeDayQuotaMonth(EngineContext& ctx) {
  TMonthRec& m = ctx.month;
  const Agreement& a = ctx.agreement;
  const int fridayQuota = a.FridayQuota(), saturdayQuota = a.SaturdayQuota();
  const bool fridayOn = fridayQuota != 0 && a.FridayQuotaOn() != 0;
  const bool saturdayOn = saturdayQuota != 0 && a.SaturdayQuotaOn() != 0;
  const int alternate = a.AlternateFridays();
  if (alternate == 0 && !fridayOn && !saturdayOn) return;

  // The allowance is the quota minus the worked days, never below 0.
  int fridayAllowance = fridayOn ? std::max(0, fridayQuota - m.fridaysWorked) : 0;
  // With alternating Fridays and fewer than three worked, the allowance is 3 minus the worked
  // count only when the first Friday was worked and the month has at least five counted Fridays,
  // and 2 minus it otherwise. For example, five Fridays with only the first one worked give 2.
  if (alternate == 1 && m.fridaysWorked < 3) {
    const int c = (m.firstFridayWorked != 1 || m.fridaysInPeriod < 5) ? 2 : 3;
    fridayAllowance = std::max(0, c - m.fridaysWorked);
  }
  int saturdayAllowance = saturdayOn ? std::max(0, saturdayQuota - m.saturdaysWorked) : 0;

  for (int d = 1; d <= ctx.dayCount; ++d) {
    Tsug_yom& day = m.days.at(d);
    if (day.yom_divuah && m.reportCode.at(d) == 8) continue;
    int* allowance = nullptr;
    if (day.yom_bashavua == 6 && (fridayOn || alternate == 1)) allowance = &fridayAllowance;
    else if (day.yom_bashavua == 7 && saturdayOn) allowance = &saturdayAllowance;
    // Unworked Fridays and Saturdays that are not already free use up the allowance in date order;
    // each one after that becomes free.
    if (!allowance || day.sach_yom != 0 || day.yom_hofshi) continue;
    if (*allowance > 0) {
      --*allowance;
      continue;
    }
    // The freed day's balance is taken back out of the month sums before its standard and balance
    // are zeroed.
    if (day.hefresh_yom < 0) m.deficitSum -= -day.hefresh_yom;
    else if (day.hefresh_yom > 0) m.surplusSum -= day.hefresh_yom;
    day.teken_yom = 0;
    day.hefresh_yom = 0;
    m.balanceText.at(d).clear();
    day.yom_hofshi = true;
  }
}

}  // namespace dz
