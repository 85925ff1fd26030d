#include "engine/day_shifts.h"

#include "store/bytes.h"

namespace dz {

bool IsWorkday(uint8_t workWeekMask, int weekday, int typeOverride) {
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

Pct GeneralPct(const Agreement& a) { return {a.M.F32(ag::kPct2), a.M.F32(ag::kPct3), a.M.F32(ag::kPct4)}; }
Pct BlockPct(const TierBlock& t) { return {t.pct2, t.pct3, t.pct4}; }

void SetWindow(TShiftDef& s, PackedTime start, PackedTime end) {
  s.start = start;
  s.end = end;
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

// The third shift of a row whose window is the rest of the day around shift 1.
void SetRestShift(TShiftDef& s3, const TShiftDef& s1, const TierBlock& t, Pct pct, PackedTime standard) {
  SetShift(s3, PlusOneMinute(s1.end), MinusOneMinute(s1.start), t, pct, standard);
}

// The day-record tier blocks of the Friday and Saturday third shifts, whose
// limit follows the three widths.
TierBlock WidthsThenLimit(const Agreement& a, size_t off) {
  TierBlock t;
  t.tier2Hours = a.D.U16(off), t.tier2Minutes = a.D.U8(off + 2);
  t.tier3Hours = a.D.U16(off + 3), t.tier3Minutes = a.D.U8(off + 5);
  t.furtherHours = a.D.U16(off + 6), t.furtherMinutes = a.D.U8(off + 8);
  t.limit = a.D.Time(off + 9);
  return t;
}

TierBlock XTier11(const Agreement& a, size_t off) { return a.X.Tier11(Agreement::kSpecialDayBase + off); }
BreakBlock XBreak(const Agreement& a, size_t off, BreakOrder order) {
  return a.X.Break(Agreement::kSpecialDayBase + off, order);
}

void SetBreak(TBreakRule& r, const BreakBlock& b) {
  r.enabled = b.enabled;
  r.pairs = b.pairs;
}

constexpr BreakOrder kTM = BreakOrder::ThresholdMinutes;
constexpr BreakOrder kMT = BreakOrder::MinutesThreshold;

bool InPartTimeMask(uint8_t mask, int weekday) {
  return weekday >= 1 && weekday <= 5 && (mask & 0x80) != 0 && (mask & (1u << (5 - weekday))) != 0;
}

}  // namespace

void LoadDayShifts(EngineContext& ctx, int d, bool reportFlag, int reportCode, bool workday, int weekday) {
  Agreement& a = ctx.agreement;
  Tsug_yom& day = ctx.month.days.at(d);
  auto& sh = day.mishmarot;
  auto& br = day.hafsakot;
  const Pct general = GeneralPct(a);

  if (ctx.month.typeOverride.at(d) == 11) {
    SetShift(sh.at(1), a.XTime(0), a.XTime(2), XTier11(a, 10), general, a.XTime(8));
    SetShift(sh.at(2), a.XTime(46), a.XTime(48), XTier11(a, 56), general, a.XTime(54));
    SetShift(sh.at(3), PlusOneMinute(a.XTime(94)), MinusOneMinute(a.XTime(92)), XTier11(a, 102), general,
             a.XTime(100));
    SetBreak(br.at(1), XBreak(a, 21, kMT));
    SetBreak(br.at(2), XBreak(a, 67, kTM));
    SetBreak(br.at(3), XBreak(a, 113, kMT));
    return;
  }

  // A day of absence gets no break, unless it is a vacation, an hours report,
  // guard duty or a shift report.
  const bool vacationLike = (reportFlag && reportCode == 3) || reportCode == 2;
  bool breaks = !reportFlag || vacationLike;
  switch (reportCode) {
    case 33: case 34: case 35: case 36: case 39: case 41: case 42: case 43: breaks = true; break;
    default: break;
  }
  BreakBlock b1, b2, b3;  // disabled unless a row fills them

  if (reportFlag && reportCode == 7) {
    TierBlock t1 = a.M.Tier23(ag::kHolidayEveTier);
    SetShift(sh.at(1), a.D.Time(239), a.D.Time(241), t1, BlockPct(t1), a.S.Time(217));
    SetShift(sh.at(2), a.S.Time(365), a.S.Time(367), a.S.Tier11(369), general, a.S.Time(219));
    SetRestShift(sh.at(3), sh.at(1), a.D.Tier11(243), general, a.S.Time(221));
    b1 = a.D.Break(123, kMT), b2 = a.S.Break(380, kTM), b3 = a.S.Break(113, kMT);
  } else if (reportFlag && reportCode == 8) {
    TierBlock t1 = a.M.Tier23(ag::kHolidayTier);
    SetShift(sh.at(1), a.D.Time(267), a.D.Time(269), t1, BlockPct(t1), a.S.Time(223));
    SetShift(sh.at(2), a.S.Time(15), a.S.Time(17), a.S.Tier11(19), BlockPct(t1), a.S.Time(225));
    SetShift(sh.at(3), a.S.Time(34), a.S.Time(36), a.D.Tier11(271), general, a.S.Time(227));
    b1 = a.D.Break(148, kMT), b2 = a.S.Break(405, kTM), b3 = a.S.Break(138, kMT);
  } else if (reportFlag && reportCode == 9) {
    SetShift(sh.at(1), a.D.Time(284), a.D.Time(286), a.D.Tier11(288), general, a.S.Time(229));
    SetShift(sh.at(2), a.S.Time(430), a.S.Time(432), a.S.Tier11(434), general, a.S.Time(231));
    SetRestShift(sh.at(3), sh.at(1), a.D.Tier11(299), general, a.S.Time(233));
    b1 = a.D.Break(173, kMT), b2 = a.S.Break(445, kTM), b3 = a.S.Break(163, kMT);
  } else if (weekday >= 1 && weekday <= 5 && workday) {
    TierBlock t1 = a.D.Tier23(1);
    SetShift(sh.at(1), a.D.Time(24), a.D.Time(26), t1, BlockPct(t1), a.S.Time(ag::kWorkdayStandard));
    SetShift(sh.at(2), a.S.Time(235), a.S.Time(237), a.S.Tier11(239), general, a.S.Time(201));
    SetRestShift(sh.at(3), sh.at(1), a.D.Tier11(198), BlockPct(t1), a.S.Time(203));
    b1 = a.S.Break(275, kTM), b2 = a.S.Break(250, kTM), b3 = a.S.Break(38, kMT);
  } else if (weekday >= 1 && weekday <= 5) {
    // A part-time mask that is not in force is cleared in the working copy,
    // so it never matches, neither for the limit nor for the standard.
    for (size_t off : {ag::kPartTimeMask1, ag::kPartTimeMask2})
      if ((a.D.U8(off) & 0x80) == 0) WriteU8(a.D.span(), off, 0);
    const bool in1 = InPartTimeMask(a.D.U8(ag::kPartTimeMask1), weekday);
    const bool in2 = InPartTimeMask(a.D.U8(ag::kPartTimeMask2), weekday);
    TierBlock t = a.M.Tier23(ag::kMainTier);
    if (in1) t.limit = a.D.U8(ag::kPartTimeOwnLimit1) ? a.S.Time(ag::kPartTimeHours1) : a.M.Time(ag::kMainTier);
    else if (in2 && a.D.U8(ag::kPartTimeOwnLimit2)) t.limit = a.S.Time(ag::kPartTimeHours2);
    else t.limit = a.M.Time(ag::kMainTier);
    PackedTime standard = in1   ? a.S.Time(ag::kPartTimeHours1)
                          : in2 ? a.S.Time(ag::kPartTimeHours2)
                                : a.S.Time(ag::kWorkdayStandard);
    SetShift(sh.at(1), PackedTime{0, 0}, PackedTime{24, 0}, t, general, standard);
    b1.enabled = a.M.U8(ag::kNonWorkBreakEnabled) != 0;
    b1.pairs[0] = {a.M.F32(ag::kNonWorkBreakThreshold), a.M.F32(ag::kNonWorkBreakMinutes)};
    b1.pairs[1] = {a.D.F32(61), a.D.F32(57)};
    b1.pairs[2] = {a.D.F32(69), a.D.F32(65)};
  } else if (weekday == 6) {
    TierBlock t1 = a.M.Tier23(ag::kFridayTier);
    SetShift(sh.at(1), a.D.Time(33), a.D.Time(35), t1, general, a.S.Time(205));
    TierBlock t2 = a.S.Tier11(304);
    t2.furtherHours = a.S.U16(247), t2.furtherMinutes = a.S.U8(249);
    SetShift(sh.at(2), a.S.Time(300), a.S.Time(302), t2, general, a.S.Time(207));
    SetRestShift(sh.at(3), sh.at(1), WidthsThenLimit(a, 209), general, a.S.Time(209));
    b1 = a.D.Break(73, kMT), b2 = a.S.Break(315, kTM), b3 = a.S.Break(63, kMT);
  } else if (weekday == 7) {
    TierBlock t1 = a.M.Tier23(ag::kSaturdayTier);
    SetShift(sh.at(1), a.D.Time(42), a.D.Time(44), t1, BlockPct(t1), a.S.Time(211));
    SetShift(sh.at(2), a.S.Time(0), a.S.Time(2), a.S.Tier11(4), general, a.S.Time(213));
    SetShift(sh.at(3), a.S.Time(30), a.S.Time(32), WidthsThenLimit(a, 227), BlockPct(t1), a.S.Time(215));
    b1 = a.D.Break(98, kMT), b2 = a.S.Break(340, kTM), b3 = a.S.Break(88, kMT);
  } else {
    return;  // no weekday: nothing is loaded
  }

  if (breaks) {
    SetBreak(br.at(1), b1);
    SetBreak(br.at(2), b2);
    SetBreak(br.at(3), b3);
  }
}

// ---- the personal overlay ----

void SaveAgreement(EngineContext& ctx) {
  ctx.savedMain = ctx.agreement.M.bytes;
  ctx.agreementSaved = true;
}

void RestoreAgreement(EngineContext& ctx) {
  if (!ctx.agreementSaved) return;
  ctx.agreement.M.bytes = ctx.savedMain;
  ctx.agreementSaved = false;
}

void ApplyPersonalSettings(EngineContext& ctx) {
  if (ctx.worker < 1 || ctx.worker > kMaxWorkers) return;
  std::span<const uint8_t> p = ctx.settings.PersonalRecord(ctx.worker);
  std::span<const uint8_t> w = ctx.settings.WeekdayMaskRecord(ctx.worker);
  std::span<uint8_t> m = ctx.agreement.M.span();
  // Personal bytes from..to over main-record bytes from `dst` on.
  auto copy = [&](size_t from, size_t to, size_t dst) {
    for (size_t i = from; i <= to; ++i) WriteU8(m, dst + (i - from), ReadU8(p, i));
  };

  if (ReadU8(p, 0) != 0) {
    WriteU8(m, 64, ReadU8(p, 0));  // time rules switch
    copy(1, 8, 55);                // early-entry and lateness windows
    copy(9, 38, 65);               // entry windows 1..3, exit windows 1..2
    copy(39, 44, 221);             // entry window 1 mode and tolerances, entry window 2 mode
    WriteU8(m, 231, ReadU8(p, 49));
    WriteU8(m, 236, ReadU8(p, 54));
    copy(55, 63, 237);
    for (size_t i = 227; i <= 230; ++i) WriteU8(m, i, 0);
    for (size_t i = 232; i <= 235; ++i) WriteU8(m, i, 0);
    for (size_t i = 6; i <= 11; ++i) WriteU8(m, 102 + (i - 6), ReadU8(w, i));  // exit window 3
    for (size_t i = 0; i <= 4; ++i) WriteU8(m, 292 + i, ReadU8(w, i));
    WriteU8(m, 297, ReadU8(w, 5));
    WriteU8(m, 299, ReadU8(w, 12));
  }
  if (ReadU8(p, 64) != 0) {
    copy(64, 70, 246);  // hours-correction table
    copy(71, 88, 253);
  }
  bool windows = false;
  for (size_t i = 1; i <= 8; ++i) windows = windows || ReadU8(p, i) != 0;
  if (windows) copy(1, 8, 55);
}

}  // namespace dz
