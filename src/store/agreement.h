// One work agreement: the four records the engine reads by letter and offset
// (M main 302 bytes, D day 340, S shift 1000, X special 2502). Every accessor
// checks its bounds and throws std::out_of_range past the record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/bytes.h"

namespace dz {

// A tier block: tier-1 limit (packed), then widths as 16-bit hours + minute
// byte. The 23-byte form carries a 32-bit float percentage after each width
// (limit +0, tier-2 width +2, pct +5, tier-3 width +9, pct +12, further
// width +16, pct +19); the 11-byte form has no percentages.
struct TierBlock {
  PackedTime limit;
  int tier2Hours = 0, tier2Minutes = 0;
  int tier3Hours = 0, tier3Minutes = 0;
  int furtherHours = 0, furtherMinutes = 0;
  float pct2 = 0, pct3 = 0, pct4 = 0;  // only in the 23-byte form
};

// A break block: enabled byte, then three pairs of 32-bit floats.
struct BreakPair {
  float thresholdHours = 24;
  float breakMinutes = 0;
};
struct BreakBlock {
  bool enabled = false;
  std::array<BreakPair, 3> pairs{};
};
enum class BreakOrder { ThresholdMinutes, MinutesThreshold };  // "t,m" and "m,t"

// Offsets of the fields in the four agreement records (M main, D day,
// S shift, X special). The accessors of Agreement below read them by name;
// writers and fixtures use the offsets themselves.
namespace ag {
// ---- main record ----
constexpr size_t kName = 0, kNameCapacity = 20;  // the agreement's name (stored text)
constexpr size_t kOvertimeMode = 21;      // 0 overtime counted per day, 1 on the month
constexpr size_t kMonthlyHours = 22;      // monthly standard, whole hours (16-bit)
constexpr size_t kMainTier = 24;          // workday tier block (23 bytes)
constexpr size_t kPct2 = 29, kPct3 = 36, kPct4 = 43;  // the general tier percentages (floats)
constexpr size_t kNonWorkBreakMinutes = 47, kNonWorkBreakThreshold = 51;  // break of a non-workday (floats)
constexpr size_t kNonWorkBreakEnabled = 63;  // that break is in force
constexpr size_t kAfterMidnight = 95;     // exits after midnight belong to the previous night
constexpr size_t kAlternateFridays = 117;  // Friday quota mode (1: every other Friday)
constexpr size_t kMonthlyHundredths = 118;  // hundredths of the monthly standard hours (0..99)
constexpr size_t kStandardByDays = 121;   // monthly mode: the standard counts days
constexpr size_t kHolidayEveTier = 126, kHolidayTier = 149, kFridayTier = 172, kSaturdayTier = 195;  // 23 bytes each
constexpr size_t kFridayQuota = 218, kSaturdayQuota = 219;  // free Fridays, free Saturdays of a month
constexpr size_t kCorrectionTable = 246;  // enable byte, then four windows of 6 bytes (from, to, value)
constexpr size_t kEngineSetting271 = 271, kEngineSetting275 = 275;  // further settings of the engine
constexpr size_t kAfterMidnightHour = 273, kAfterMidnightMinute = 274;  // the after-midnight limit
constexpr size_t kShowSurplus = 277;      // a "+" text before a day's surplus
constexpr size_t kOffsetEnabled = 278;    // "kizuz": a deficit is offset against overtime
constexpr size_t kSplitEnabled = 279;     // hours split by shift windows
constexpr size_t kFridayQuotaOn = 281, kSaturdayQuotaOn = 282;  // the quotas are in force
constexpr size_t kGlobalWorker = 283;     // global monthly standard (the standard is what was worked)
constexpr size_t kIgnoreErrors = 284;     // a month with errors is calculated all the same
constexpr size_t kFixedHour = 285, kFixedMinute = 286;  // credited for a missing punch
constexpr size_t kReportProperties = 287;  // 1: report properties from the special record
constexpr size_t kColour = 288;           // display colour (32-bit, stored byte order)
constexpr size_t kOffsetMode = 301;       // offset mode 0, 1 or 2
// ---- day record ----
constexpr size_t kWorkWeek = 0;           // work-week mask, bit 4 Sunday .. bit 0 Thursday
constexpr size_t kWorkdayTier = 1;        // workday shift-1 tier block (23 bytes)
constexpr size_t kWorkdayWindow = 24, kFridayWindow = 33, kSaturdayWindow = 42;  // shift 1: from, to
constexpr size_t kNonWorkBreakMinutes2 = 57, kNonWorkBreakThreshold2 = 61;  // non-workday break, pair 2
constexpr size_t kNonWorkBreakMinutes3 = 65, kNonWorkBreakThreshold3 = 69;  // non-workday break, pair 3
constexpr size_t kFridayBreak = 73, kSaturdayBreak = 98, kHolidayEveBreak = 123;  // break blocks of shift 1
constexpr size_t kHolidayBreak = 148, kCholHamoedBreak = 173;
constexpr size_t kWorkdayRestTier = 198;  // tier block of workday shift 3 (11 bytes)
constexpr size_t kFridayRestTier = 209, kSaturdayShift3Tier = 227;  // widths, then the limit
constexpr size_t kSeparateFriday = 222, kSeparateSaturday = 223;  // separate-calculation flags
constexpr size_t kSeparateHolidayEve = 224, kSeparateHoliday = 225, kSeparateCholHamoed = 226;
constexpr size_t kHolidayEveWindow = 239, kHolidayEveRestTier = 243;
constexpr size_t kHolidayEveCorrection = 255;  // from 255/257, to 259/261, value 263/265
constexpr size_t kHolidayWindow = 267, kHolidayShift3Tier = 271;
constexpr size_t kCholHamoedWindow = 284, kCholHamoedTier = 288, kCholHamoedRestTier = 299;
constexpr size_t kCholHamoedCorrection = 310;  // window 1 at 310, window 2 at 316
constexpr size_t kStandardOnlyWithEntries = 322;  // the standard only on days with entries
constexpr size_t kGlobalFoldOvertime = 323;   // global worker: overtime folds into the hours
constexpr size_t kGlobalStandardIsWorked = 324;  // global worker: the standard is what was worked
constexpr size_t kPartTimeMask1 = 325, kPartTimeMask2 = 326;  // part-time weekdays (bit 7: in force)
constexpr size_t kPartTimeOwnLimit1 = 327, kPartTimeOwnLimit2 = 328;  // part-time days have their own limit
constexpr size_t kShiftNamesInGrid = 329;     // the grid shows shift names
constexpr size_t kDailyDeficitAgainstMonth = 330;  // daily mode: the deficit against the monthly standard
// ---- shift record ----
constexpr size_t kSaturdayShift2 = 0, kSaturdayShift2Tier = 4;  // window, then tier block (11 bytes)
constexpr size_t kHolidayShift2 = 15, kHolidayShift2Tier = 19, kHolidayShift3 = 34;
constexpr size_t kSaturdayShift3 = 30;
constexpr size_t kWorkdayBreak3 = 38, kFridayBreak3 = 63, kSaturdayBreak3 = 88;  // break blocks of shift 3
constexpr size_t kHolidayEveBreak3 = 113, kHolidayBreak3 = 138, kCholHamoedBreak3 = 163;
constexpr size_t kMonthlyTier2Hours = 188, kMonthlyTier2Minutes = 190;  // monthly tier widths
constexpr size_t kMonthlyTier3Hours = 191, kMonthlyTier3Minutes = 193;
constexpr size_t kStandards = 197;  // the day standards, packed times of 2 bytes from here
constexpr size_t kWorkdayStandard = 199, kWorkdayStandard2 = 201, kWorkdayStandard3 = 203;
constexpr size_t kFridayStandard = 205, kFridayStandard2 = 207, kFridayStandard3 = 209;
constexpr size_t kSaturdayStandard = 211, kSaturdayStandard2 = 213, kSaturdayStandard3 = 215;
constexpr size_t kHolidayEveStandard = 217, kHolidayEveStandard2 = 219, kHolidayEveStandard3 = 221;
constexpr size_t kHolidayStandard = 223, kHolidayStandard2 = 225, kHolidayStandard3 = 227;
constexpr size_t kCholHamoedStandard = 229, kCholHamoedStandard2 = 231, kCholHamoedStandard3 = 233;
constexpr size_t kWorkdayShift2 = 235, kWorkdayShift2Tier = 239;
constexpr size_t kFridayShift2Further = 247;  // further width of Friday shift 2 (hours 16-bit, minutes)
constexpr size_t kWorkdayBreak2 = 250, kWorkdayBreak1 = 275;  // break blocks (threshold first)
constexpr size_t kFridayShift2 = 300, kFridayShift2Tier = 304;
constexpr size_t kFridayBreak2 = 315, kSaturdayBreak2 = 340;
constexpr size_t kHolidayEveShift2 = 365, kHolidayEveShift2Tier = 369, kHolidayEveBreak2 = 380;
constexpr size_t kHolidayBreak2 = 405;
constexpr size_t kCholHamoedShift2 = 430, kCholHamoedShift2Tier = 434, kCholHamoedBreak2 = 445;
// split windows: three of from, to (4 bytes each) per day kind
constexpr size_t kSplitWorkday = 486, kSplitFriday = 498, kSplitSaturday = 510;
constexpr size_t kSplitHolidayEve = 522, kSplitHoliday = 534, kSplitCholHamoed = 546;
constexpr size_t kSplitWindowSize = 4, kSplitBlockSize = 12;
constexpr size_t kStandardIsWorked = 559;     // global standard: the standard is what was worked
constexpr size_t kCheckEndOfEmployment = 560;  // the end of work limits employment too
constexpr size_t kPartTimeHours1 = 561, kPartTimeHours2 = 563;  // standard of the part-time days
// ---- special record: the special day (type 11), offsets from kSpecialDay ----
constexpr size_t kSpecialDay = 1350;
constexpr size_t kSpecialShift1 = 0, kSpecialSplit1 = 4, kSpecialStandard1 = 8, kSpecialTier1 = 10;
constexpr size_t kSpecialBreak1 = 21;
constexpr size_t kSpecialShift2 = 46, kSpecialSplit2 = 50, kSpecialStandard2 = 54, kSpecialTier2 = 56;
constexpr size_t kSpecialBreak2 = 67;
constexpr size_t kSpecialShift3Rest = 92, kSpecialSplit3 = 96, kSpecialStandard3 = 100, kSpecialTier3 = 102;
constexpr size_t kSpecialBreak3 = 113;
constexpr size_t kSpecialCountStandardDaysAbs = 1488;  // absolute: monthly mode counts standard days
}  // namespace ag

// The 32-bit floats of an agreement come from a file that other programs
// write: a value that is not a finite number within the range its rule can
// use is read as unset (0). A threshold of 0 never qualifies, a break of 0
// deducts nothing, a percentage of 0 pays nothing.
inline constexpr float kMaxBreakThresholdHours = 48;  // the longest shift total the engine keeps
inline constexpr float kMaxBreakMinutes = 1440;
inline constexpr float kMaxPercent = 10000;  // a hundred times the pay
// `value` when it is finite and within 0..max, otherwise 0.
float CheckedFloat(float value, float max);

template <size_t N>
struct AgreementRecord {
  std::array<uint8_t, N> bytes{};

