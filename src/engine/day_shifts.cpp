/*
 * Fills a day's three shift definitions and break rules from the agreement, and saves and restores
 * the working agreement's main record around a worker's personal overlay. LoadDayShifts picks a
 * day kind from the type override, the report and the weekday. Most kinds go through LoadRowKept,
 * which caches each kind's rows, with and without breaks, in the context and drops the whole cache
 * when the agreement's four byte records differ from the copy taken at filling. Non-workdays among
 * weekdays 1 to 5 are built directly from the part-time settings. SaveAgreement must precede
 * ApplyPersonalSettings for RestoreAgreement to undo it.
 */
#include "engine/day_shifts.h"

#include "store/bytes.h"
#include "store/report_catalogue.h"

namespace dz {

bool IsWorkday(uint8_t workWeekMask, int weekday, int typeOverride) {
  // Weekday 1 tests mask bit 0x10 and weekday 5 tests bit 0x01. For example, weekday 2 tests 0x08.
  // Override 11, Fridays and Saturdays are always workdays, and weekdays outside 1 to 7 never are.
  if (typeOverride == 11) return true;
  if (weekday == 6 || weekday == 7) return true;
  if (weekday >= 1 && weekday <= 5) return (workWeekMask & (1u << (5 - weekday))) != 0;
  return false;
}

PackedTime PlusOneMinute(PackedTime t) {
  if (t.hour == 23 && t.minute == 59) return PackedTime{0, 0};
  if (t.minute == 59) return PackedTime{uint8_t(t.hour + 1), 0};
  return PackedTime{t.hour, uint8_t(t.minute + 1)};
}

PackedTime MinusOneMinute(PackedTime t) {
  if (t.hour == 0 && t.minute == 0) return PackedTime{23, 59};
  if (t.minute == 0) return PackedTime{uint8_t(t.hour - 1), 59};
  return PackedTime{t.hour, uint8_t(t.minute - 1)};
}

void ResetDayShifts(Tsug_yom& day) {
  day.mishmarot.fill(TShiftDef{});
  day.hafsakot.fill(TBreakRule{});
}

namespace {

struct Pct {
  float p2 = 0, p3 = 0, p4 = 0;
};

Pct GeneralPct(const Agreement& a) { return {a.Pct2(), a.Pct3(), a.Pct4()}; }
Pct BlockPct(const TierBlock& t) { return {t.pct2, t.pct3, t.pct4}; }

void SetWindow(TShiftDef& s, PackedTime start, PackedTime end) {
  s.start = start;
  s.end = end;
  // A window whose start equals its end marks the shift as undefined.
  s.defined = !(start == end);
}

void SetShift(TShiftDef& s, PackedTime start, PackedTime end, const TierBlock& t, Pct pct, PackedTime standard) {
  SetWindow(s, start, end);
  s.limit = t.limit;
  s.tier2Hours = t.tier2Hours, s.tier2Minutes = t.tier2Minutes;
  s.tier3Hours = t.tier3Hours, s.tier3Minutes = t.tier3Minutes;
  s.furtherHours = t.furtherHours, s.furtherMinutes = t.furtherMinutes;
  s.pct2 = pct.p2, s.pct3 = pct.p3, s.pct4 = pct.p4;
  s.standard = standard;
}

void SetBreak(TBreakRule& r, const BreakBlock& b) {
  r.enabled = b.enabled;
  r.pairs = b.pairs;
}

// The shifts and breaks of a day kind whose fields the agreement lays out as
// one row.
void LoadRow(const Agreement& a, DayKind kind, Tsug_yom& day, bool breaks) {
  const DayKindLayout& row = LayoutOf(kind);
  const Pct general = GeneralPct(a);
  const TierBlock firstTier = a.TierAt(row.shifts[0].tier, row.shifts[0].tierForm);
  for (size_t i = 0; i < 3; ++i) {
    const ShiftLayout& f = row.shifts[i];
    const PackedTime from = a.TimeAt(f.window), to = a.TimeAt({f.window.rec, f.window.off + 2});
    const TierBlock tier = a.TierAt(f.tier, f.tierForm);
    // Each shift's tier percentages come either from shift 1's tier block or from the agreement's
    // general percentages.
    const Pct pct = f.pct == PctFrom::FirstShiftTier ? BlockPct(firstTier) : general;
    // A RestOf shift covers the complement of the read window: 08:00 to 16:59 becomes 17:00 to
    // 07:59.
    if (f.form == WindowForm::RestOf)
      SetShift(day.mishmarot.at(i + 1), PlusOneMinute(to), MinusOneMinute(from), tier, pct, a.TimeAt(f.standard));
    else
      SetShift(day.mishmarot.at(i + 1), from, to, tier, pct, a.TimeAt(f.standard));
  }
  // Without breaks, the day's break rules are left as they were.
  if (!breaks) return;
  for (size_t i = 0; i < 3; ++i) SetBreak(day.hafsakot.at(i + 1), a.BreakAt(row.breaks[i]));
}

// Reports that keep the day's breaks: the hours reports, guard duty and the
// shift reports.
bool KeepsDayBreaks(int reportCode) {
  return IsHoursReport(reportCode) || reportCode == rc::kGuardDuty || IsShiftReport(reportCode);
}

bool InPartTimeMask(uint8_t mask, int weekday) {
  // Bit 0x80 marks the mask as active; the weekday bits follow IsWorkday.
  return weekday >= 1 && weekday <= 5 && (mask & 0x80) != 0 && (mask & (1u << (5 - weekday))) != 0;
}

bool SameBytes(const Agreement& a, const Agreement& b) {
  return a.M.bytes == b.M.bytes && a.D.bytes == b.D.bytes && a.S.bytes == b.S.bytes && a.X.bytes == b.X.bytes;
}

// LoadRow, with what it read before for the same day kind while the working
// copy of the agreement has not changed since.
void LoadRowKept(EngineContext& ctx, DayKind kind, Tsug_yom& day, bool breaks) {
  const Agreement& a = ctx.agreement;
  // Any byte change in the four records invalidates every cached row and refreshes the copy used
  // for comparison.
  if (!ctx.rowsFrom || !SameBytes(*ctx.rowsFrom, a)) {
    if (ctx.rowsFrom) *ctx.rowsFrom = a;
    else ctx.rowsFrom = std::make_unique<Agreement>(a);
    for (EngineContext::ShiftRow& row : ctx.shiftRows) row.valid = false;
  }
  // Each day kind has two slots, one for loading without breaks and one with them.
  const size_t at = size_t(kind) * 2 + (breaks ? 1 : 0);
  EngineContext::ShiftRow& row = ctx.shiftRows.at(at);
  if (!row.valid) {
    LoadRow(a, kind, day, breaks);
    for (size_t i = 0; i < 3; ++i) {
      row.shifts[i] = day.mishmarot.at(i + 1);
      row.breaks[i] = day.hafsakot.at(i + 1);
    }
    row.valid = true;
    return;
  }
  // On a cache hit, the cached breaks are copied only when breaks were asked for.
  for (size_t i = 0; i < 3; ++i) {
    day.mishmarot.at(i + 1) = row.shifts[i];
    if (breaks) day.hafsakot.at(i + 1) = row.breaks[i];
  }
}

}  // namespace

void LoadDayShifts(EngineContext& ctx, int d, bool reportFlag, int reportCode, bool workday, int weekday) {
  Agreement& a = ctx.agreement;
  Tsug_yom& day = ctx.month.days.at(d);

  // Type override 11 loads the Special row with breaks, whatever the report.
  if (ctx.month.typeOverride.at(d) == 11) {
    LoadRowKept(ctx, DayKind::Special, day, true);
    return;
  }

  // A day of absence gets no break, unless it is a vacation, an hours report,
  // guard duty or a shift report.
  const bool vacationLike = (reportFlag && reportCode == rc::kVacation) || reportCode == rc::kHalfVacation;
  // Days without a report always keep breaks; a half vacation keeps them even without the report
  // flag.
  const bool breaks = !reportFlag || vacationLike || KeepsDayBreaks(reportCode);

  if (reportFlag && reportCode == rc::kHolidayEve) {
    LoadRowKept(ctx, DayKind::HolidayEve, day, breaks);
  } else if (reportFlag && reportCode == rc::kHoliday) {
    LoadRowKept(ctx, DayKind::Holiday, day, breaks);
  } else if (reportFlag && reportCode == rc::kCholHamoed) {
    LoadRowKept(ctx, DayKind::CholHamoed, day, breaks);
  } else if (weekday >= 1 && weekday <= 5 && workday) {
    LoadRowKept(ctx, DayKind::Workday, day, breaks);
  } else if (weekday >= 1 && weekday <= 5) {
    // A part-time mask that is not in force is cleared in the working copy,
    // so it never matches, neither for the limit nor for the standard.
    a.ClearPartTimeMasksNotInForce();
    const bool in1 = InPartTimeMask(a.PartTimeMask1(), weekday);
    const bool in2 = InPartTimeMask(a.PartTimeMask2(), weekday);
    TierBlock t = a.MainTier();
    // Mask 1 takes precedence over mask 2. Mask 1 without its own limit still takes the main tier
    // limit, yet its part-time hours remain the standard.
    if (in1) t.limit = a.PartTimeOwnLimit1() ? a.PartTimeHours1() : a.MainTierLimit();
    else if (in2 && a.PartTimeOwnLimit2()) t.limit = a.PartTimeHours2();
    else t.limit = a.MainTierLimit();
    PackedTime standard = in1   ? a.PartTimeHours1()
                          : in2 ? a.PartTimeHours2()
                                : a.WorkdayStandard();
    // Only shift 1 is set, spanning the whole day; shifts 2 and 3 keep whatever they held.
    SetShift(day.mishmarot.at(1), PackedTime{0, 0}, PackedTime{24, 0}, t, GeneralPct(a), standard);
    if (breaks) {
      SetBreak(day.hafsakot.at(1), a.NonWorkdayBreak());
      SetBreak(day.hafsakot.at(2), BreakBlock{});
      SetBreak(day.hafsakot.at(3), BreakBlock{});
    }
  } else if (weekday == 6) {
    LoadRowKept(ctx, DayKind::Friday, day, breaks);
  } else if (weekday == 7) {
    LoadRowKept(ctx, DayKind::Saturday, day, breaks);
  }
  // no weekday: nothing is loaded
}

// ---- the personal overlay ----

void SaveAgreement(EngineContext& ctx) {
  // Only the main record M is saved, so RestoreAgreement undoes the overlay only in that record.
  ctx.savedMain = ctx.agreement.M.bytes;
  ctx.agreementSaved = true;
}

void RestoreAgreement(EngineContext& ctx) {
  // A restore without a preceding save changes nothing, and each save is restored at most once.
  if (!ctx.agreementSaved) return;
  ctx.agreement.M.bytes = ctx.savedMain;
  ctx.agreementSaved = false;
}

void ApplyPersonalSettings(EngineContext& ctx) {
  // Worker numbers outside 1 to kMaxWorkers leave the agreement without an overlay.
  if (ctx.worker < 1 || ctx.worker > kMaxWorkers) return;
  OverlayPersonalRecord(ctx.settings, ctx.worker, ctx.agreement);
}

}  // namespace dz
