/*
 * Reads agreement fields from the records M, D, S and X. These cover report property slices, the
 * time, tier and break fields named by a per-day-kind layout table, tier percentages, correction
 * and split windows, and a range check of stored floats. An AgField pairs an AgRecord kind with an
 * offset, and each accessor switches on that kind. SpecialDay offsets are relative and are added
 * to kSpecialDayBase within X. LayoutOf gives the fields of one DayKind, so AgreementFieldProblems
 * checks the same fields the accessors read.
 */
#include "store/agreement.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace dz {

std::span<const uint8_t> Agreement::ReportProperties(int code) const {
  // Codes 1..81 map to 27-byte records in three runs: 1..50 from offset 0, 51..70 from 1489 and
  // 71..81 from 2195. Any other code is read as 1. Code 3 gives offset 54, and code 52 gives 1516.
  constexpr size_t kRecord = 27;
  if (code < 1 || code > 81) code = 1;
  size_t off = 0;
  if (code <= 50) off = kRecord * size_t(code - 1);
  else if (code <= 70) off = 1489 + kRecord * size_t(code - 51);
  else off = 2195 + kRecord * size_t(code - 71);
  // The slice is checked against X's size before subspan takes it.
  CheckRange(X.bytes.size(), off, kRecord);
  return X.view().subspan(off, kRecord);
}