  std::span<const uint8_t> view() const { return bytes; }
  std::span<uint8_t> span() { return bytes; }
  uint8_t U8(size_t off) const { return ReadU8(bytes, off); }
  uint16_t U16(size_t off) const { return ReadU16(bytes, off); }
  int16_t I16(size_t off) const { return ReadI16(bytes, off); }
  int32_t I32(size_t off) const { return ReadI32(bytes, off); }
  float F32(size_t off) const { return ReadF32(bytes, off); }
  // The floats the engine reads, checked (CheckedFloat).
  float Pct(size_t off) const { return CheckedFloat(F32(off), kMaxPercent); }
  float Threshold(size_t off) const { return CheckedFloat(F32(off), kMaxBreakThresholdHours); }
  float BreakMinutes(size_t off) const { return CheckedFloat(F32(off), kMaxBreakMinutes); }
  PackedTime Time(size_t off) const { return ReadPacked(bytes, off); }
  // Minutes of a packed time (hour * 60 + minute, no range rule).
  int Minutes(size_t off) const {
    PackedTime t = Time(off);
    return t.hour * 60 + t.minute;
  }
  TierBlock Tier23(size_t off) const {
    TierBlock t;
    t.limit = Time(off);
    t.tier2Hours = U16(off + 2), t.tier2Minutes = U8(off + 4), t.pct2 = Pct(off + 5);
    t.tier3Hours = U16(off + 9), t.tier3Minutes = U8(off + 11), t.pct3 = Pct(off + 12);
    t.furtherHours = U16(off + 16), t.furtherMinutes = U8(off + 18), t.pct4 = Pct(off + 19);
    return t;
  }
  TierBlock Tier11(size_t off) const {
    TierBlock t;
    t.limit = Time(off);
    t.tier2Hours = U16(off + 2), t.tier2Minutes = U8(off + 4);
    t.tier3Hours = U16(off + 5), t.tier3Minutes = U8(off + 7);
    t.furtherHours = U16(off + 8), t.furtherMinutes = U8(off + 10);
    return t;
  }
  BreakBlock Break(size_t off, BreakOrder order) const {
    BreakBlock b;
    b.enabled = U8(off) != 0;
    for (size_t i = 0; i < 3; ++i) {
      const size_t first = off + 1 + 8 * i, second = off + 5 + 8 * i;
      if (order == BreakOrder::ThresholdMinutes) b.pairs[i] = {Threshold(first), BreakMinutes(second)};
      else b.pairs[i] = {Threshold(second), BreakMinutes(first)};
    }
    return b;
  }
};

// Where a field lives: a record and an offset (SpecialDay offsets count from
// ag::kSpecialDay of the special record).
enum class AgRecord : uint8_t { Main, Day, Shift, SpecialDay };
struct AgField {
  AgRecord rec = AgRecord::Main;
  size_t off = 0;
};
// How a tier block is stored.
enum class TierForm : uint8_t {
  Tier23,            // limit, then widths each followed by a percentage
  Tier11,            // limit, then widths
  Tier11FridayFurther,  // Tier11 whose further width is stored apart (ag::kFridayShift2Further)
  WidthsThenLimit,   // three widths, then the limit
};
// A shift's window: its from/to pair, or the rest of the day around the pair
// (from one minute after its end to one minute before its start).
enum class WindowForm : uint8_t { FromTo, RestOf };
// Percentages of a shift: the agreement's general ones, or those of the
// day's shift-1 tier block.
enum class PctFrom : uint8_t { General, FirstShiftTier };
struct ShiftLayout {
  WindowForm form;
  AgField window;  // from at off, to at off + 2
  AgField tier;
  TierForm tierForm;
  PctFrom pct;
  AgField standard;
};
struct BreakLayout {
  AgField block;
  BreakOrder order;
};
// The three shifts and three break blocks of one kind of day.
struct DayKindLayout {
  std::array<ShiftLayout, 3> shifts;
  std::array<BreakLayout, 3> breaks;
};
// The kinds of day whose shifts the agreement defines as a row of fields.
// A weekday that is not a workday is calculated from separate fields.
enum class DayKind { Special, HolidayEve, Holiday, CholHamoed, Workday, Friday, Saturday };
const DayKindLayout& LayoutOf(DayKind kind);

struct Agreement {
  static constexpr size_t kMainSize = 302, kDaySize = 340, kShiftSize = 1000, kSpecialSize = 2502;
  // X offsets of the engine count from this byte of the special record.
  static constexpr size_t kSpecialDayBase = 1350;

