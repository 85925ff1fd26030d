/*
 * Cuts punch pairs at shift boundaries for one calculation. SplitAtShiftEnd visits each day, gets
 * its kind from SplitKindOfDay and its three windows from SplitWindowsOfDay, then runs SplitPair
 * on pair 1 and then on pair 2. SplitPair locates the entry and the exit through FindWindow. When
 * the pair must be split, it shifts later slots one pair along and writes an exit and an entry at
 * the first window's end, flagging both in a per-day created array.
 */
#include "engine/shift_split.h"

#include "store/report_catalogue.h"

#include <algorithm>

#include "engine/day_shifts.h"

namespace dz {

// An entry at a window's end or an exit at its start is remembered for the first such window and
// returned only if no window takes the time better: with windows 06:00-14:00 and 14:00-22:00, an
// entry at 14:00 gets index 2 with end 22:00.
WindowChoice FindWindow(PackedTime time, bool isEntry, const SplitWindows& windows) {
  const int t = PackedMinutes(time);
  int remembered = 0;
  for (int i = 0; i < 3; ++i) {
    const int start = PackedMinutes(windows[i].start), end = PackedMinutes(windows[i].end);
    if (start == end) continue;  // not set
    const bool atStart = t == start, atEnd = t == end;
    if (atStart || atEnd) {
      if ((isEntry && atStart) || (!isEntry && atEnd)) return {i + 1, windows[i].end};
      if (remembered == 0) remembered = i + 1;
      continue;
    }
    if (WindowHolds(start, end, t)) return {i + 1, windows[i].end};
  }
  if (remembered != 0) return {remembered, windows[remembered - 1].end};
  return {};
}

PackedTime PlusOneMinuteCapped(PackedTime t) {
  int hour = t.hour, minute = t.minute;
  if (minute < 59) {
    ++minute;
  } else {
    ++hour;
    minute = 0;
  }
  // 24:00 is 1440 minutes, so 23:59 becomes 24:00 and 24:00 stays there.
  if (hour * 60 + minute > 1440) return PackedTime{24, 0};
  return PackedTime{uint8_t(hour), uint8_t(minute)};
}

SplitDayKind SplitKindOfDay(const EngineContext& ctx, int d) {
  const TMonthRec& m = ctx.month;
  const auto& h = m.days.at(d).hatamot;
  SplitDayKind kind;
  kind.weekday = WeekdayOf(ctx.DateOf(d));
  for (int s : {1, 3, 5}) {
    if (HoldsReport(h.at(s))) {
      kind.reportFlag = true;
      kind.reportCode = ReportCodeOf(h.at(s).time);
      break;
    }
  }
  kind.override = m.typeOverride.at(d);
  if (kind.override >= 1) ApplyTypeOverride(kind.override, kind.weekday, kind.reportFlag, kind.reportCode);
  return kind;
}

bool SplitWindowsOfDay(const EngineContext& ctx, const SplitDayKind& kind, SplitWindows& out) {
  const Agreement& a = ctx.agreement;
  if (kind.override == 11) {
    const auto w = a.SpecialSplitWindows();
    for (size_t i = 0; i < 3; ++i) out[i] = SplitWindow{w[i].first, w[i].second};
    return true;
  }
  size_t block = 0;
  // Feast reports have consecutive blocks starting from the holiday eve: a code two past
  // kHolidayEve reads kSplitHolidayEve plus two block sizes.
  if (kind.reportFlag && IsFeastReport(kind.reportCode)) {
    block = ag::kSplitHolidayEve + ag::kSplitBlockSize * size_t(kind.reportCode - rc::kHolidayEve);
  } else if (kind.weekday >= 1 && kind.weekday <= 5) {
    if (!IsWorkday(a.WorkWeek(), kind.weekday, kind.override)) return false;
    block = ag::kSplitWorkday;
  } else if (kind.weekday == 6) {
    block = ag::kSplitFriday;
  } else if (kind.weekday == 7) {
    block = ag::kSplitSaturday;
  } else {
    return false;
  }
  const auto w = a.SplitWindows(block);
  for (size_t i = 0; i < 3; ++i) out[i] = SplitWindow{w[i].first, w[i].second};
  return true;
}

namespace {

void SplitPair(EngineContext& ctx, int d, int k, const SplitWindows& windows, std::array<bool, kSlots + 1>& created) {
  TMonthRec& m = ctx.month;
  auto& h = m.days.at(d).hatamot;
  const int en = 2 * k - 1, ex = 2 * k;
  if (h.at(en).kind != 'B' || h.at(ex).kind != 'E') return;
  // A punch without a time has no place in a window.
  if (h.at(en).time.empty() || h.at(ex).time.empty()) return;

  PackedTime entry = PackedOfText(h.at(en).time), exit = PackedOfText(h.at(ex).time);
  // A created punch sits exactly on a window end; reading it a minute later places it past that
  // end.
  if (created.at(en)) entry = PlusOneMinuteCapped(entry);
  if (created.at(ex)) exit = PlusOneMinuteCapped(exit);
  const int e = PackedMinutes(entry), x = PackedMinutes(exit);
  const bool throughMidnight = x < e;

  const WindowChoice i = FindWindow(entry, true, windows);
  const int j = FindWindow(exit, false, windows).index;
  if (i.index == 0 || j == 0) return;
  // A window end earlier than the entry lies after midnight, so the cut is dated the next day.
  const bool pastMidnight = PackedMinutes(i.end) < e;
  const bool nightSplit = (m.options.at(d) & dayopt::kNightSplit) != 0;

  // Example: entry 20:00, exit 02:00 in window 2, entry window ending 22:00: the pair crosses
  // midnight and 22:00 is not before 20:00, so it splits at 22:00.
  const bool split = (i.index != j && !throughMidnight) ||
                     (i.index != j && throughMidnight && (!pastMidnight || nightSplit)) ||
                     (i.index == j && throughMidnight && !pastMidnight);
  if (!split) return;
  // Slots 5 and 6 must be free, since the split pushes later punches one pair along.
  if (!h.at(5).IsEmpty() || !h.at(6).IsEmpty()) return;

  if (k == 1) {
    h.at(6) = h.at(4), created.at(6) = created.at(4);
    h.at(5) = h.at(3), created.at(5) = created.at(3);
    h.at(4) = h.at(2), created.at(4) = created.at(2);
    h.at(2) = TPunchSlot{};
    h.at(3) = TPunchSlot{};
  } else {
    h.at(6) = h.at(4), created.at(6) = created.at(4);
    h.at(4) = TPunchSlot{};
    h.at(5) = TPunchSlot{};
  }
  const std::string time = PackedTimeText(i.end);
  const std::string date = pastMidnight ? ctx.DateOf(d + 1) : ctx.DateOf(d);
  TPunchSlot& newExit = h.at(ex);
  TPunchSlot& newEntry = h.at(ex + 1);
  newExit.kind = 'E';
  newEntry.kind = 'B';
  newExit.time = newEntry.time = time;
  newExit.date = newEntry.date = date;
  created.at(ex) = created.at(ex + 1) = true;
}

}  // namespace

void SplitAtShiftEnd(EngineContext& ctx) {
  if (ctx.agreement.SplitEnabled() == 0) return;
  TMonthRec& m = ctx.month;
  // Only the days whose slots the calculation restores may be split.
  const int days = std::min(ctx.dayCount, 32);
  for (int d = 1; d <= days; ++d) {
    if (m.options.at(d) & dayopt::kNoShiftSplit) continue;
    SplitWindows windows{};
    if (!SplitWindowsOfDay(ctx, SplitKindOfDay(ctx, d), windows)) continue;
    // Created flags start fresh for each day; pair 2 runs after pair 1 so it can split again the
    // part that pair 1 moved into slots 3 and 4.
    std::array<bool, kSlots + 1> created{};
    SplitPair(ctx, d, 1, windows, created);
    SplitPair(ctx, d, 2, windows, created);
  }
}

}  // namespace dz