namespace {

// Shorthands that pair a record kind with an offset, keeping the tables below readable.
constexpr AgField Main(size_t off) { return {AgRecord::Main, off}; }
constexpr AgField Day(size_t off) { return {AgRecord::Day, off}; }
constexpr AgField Shift(size_t off) { return {AgRecord::Shift, off}; }
constexpr AgField Special(size_t off) { return {AgRecord::SpecialDay, off}; }

constexpr WindowForm kFromTo = WindowForm::FromTo, kRestOf = WindowForm::RestOf;
constexpr PctFrom kGeneral = PctFrom::General, kFirstTier = PctFrom::FirstShiftTier;
constexpr BreakOrder kTM = BreakOrder::ThresholdMinutes, kMT = BreakOrder::MinutesThreshold;

using namespace ag;

// Each table holds three shifts, then three break blocks. A shift is given as window form, window
// field, tier field, tier form, percentage source and standard field. A break block is given as
// its field and the order of its threshold and minutes. The special day reads every field from X;
// the other kinds mix Main, Day and Shift fields.
constexpr DayKindLayout kSpecialDayLayout{
    {{{kFromTo, Special(kSpecialShift1), Special(kSpecialTier1), TierForm::Tier11, kGeneral, Special(kSpecialStandard1)},
      {kFromTo, Special(kSpecialShift2), Special(kSpecialTier2), TierForm::Tier11, kGeneral, Special(kSpecialStandard2)},
      {kRestOf, Special(kSpecialShift3Rest), Special(kSpecialTier3), TierForm::Tier11, kGeneral,
       Special(kSpecialStandard3)}}},
    {{{Special(kSpecialBreak1), kMT}, {Special(kSpecialBreak2), kTM}, {Special(kSpecialBreak3), kMT}}}};

constexpr DayKindLayout kHolidayEveLayout{
    {{{kFromTo, Day(kHolidayEveWindow), Main(kHolidayEveTier), TierForm::Tier23, kFirstTier, Shift(kHolidayEveStandard)},
      {kFromTo, Shift(kHolidayEveShift2), Shift(kHolidayEveShift2Tier), TierForm::Tier11, kGeneral,
       Shift(kHolidayEveStandard2)},
      {kRestOf, Day(kHolidayEveWindow), Day(kHolidayEveRestTier), TierForm::Tier11, kGeneral,
       Shift(kHolidayEveStandard3)}}},
    {{{Day(kHolidayEveBreak), kMT}, {Shift(kHolidayEveBreak2), kTM}, {Shift(kHolidayEveBreak3), kMT}}}};

// Holiday, like Saturday, gives the third shift its own FromTo window field. The other kinds use
// RestOf for it.
constexpr DayKindLayout kHolidayLayout{
    {{{kFromTo, Day(kHolidayWindow), Main(kHolidayTier), TierForm::Tier23, kFirstTier, Shift(kHolidayStandard)},
      {kFromTo, Shift(kHolidayShift2), Shift(kHolidayShift2Tier), TierForm::Tier11, kFirstTier,
       Shift(kHolidayStandard2)},
      {kFromTo, Shift(kHolidayShift3), Day(kHolidayShift3Tier), TierForm::Tier11, kGeneral,
       Shift(kHolidayStandard3)}}},
    {{{Day(kHolidayBreak), kMT}, {Shift(kHolidayBreak2), kTM}, {Shift(kHolidayBreak3), kMT}}}};

constexpr DayKindLayout kCholHamoedLayout{
    {{{kFromTo, Day(kCholHamoedWindow), Day(kCholHamoedTier), TierForm::Tier11, kGeneral, Shift(kCholHamoedStandard)},
      {kFromTo, Shift(kCholHamoedShift2), Shift(kCholHamoedShift2Tier), TierForm::Tier11, kGeneral,
       Shift(kCholHamoedStandard2)},
      {kRestOf, Day(kCholHamoedWindow), Day(kCholHamoedRestTier), TierForm::Tier11, kGeneral,
       Shift(kCholHamoedStandard3)}}},
    {{{Day(kCholHamoedBreak), kMT}, {Shift(kCholHamoedBreak2), kTM}, {Shift(kCholHamoedBreak3), kMT}}}};

// The workday takes its first break block from Shift in threshold-minutes order. Every other kind
// takes it from Day, or from X for the special day, in minutes-threshold order.
constexpr DayKindLayout kWorkdayLayout{
    {{{kFromTo, Day(kWorkdayWindow), Day(kWorkdayTier), TierForm::Tier23, kFirstTier, Shift(kWorkdayStandard)},
      {kFromTo, Shift(kWorkdayShift2), Shift(kWorkdayShift2Tier), TierForm::Tier11, kGeneral,
       Shift(kWorkdayStandard2)},
      {kRestOf, Day(kWorkdayWindow), Day(kWorkdayRestTier), TierForm::Tier11, kFirstTier,
       Shift(kWorkdayStandard3)}}},
    {{{Shift(kWorkdayBreak1), kTM}, {Shift(kWorkdayBreak2), kTM}, {Shift(kWorkdayBreak3), kMT}}}};

// Friday is the only kind using Tier11FridayFurther; TierAt then replaces its further hours with a
// Shift field.
constexpr DayKindLayout kFridayLayout{
    {{{kFromTo, Day(kFridayWindow), Main(kFridayTier), TierForm::Tier23, kGeneral, Shift(kFridayStandard)},
      {kFromTo, Shift(kFridayShift2), Shift(kFridayShift2Tier), TierForm::Tier11FridayFurther, kGeneral,
       Shift(kFridayStandard2)},
      {kRestOf, Day(kFridayWindow), Day(kFridayRestTier), TierForm::WidthsThenLimit, kGeneral,
       Shift(kFridayStandard3)}}},
    {{{Day(kFridayBreak), kMT}, {Shift(kFridayBreak2), kTM}, {Shift(kFridayBreak3), kMT}}}};

constexpr DayKindLayout kSaturdayLayout{
    {{{kFromTo, Day(kSaturdayWindow), Main(kSaturdayTier), TierForm::Tier23, kFirstTier, Shift(kSaturdayStandard)},
      {kFromTo, Shift(kSaturdayShift2), Shift(kSaturdayShift2Tier), TierForm::Tier11, kGeneral,
       Shift(kSaturdayStandard2)},
      {kFromTo, Shift(kSaturdayShift3), Day(kSaturdayShift3Tier), TierForm::WidthsThenLimit, kFirstTier,
       Shift(kSaturdayStandard3)}}},
    {{{Day(kSaturdayBreak), kMT}, {Shift(kSaturdayBreak2), kTM}, {Shift(kSaturdayBreak3), kMT}}}};

}  // namespace