  AgreementRecord<kMainSize> M;
  AgreementRecord<kDaySize> D;
  AgreementRecord<kShiftSize> S;
  AgreementRecord<kSpecialSize> X;

  // X field at engine offset `off` (byte 1350 + off of the special record).
  uint8_t XU8(size_t off) const { return X.U8(kSpecialDayBase + off); }
  PackedTime XTime(size_t off) const { return X.Time(kSpecialDayBase + off); }

  // ---- fields read by layout ----
  PackedTime TimeAt(AgField f) const;
  TierBlock TierAt(AgField f, TierForm form) const;
  BreakBlock BreakAt(const BreakLayout& b) const;

  // ---- named fields (raw values; flags read 0 as off) ----
  std::string NameStored() const;  // the agreement's name as stored
  uint8_t OvertimeMode() const { return M.U8(ag::kOvertimeMode); }
  uint16_t MonthlyWholeHours() const { return M.U16(ag::kMonthlyHours); }
  uint8_t MonthlyHundredths() const { return M.U8(ag::kMonthlyHundredths); }
  TierBlock MainTier() const { return M.Tier23(ag::kMainTier); }
  PackedTime MainTierLimit() const { return M.Time(ag::kMainTier); }
  TierBlock HolidayEveTier() const { return M.Tier23(ag::kHolidayEveTier); }
  TierBlock HolidayTier() const { return M.Tier23(ag::kHolidayTier); }
  TierBlock FridayTier() const { return M.Tier23(ag::kFridayTier); }
  TierBlock SaturdayTier() const { return M.Tier23(ag::kSaturdayTier); }
  float Pct2() const { return M.Pct(ag::kPct2); }
  float Pct3() const { return M.Pct(ag::kPct3); }
  float Pct4() const { return M.Pct(ag::kPct4); }
  // The general percentage of tier 1..3 (tiers 2..4 of the day); 0 otherwise.
  float TierPct(int tier) const;
  // The break of a weekday that is not a workday: three pairs of threshold
  // hours and break minutes.
  BreakBlock NonWorkdayBreak() const;
  bool AfterMidnight() const { return M.U8(ag::kAfterMidnight) != 0; }
  // Exits before this minute of the day may belong to the previous night.
  int AfterMidnightLimitMinutes() const { return M.U8(ag::kAfterMidnightHour) * 60 + M.U8(ag::kAfterMidnightMinute); }
  uint8_t AlternateFridays() const { return M.U8(ag::kAlternateFridays); }
  uint8_t StandardByDays() const { return M.U8(ag::kStandardByDays); }
  uint8_t FridayQuota() const { return M.U8(ag::kFridayQuota); }
  uint8_t SaturdayQuota() const { return M.U8(ag::kSaturdayQuota); }
  uint8_t FridayQuotaOn() const { return M.U8(ag::kFridayQuotaOn); }
  uint8_t SaturdayQuotaOn() const { return M.U8(ag::kSaturdayQuotaOn); }
  uint8_t CorrectionTableOn() const { return M.U8(ag::kCorrectionTable); }
  uint8_t ShowSurplus() const { return M.U8(ag::kShowSurplus); }
  uint8_t OffsetEnabled() const { return M.U8(ag::kOffsetEnabled); }
  uint8_t OffsetMode() const { return M.U8(ag::kOffsetMode); }
  uint8_t SplitEnabled() const { return M.U8(ag::kSplitEnabled); }
  uint8_t GlobalWorker() const { return M.U8(ag::kGlobalWorker); }
  uint8_t IgnoreErrors() const { return M.U8(ag::kIgnoreErrors); }
  int FixedMissingPunchMinutes() const { return M.U8(ag::kFixedHour) * 60 + M.U8(ag::kFixedMinute); }
  uint8_t ReportPropertiesSource() const { return M.U8(ag::kReportProperties); }
  int32_t ColourStored() const { return M.I32(ag::kColour); }
  uint8_t WorkWeek() const { return D.U8(ag::kWorkWeek); }
  // The separate-calculation flag of a day kind.
  uint8_t SeparateFriday() const { return D.U8(ag::kSeparateFriday); }
  uint8_t SeparateSaturday() const { return D.U8(ag::kSeparateSaturday); }
  // Holiday eve, holiday, chol hamoed by their report codes 7, 8, 9.
  uint8_t SeparateFeast(int reportCode) const { return D.U8(ag::kSeparateHolidayEve + size_t(reportCode - 7)); }
  uint8_t StandardOnlyWithEntries() const { return D.U8(ag::kStandardOnlyWithEntries); }
  uint8_t GlobalFoldOvertime() const { return D.U8(ag::kGlobalFoldOvertime); }
  uint8_t GlobalStandardIsWorked() const { return D.U8(ag::kGlobalStandardIsWorked); }
  uint8_t PartTimeMask1() const { return D.U8(ag::kPartTimeMask1); }
  uint8_t PartTimeMask2() const { return D.U8(ag::kPartTimeMask2); }
  uint8_t PartTimeOwnLimit1() const { return D.U8(ag::kPartTimeOwnLimit1); }
  uint8_t PartTimeOwnLimit2() const { return D.U8(ag::kPartTimeOwnLimit2); }
  // Clears a part-time mask that is not in force (the working copy only).
  void ClearPartTimeMasksNotInForce();
  bool ShiftNamesInGrid() const { return D.U8(ag::kShiftNamesInGrid) != 0; }
  uint8_t DailyDeficitAgainstMonth() const { return D.U8(ag::kDailyDeficitAgainstMonth); }
  // A correction window of the hours-correction tables: from, to, value.
  struct CorrectionWindow {
    PackedTime from, to, value;
  };
  CorrectionWindow MainCorrection(int i) const;        // 0..3
  CorrectionWindow HolidayEveCorrection(int i) const;  // 0..1
  CorrectionWindow CholHamoedCorrection(int i) const;  // 0..1
  int MonthlyTier2Minutes() const { return S.U16(ag::kMonthlyTier2Hours) * 60 + S.U8(ag::kMonthlyTier2Minutes); }
  int MonthlyTier3Minutes() const { return S.U16(ag::kMonthlyTier3Hours) * 60 + S.U8(ag::kMonthlyTier3Minutes); }
  PackedTime WorkdayStandard() const { return S.Time(ag::kWorkdayStandard); }
  int WorkdayStandardMinutes() const { return S.Minutes(ag::kWorkdayStandard); }
  int PartTimeHours1Minutes() const { return S.Minutes(ag::kPartTimeHours1); }
  PackedTime PartTimeHours1() const { return S.Time(ag::kPartTimeHours1); }
  PackedTime PartTimeHours2() const { return S.Time(ag::kPartTimeHours2); }
  uint8_t StandardIsWorked() const { return S.U8(ag::kStandardIsWorked); }
  uint8_t CheckEndOfEmployment() const { return S.U8(ag::kCheckEndOfEmployment); }
  // The three split windows (from, to) of a split block (ag::kSplit...), or
  // of the special day.
  std::array<std::pair<PackedTime, PackedTime>, 3> SplitWindows(size_t block) const;
  std::array<std::pair<PackedTime, PackedTime>, 3> SpecialSplitWindows() const;
  uint8_t SpecialCountStandardDays() const { return X.U8(ag::kSpecialCountStandardDaysAbs); }

  static constexpr size_t kReportPropertiesSize = 27;
  // The 27-byte report-properties record of a report code (0 reads as 1,
  // codes outside 1..81 read the record of code 1).
  std::span<const uint8_t> ReportProperties(int code) const;
};

// One text per float of the agreement that the engine cannot use and reads
// as 0 (CheckedFloat): its record and offset ("D98" is byte 98 of the day
// record; X offsets count from kSpecialDayBase), what it is and the value
// stored, e.g. "break minutes D99: -1.5e+14 is outside 0..1440, read as 0".
std::vector<std::string> AgreementFieldProblems(const Agreement& a);

}  // namespace dz
