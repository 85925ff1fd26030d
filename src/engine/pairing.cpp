/*
 * Puts a month's punch slots in order, then pairs and measures one day at a time. Each day has six
 * slots: odd slots hold entries and even slots hold exits, so slots 1 and 2 form pair 1.
 * MoveReportPunch and then SortDayPairs rearrange the slots of every day before PairDay runs.
 * PairDay checks each pair and stores error codes and report flags, writes the adjusted times into
 * knisa/yetsia and marks pairAdjusted. It then loads the day's shifts and calls MeasurePairs,
 * which measures only the pairs that are marked. HasDayErrors, MarkUncertain and AnyDayError read
 * the dayError codes that PairDay stores.
 */
#include "engine/pairing.h"

#include <algorithm>
#include <utility>

#include "engine/day_shifts.h"
#include "store/time_rules.h"

namespace dz {

std::string ErrorText(int code) {
  switch (code) {
    case kNoError: return "";
    case kMissingEntry: return std::string(kMissingEntryText);
    case kMissingExit: return std::string(kMissingExitText);
    // kFaultyDay and any unknown code both fall here and get the generic error text.
    default: return std::string(kErrorText);
  }
}

bool IsTimeText(std::string_view text) {
  return text != kErrorText && text != kMissingEntryText && text != kMissingExitText;
}

// ---- whole-month ordering ----

void MoveReportPunch(TMonthRec& m, int dayCount) {
  // The clamp keeps every days.at(d) inside the calculated range, whatever count the caller
  // passes.
  dayCount = std::min(dayCount, kMaxCalcDays);
  for (int d = 1; d <= dayCount; ++d) {
    auto& h = m.days.at(d).hatamot;
    bool found = false;
    for (int s = 1; s <= 6 && !found; ++s) found = HoldsReport(h.at(s));
    if (!found) continue;
    // Only the first report entry moves into slot 1. A report already in slot 1 needs no swap, and
    // the exits are shifted down below.
    if (HoldsReport(h.at(3))) SwapSlots(h.at(3), h.at(1));
    else if (HoldsReport(h.at(5))) SwapSlots(h.at(5), h.at(1));
    if (h.at(2).IsEmpty()) continue;
    // The exit in slot 4 goes to slot 6 first, so that slot 2's exit can move to slot 4. For
    // example, exits in 2 and 4 end up in 4 and 6.
    if (!h.at(4).IsEmpty()) {
      h.at(6) = h.at(4);
      h.at(4) = TPunchSlot{};
    }
    h.at(4) = h.at(2);
    h.at(2) = TPunchSlot{};
  }
}

void MoveReportPunch(EngineContext& ctx) { MoveReportPunch(ctx.month, ctx.dayCount); }

namespace {

// `b` lies earlier in the day than `a`. A slot without a time (empty) is never
// earlier than another and nothing is earlier than it, so it never changes
// places by time.
bool Earlier(const TPunchSlot& b, const TPunchSlot& a) {
  if (b.IsEmpty() || a.IsEmpty() || b.time.empty() || a.time.empty()) return false;
  return MinutesBetween(First5(a.time), First5(b.time)) < 0;
}

}  // namespace

void SortDayPairs(TMonthRec& m, int dayCount) {
  dayCount = std::min(dayCount, kMaxCalcDays);
  for (int d = 1; d <= dayCount; ++d) {
    auto& h = m.days.at(d).hatamot;
    bool pinned = false;
    // A single pinned slot (digit not '0') keeps the whole day in its loaded order.
    for (int s = 1; s <= 6; ++s) pinned = pinned || h.at(s).digit != '0';
    if (pinned || h.at(6).prevDay != 0) continue;

    // These three compare-swaps sort entries 1, 3 and 5. For example, 10:00, 08:00, 09:00 becomes
    // 08:00, 10:00, 09:00 and then 08:00, 09:00, 10:00. When a report entry is present, slot 1 is
    // left in place.
    bool report = HoldsReport(h.at(1)) || HoldsReport(h.at(3)) || HoldsReport(h.at(5));
    if (!report && Earlier(h.at(3), h.at(1))) SwapSlots(h.at(1), h.at(3));
    if (Earlier(h.at(5), h.at(3))) SwapSlots(h.at(3), h.at(5));
    if (!report && Earlier(h.at(3), h.at(1))) SwapSlots(h.at(1), h.at(3));

    // Exits: an exit without a date goes after one with a date; exits of the
    // same date go in time order; exits of different dates stay.
    auto order = [&h](int a, int b) {
      TPunchSlot& x = h.at(a);
      TPunchSlot& y = h.at(b);
      if ((x.date.empty() && !y.date.empty()) || (x.date == y.date && Earlier(y, x))) SwapSlots(x, y);
    };
    bool noReport13 = !HoldsReport(h.at(1)) && !HoldsReport(h.at(3));
    if (noReport13) order(2, 4);
    if (!HoldsReport(h.at(3))) order(4, 6);
    if (noReport13) order(2, 4);
  }
}

void SortDayPairs(EngineContext& ctx) { SortDayPairs(ctx.month, ctx.dayCount); }

// ---- one day ----

PairOutcome PairDay(EngineContext& ctx, int d, int weekday, bool workday) {
  TMonthRec& m = ctx.month;
  Tsug_yom& day = m.days.at(d);
  auto& h = day.hatamot;
  // The day's type override and option bits come from the status record.
  const int override = m.typeOverride.at(d);
  const uint8_t options = m.options.at(d);
  // Clearing the marks here means MeasurePairs sees only the pairs set by this call.
  ctx.pairAdjusted.at(d) = {};

  PairOutcome out;
  int wd = weekday;
  bool flag = false;
  int code = 0;
  bool madeReport = false;

  for (int k = 1; k <= 3; ++k) {
    const TPunchSlot& en = h.at(2 * k - 1);
    const TPunchSlot& ex = h.at(2 * k);
    if (en.IsEmpty() && ex.IsEmpty()) continue;

    if (en.IsEmpty() != ex.IsEmpty()) {
      bool reportText = !en.IsEmpty() && en.IsReport();
      // Either a report text or a type override turns a half pair into a report day instead of an
      // error. Pairing then moves on to the next pair.
      if (reportText || override != 0) {
        day.yom_divuah = day.yom_divuah_mekori = true;
        flag = true;
        madeReport = true;
        if (reportText) {
          code = ReportCodeOf(en.time);
          m.reportCode.at(d) = m.reportCodeSaved.at(d) = code;
        } else {
          code = m.reportCode.at(d);
        }
        if (override >= 1) {
          ApplyTypeOverride(override, wd, flag, code);
          day.yom_divuah = flag;
          m.reportCode.at(d) = code;
        }
        continue;
      }
      out.error = true;
      // An entry without an exit records a missing exit and keeps checking later pairs. An exit
      // without an entry records a missing entry and stops the day, so later pairs stay
      // unadjusted.
      if (!en.IsEmpty() && en.kind == 'B') {
        m.dayError.at(d) = kMissingExit;
        continue;
      }
      m.dayError.at(d) = kMissingEntry;
      break;
    }

    if (en.kind != 'B' || ex.kind != 'E') {
      out.error = true;
      break;
    }

    // The day's options can switch the entry and exit rules off.
    const bool rules = (options & dayopt::kNoHoursCorrection) == 0;
    AdjustedEntry entry = AdjustEntryTime(ctx.agreement, First5(en.time), day.yom_bashavua, rules);
    std::string exitTime =
        rules ? AdjustExitTime(ctx.agreement, First5(ex.time), day.yom_bashavua) : std::string(First5(ex.time));

    if (InEarlyEntryWindow(ctx.agreement, entry.time, day.yom_bashavua)) m.earlyEntry.at(d) = 1;
    if (InLatenessWindow(ctx.agreement, entry.time, day.yom_bashavua)) m.late.at(d) = 1;

    // An entry that the rules moved back to the evening before belongs to the
    // previous day's record.
    int target = d;
    std::string entryDate = en.date;
    // On day 1 there is no earlier record, so the entry stays on day 1. Otherwise only the entry
    // moves to day d-1, in the same pair k, and the exit stays on day d.
    if (entry.prevDay && d > 1) {
      target = d - 1;
      entryDate = AddDays(en.date, -1);
      if (entryDate.empty()) entryDate = ctx.DateOf(d - 1);
    }
    m.days.at(target).knisa.at(k) = PackedOfText(entry.time);
    m.days.at(target).taarich_knisa.at(k) = entryDate;
    day.yetsia.at(k) = PackedOfText(exitTime);
    day.taarich_yetsia.at(k) = ex.date;
    ctx.pairAdjusted.at(d).at(k) = true;
  }

  // The override is applied here only when no half pair has already applied it.
  if (override >= 1 && !madeReport) {
    ApplyTypeOverride(override, wd, flag, code);
    day.yom_divuah = flag;
    m.reportCode.at(d) = code;
  }

  // The shifts must be loaded first, because MeasurePairs reads their windows.
  LoadDayShifts(ctx, d, flag, code, workday, wd);
  MeasurePairs(ctx, d);

  out.reportFlag = flag;
  out.reportCode = code;
  out.weekday = wd;
  return out;
}

void MeasurePairs(EngineContext& ctx, int d) {
  TMonthRec& m = ctx.month;
  Tsug_yom& day = m.days.at(d);
  const auto& h = day.hatamot;
  const bool ignore = ctx.IgnoreErrors();
  const uint8_t options = m.options.at(d);

  for (int k = 1; k <= 3; ++k) {
    const TPunchSlot& en = h.at(2 * k - 1);
    const TPunchSlot& ex = h.at(2 * k);

    if (en.IsEmpty() != ex.IsEmpty()) {
      // A half pair is counted only when errors are ignored. In that case it sets shift 1's total
      // to the fixed minutes rather than adding to it.
      if (!ignore) continue;
      bool punch = (!en.IsEmpty() && en.kind == 'B') || (!ex.IsEmpty() && ex.kind == 'E');
      bool report = !en.IsEmpty() && en.IsReport();
      if (punch && !report) day.totzaot.at(1).total = ctx.FixedMissingPunchMinutes();
      continue;
    }
    if (en.IsEmpty() || en.kind != 'B' || ex.kind != 'E') continue;
    // A pair the pairing did not reach (the day stopped at an earlier error)
    // has no adjusted times to measure.
    if (!ctx.pairAdjusted.at(d).at(k)) continue;

    const int entry = PackedMinutes(day.knisa.at(k));
    const int exit = PackedMinutes(day.yetsia.at(k));
    const std::string& entryDate = day.taarich_knisa.at(k);
    const std::string& exitDate = day.taarich_yetsia.at(k);
    // For example, an entry at 22:00 (1320) and an exit at 06:00 on the next date (360) give 360 -
    // 1320 = -960. The wrap turns this into 120 + 360 = 480. With kOver24 set, the wrap applies
    // even when the difference is not negative.
    const bool crosses = ctx.AfterMidnight() && !entryDate.empty() && !exitDate.empty() &&
                         exitDate == AddDays(entryDate, 1);
    int duration = exit - entry;
    if (crosses) {
      if (options & dayopt::kOver24) duration = (1440 - entry) + exit;
      else if (duration < 0) duration = (1440 - entry) + exit;
    }

    // The first shift whose window holds the entry; shift 1 when none does.
    // A shift without a window holds nothing.
    int shift = 1;
    // Shifts are tried in order 1..3, so when windows overlap the lower shift wins.
    for (int s = 1; s <= 3; ++s) {
      const TShiftDef& def = day.mishmarot.at(s);
      if (def.defined && WindowHolds(PackedMinutes(def.start), PackedMinutes(def.end), entry)) {
        shift = s;
        break;
      }
    }
    TShiftResult& r = day.totzaot.at(shift);
    // firstEntry is overwritten by each later pair that falls in the same shift, while the total
    // keeps adding.
    r.firstEntry = day.knisa.at(k);
    r.total += duration;
  }
}

// ---- month error state ----

bool HasDayErrors(const TMonthRec& m, bool ignoreErrors, std::string_view today) {
  if (ignoreErrors) return false;
  for (int d = 1; d <= 31; ++d) {
    int code = m.dayError.at(d);
    if (code == kNoError) continue;
    // A missing exit dated today is not an error, since that shift may still be open.
    if (code == kMissingExit && !today.empty() && m.dayDate.at(d) == today) continue;
    return true;
  }
  return false;
}

bool HasDayErrors(const EngineContext& ctx) { return HasDayErrors(ctx.month, ctx.IgnoreErrors(), ctx.today); }

std::string MarkUncertain(std::string_view text, bool uncertain) {
  std::string out(text);
  // A text that already holds a "?" is returned unchanged, so it never gets a second one.
  if (out.find('?') != std::string::npos) return out;
  if (uncertain) out += "?";
  return out;
}

std::string MarkUncertain(const EngineContext& ctx, std::string_view text) {
  return MarkUncertain(text, HasDayErrors(ctx));
}

bool AnyDayError(const TMonthRec& m) {
  for (int d = 1; d <= 31; ++d)
    if (m.dayError.at(d) != kNoError) return true;
  return false;
}

}  // namespace dz