// Each enumerator returns its table; a value outside the enumeration reaches the throw.
const DayKindLayout& LayoutOf(DayKind kind) {
  switch (kind) {
    case DayKind::Special: return kSpecialDayLayout;
    case DayKind::HolidayEve: return kHolidayEveLayout;
    case DayKind::Holiday: return kHolidayLayout;
    case DayKind::CholHamoed: return kCholHamoedLayout;
    case DayKind::Workday: return kWorkdayLayout;
    case DayKind::Friday: return kFridayLayout;
    case DayKind::Saturday: return kSaturdayLayout;
  }
  throw std::invalid_argument("day kind");
}

PackedTime Agreement::TimeAt(AgField f) const {
  switch (f.rec) {
    case AgRecord::Main: return M.Time(f.off);
    case AgRecord::Day: return D.Time(f.off);
    case AgRecord::Shift: return S.Time(f.off);
    case AgRecord::SpecialDay: return X.Time(kSpecialDayBase + f.off);
  }
  throw std::invalid_argument("agreement record");
}

namespace {

template <size_t N>
TierBlock TierOf(const AgreementRecord<N>& r, size_t off, TierForm form) {
  // Tier23 and Tier11 are decoded by the record itself. Tier11FridayFurther reads like Tier11 here
  // and is completed in TierAt.
  switch (form) {
    case TierForm::Tier23: return r.Tier23(off);
    case TierForm::Tier11: return r.Tier11(off);
    case TierForm::Tier11FridayFurther: return r.Tier11(off);
    case TierForm::WidthsThenLimit: {
      // Three width pairs, each a 2-byte hour count and a 1-byte minute count, followed by a limit
      // time. At offset 100 the pairs start at 100, 103 and 106, and the limit at 109.
      TierBlock t;
      t.tier2Hours = r.U16(off), t.tier2Minutes = r.U8(off + 2);
      t.tier3Hours = r.U16(off + 3), t.tier3Minutes = r.U8(off + 5);
      t.furtherHours = r.U16(off + 6), t.furtherMinutes = r.U8(off + 8);
      t.limit = r.Time(off + 9);
      return t;
    }
  }
  throw std::invalid_argument("tier form");
}

}  // namespace

TierBlock Agreement::TierAt(AgField f, TierForm form) const {
  TierBlock t;
  switch (f.rec) {
    case AgRecord::Main: t = TierOf(M, f.off, form); break;
    case AgRecord::Day: t = TierOf(D, f.off, form); break;
    case AgRecord::Shift: t = TierOf(S, f.off, form); break;
    case AgRecord::SpecialDay: t = TierOf(X, kSpecialDayBase + f.off, form); break;
  }
  // Applied after the switch, so the further hours and minutes come from S at kFridayShift2Further
  // whatever record f names.
  if (form == TierForm::Tier11FridayFurther)
    t.furtherHours = S.U16(ag::kFridayShift2Further), t.furtherMinutes = S.U8(ag::kFridayShift2Further + 2);
  return t;
}

BreakBlock Agreement::BreakAt(const BreakLayout& b) const {
  switch (b.block.rec) {
    case AgRecord::Main: return M.Break(b.block.off, b.order);
    case AgRecord::Day: return D.Break(b.block.off, b.order);
    case AgRecord::Shift: return S.Break(b.block.off, b.order);
    case AgRecord::SpecialDay: return X.Break(kSpecialDayBase + b.block.off, b.order);
  }
  throw std::invalid_argument("agreement record");
}

std::string Agreement::NameStored() const { return ReadLpString(M.view(), ag::kName, ag::kNameCapacity); }

float Agreement::TierPct(int tier) const {
  // Index 0 is never read: tier 1 reads kPct2, tier 2 reads kPct3 and tier 3 reads kPct4. Any
  // other tier gives 0.
  static constexpr size_t kOffsets[4] = {0, ag::kPct2, ag::kPct3, ag::kPct4};
  return (tier >= 1 && tier <= 3) ? M.Pct(kOffsets[tier]) : 0.0f;
}

BreakBlock Agreement::NonWorkdayBreak() const {
  BreakBlock b;
  b.enabled = M.U8(ag::kNonWorkBreakEnabled) != 0;
  // The enabled flag and the first pair come from M; the second and third pairs come from D.
  b.pairs[0] = {M.Threshold(ag::kNonWorkBreakThreshold), M.BreakMinutes(ag::kNonWorkBreakMinutes)};
  b.pairs[1] = {D.Threshold(ag::kNonWorkBreakThreshold2), D.BreakMinutes(ag::kNonWorkBreakMinutes2)};
  b.pairs[2] = {D.Threshold(ag::kNonWorkBreakThreshold3), D.BreakMinutes(ag::kNonWorkBreakMinutes3)};
  return b;
}

void Agreement::ClearPartTimeMasksNotInForce() {
  // A mask byte whose high bit is clear is zeroed: 0x05 becomes 0 and 0x85 stays. This writes into
  // D itself.
  for (size_t off : {ag::kPartTimeMask1, ag::kPartTimeMask2})
    if ((D.U8(off) & 0x80) == 0) WriteU8(D.span(), off, 0);
}

namespace {

template <size_t N>
PackedTime TwoBytes(const AgreementRecord<N>& r, size_t off) {
  return PackedTime{r.U8(off), r.U8(off + 1)};
}

}  // namespace

Agreement::CorrectionWindow Agreement::MainCorrection(int i) const {
  // Entries are 6 bytes long after one leading byte, with their three times side by side; entry 2
  // starts at kCorrectionTable + 13.
  size_t off = ag::kCorrectionTable + 1 + 6 * size_t(i);
  return {TwoBytes(M, off), TwoBytes(M, off + 2), TwoBytes(M, off + 4)};
}

Agreement::CorrectionWindow Agreement::HolidayEveCorrection(int i) const {
  // Here the three times lie 4 bytes apart and entries 2 bytes apart, so entry i reads +2i, +2i+4
  // and +2i+8; entry 1 reads +2, +6 and +10.
  size_t off = ag::kHolidayEveCorrection + 2 * size_t(i);
  return {TwoBytes(D, off), TwoBytes(D, off + 4), TwoBytes(D, off + 8)};
}

Agreement::CorrectionWindow Agreement::CholHamoedCorrection(int i) const {
  // Laid out like the main table but without the leading byte: entry 1 reads +6, +8 and +10.
  size_t off = ag::kCholHamoedCorrection + 6 * size_t(i);
  return {TwoBytes(D, off), TwoBytes(D, off + 2), TwoBytes(D, off + 4)};
}

std::array<std::pair<PackedTime, PackedTime>, 3> Agreement::SplitWindows(size_t block) const {
  std::array<std::pair<PackedTime, PackedTime>, 3> out;
  for (size_t i = 0; i < 3; ++i)
    out[i] = {S.Time(block + ag::kSplitWindowSize * i), S.Time(block + ag::kSplitWindowSize * i + 2)};
  return out;
}

std::array<std::pair<PackedTime, PackedTime>, 3> Agreement::SpecialSplitWindows() const {
  std::array<std::pair<PackedTime, PackedTime>, 3> out;
  const size_t at[3] = {ag::kSpecialSplit1, ag::kSpecialSplit2, ag::kSpecialSplit3};
  for (size_t i = 0; i < 3; ++i) out[i] = {XTime(at[i]), XTime(at[i] + 2)};
  return out;
}

float CheckedFloat(float value, float max) {
  // A non-finite, negative or above-max value reads as 0. With max 100, 150 and -1 give 0 while 50
  // stays 50; NaN fails isfinite.
  return std::isfinite(value) && value >= 0 && value <= max ? value : 0.0f;
}

namespace {

struct FloatCheck {
  std::vector<std::string>& out;
  const Agreement& a;

  void Check(AgRecord rec, size_t off, const char* what, float max) {
    float v = 0;
    char letter = 'M';
    // The offset shown is the relative one, so an X field is named without kSpecialDayBase.
    size_t shown = off;
    switch (rec) {
      case AgRecord::Main: v = a.M.F32(off); break;
      case AgRecord::Day: v = a.D.F32(off), letter = 'D'; break;
      case AgRecord::Shift: v = a.S.F32(off), letter = 'S'; break;
      case AgRecord::SpecialDay: v = a.X.F32(Agreement::kSpecialDayBase + off), letter = 'X'; break;
    }
    // Equality fails for any value CheckedFloat replaces, and also for NaN, which never equals
    // itself.
    if (CheckedFloat(v, max) == v) return;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %c%zu: %g is outside 0..%g, read as 0", what, letter, shown, double(v),
                  double(max));
    // A field shared by two day kinds is named once.
    for (const std::string& s : out)
      if (s == buf) return;
    out.emplace_back(buf);
  }
  void Break(const BreakLayout& b) {
    for (size_t i = 0; i < 3; ++i) {
      // Three pairs 8 bytes apart, with floats at +1 and +5; the order picks which one is the
      // threshold. With the block at 40, pair 1 in threshold-minutes order reads the threshold at
      // 49 and the minutes at 53.
      const size_t first = b.block.off + 1 + 8 * i, second = b.block.off + 5 + 8 * i;
      const bool tm = b.order == BreakOrder::ThresholdMinutes;
      Check(b.block.rec, tm ? first : second, "break threshold hours", kMaxBreakThresholdHours);
      Check(b.block.rec, tm ? second : first, "break minutes", kMaxBreakMinutes);
    }
  }
  void Tier23(AgRecord rec, size_t off) {
    // Three percentages 7 bytes apart, starting 5 bytes into the block.
    for (size_t p : {off + 5, off + 12, off + 19}) Check(rec, p, "tier percentage", kMaxPercent);
  }
};

}  // namespace

std::vector<std::string> AgreementFieldProblems(const Agreement& a) {
  std::vector<std::string> out;
  FloatCheck c{out, a};
  // Main-record percentages and the non-workday break fields come first, from the same records
  // NonWorkdayBreak reads.
  for (size_t off : {ag::kPct2, ag::kPct3, ag::kPct4}) c.Check(AgRecord::Main, off, "tier percentage", kMaxPercent);
  c.Check(AgRecord::Main, ag::kNonWorkBreakThreshold, "break threshold hours", kMaxBreakThresholdHours);
  c.Check(AgRecord::Main, ag::kNonWorkBreakMinutes, "break minutes", kMaxBreakMinutes);
  c.Check(AgRecord::Day, ag::kNonWorkBreakThreshold2, "break threshold hours", kMaxBreakThresholdHours);
  c.Check(AgRecord::Day, ag::kNonWorkBreakMinutes2, "break minutes", kMaxBreakMinutes);
  c.Check(AgRecord::Day, ag::kNonWorkBreakThreshold3, "break threshold hours", kMaxBreakThresholdHours);
  c.Check(AgRecord::Day, ag::kNonWorkBreakMinutes3, "break minutes", kMaxBreakMinutes);
  // Several of these Main tier blocks also appear in the layouts; their repeated messages are
  // dropped because the text is identical.
  for (size_t off : {ag::kMainTier, ag::kHolidayEveTier, ag::kHolidayTier, ag::kFridayTier, ag::kSaturdayTier})
    c.Tier23(AgRecord::Main, off);
  for (DayKind kind : {DayKind::Special, DayKind::HolidayEve, DayKind::Holiday, DayKind::CholHamoed, DayKind::Workday,
                       DayKind::Friday, DayKind::Saturday}) {
    const DayKindLayout& row = LayoutOf(kind);
    for (const ShiftLayout& s : row.shifts)
      if (s.tierForm == TierForm::Tier23) c.Tier23(s.tier.rec, s.tier.off);
    for (const BreakLayout& b : row.breaks) c.Break(b);
  }
  // Empty when every checked float is in range.
  return out;
}

}  // namespace dz
