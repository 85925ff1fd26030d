// The calculation engine's context: everything one calculation of a
// worker-month reads besides the month model itself. The engine works on a
// working copy of the worker's agreement held here, never on the settings:
// the worker's personal overlay (ApplyPersonalSettings) lives only inside one
// ComputeMonth, and nothing the engine does to its copy reaches the editors
// or the grid, which read the agreement as stored.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/month_model.h"
#include "store/agreement.h"
#include "store/settings.h"
#include "store/values.h"

namespace dz {

// The longest stretch of days one calculation visits.
constexpr int kMaxCalcDays = 33;

// Offsets of the engine's fields in the four agreement records (M main,
// D day, S shift, X special; X offsets count from byte 1350 of the special
// record unless marked absolute).
namespace ag {
// main record
constexpr size_t kOvertimeMode = 21;      // 0 daily, 1 monthly
constexpr size_t kMonthlyHours = 22;      // 16-bit
constexpr size_t kMainTier = 24;          // 23-byte tier block
constexpr size_t kPct2 = 29, kPct3 = 36, kPct4 = 43;
constexpr size_t kNonWorkBreakMinutes = 47, kNonWorkBreakThreshold = 51;
constexpr size_t kNonWorkBreakEnabled = 63;
constexpr size_t kAfterMidnight = 95;
constexpr size_t kAlternateFridays = 117;
constexpr size_t kMonthlyHundredths = 118;
constexpr size_t kStandardByDays = 121;
constexpr size_t kHolidayEveTier = 126, kHolidayTier = 149, kFridayTier = 172, kSaturdayTier = 195;
constexpr size_t kFridayQuota = 218, kSaturdayQuota = 219;
constexpr size_t kCorrectionTable = 246;  // enable byte, then four windows of 6 bytes
constexpr size_t kShowSurplus = 277;
constexpr size_t kOffsetEnabled = 278;
constexpr size_t kSplitEnabled = 279;
constexpr size_t kFridayQuotaOn = 281, kSaturdayQuotaOn = 282;
constexpr size_t kGlobalWorker = 283;
constexpr size_t kIgnoreErrors = 284;
constexpr size_t kFixedHour = 285, kFixedMinute = 286;
constexpr size_t kReportProperties = 287;
constexpr size_t kOffsetMode = 301;
// day record
constexpr size_t kWorkWeek = 0;
constexpr size_t kSeparateFriday = 222, kSeparateSaturday = 223;
constexpr size_t kSeparateHolidayEve = 224, kSeparateHoliday = 225, kSeparateCholHamoed = 226;
constexpr size_t kHolidayEveCorrection = 255;  // from 255/257, to 259/261, value 263/265
constexpr size_t kCholHamoedCorrection = 310;  // window 1 at 310, window 2 at 316
constexpr size_t kStandardOnlyWithEntries = 322;
constexpr size_t kGlobalFoldOvertime = 323;
constexpr size_t kGlobalStandardIsWorked = 324;
constexpr size_t kPartTimeMask1 = 325, kPartTimeMask2 = 326;
constexpr size_t kPartTimeOwnLimit1 = 327, kPartTimeOwnLimit2 = 328;
constexpr size_t kDailyDeficitAgainstMonth = 330;
// shift record
constexpr size_t kMonthlyTier2Hours = 188, kMonthlyTier2Minutes = 190;
constexpr size_t kMonthlyTier3Hours = 191, kMonthlyTier3Minutes = 193;
constexpr size_t kWorkdayStandard = 199;
constexpr size_t kSplitWorkday = 486, kSplitFriday = 498, kSplitSaturday = 510;
constexpr size_t kSplitHolidayEve = 522, kSplitHoliday = 534, kSplitCholHamoed = 546;
constexpr size_t kStandardIsWorked = 559;
constexpr size_t kCheckEndOfEmployment = 560;
constexpr size_t kPartTimeHours1 = 561, kPartTimeHours2 = 563;
// special record, absolute offset
constexpr size_t kSpecialCountStandardDaysAbs = 1488;
}  // namespace ag

// One calculation of a worker-month. Built per calculation by the caller
// (ShowWorkerMonth) and handed to MoveReportPunch, SortDayPairs,
// ComputeMonth, ComputeWage and FillSummaryLine.
struct EngineContext {
  // `today` is the date "dd/mm/yy" that counts as today (a missing exit on
  // that day is not an error yet). A worker outside 1..200 calculates
  // against agreement 1.
  EngineContext(const Settings& settings, TMonthRec& month, int worker, std::string_view periodStart,
                std::string_view periodEnd, std::string_view today);

  const Settings& settings;
  TMonthRec& month;
  int worker = 1;
  int agreementNumber = 1;  // 1..30
  Agreement agreement;      // the working copy

  std::string periodStart, periodEnd;  // PeriodStart, PeriodEnd (the display end)
  std::string today;
  // The days a calculation visits: day 1 is the period start, one calendar
  // day apart, up to the period end and never more than 33.
  int dayCount = 0;
  std::array<std::string, kMaxDays + 2> dates{};  // 1..dayCount (+1: the day after)

  // ---- per-calculation state ----
  std::array<uint8_t, Agreement::kMainSize> savedMain{};  // SaveAgreement
  bool agreementSaved = false;
  bool monthHasErrors = false;
  int monthTotal = 0;
  // Pairs that PairDay validated and adjusted this calculation (day, pair
  // 1..3); only these are measured.
  std::array<std::array<bool, 4>, kMaxDays + 1> pairAdjusted{};
  // Called by ComputeMonth before each day is computed (day index); may be
  // empty. Tests make a step fail through it.
  std::function<void(int)> beforeDay;

  // ---- agreement fields used everywhere ----
  bool IgnoreErrors() const { return agreement.M.U8(ag::kIgnoreErrors) != 0; }
  int OvertimeMode() const { return agreement.M.U8(ag::kOvertimeMode); }
  bool MonthlyMode() const { return OvertimeMode() == 1; }
  bool AfterMidnight() const { return agreement.M.U8(ag::kAfterMidnight) != 0; }
  bool ReportPropertiesFromAgreement() const { return agreement.M.U8(ag::kReportProperties) == 1; }
  int FixedMissingPunchMinutes() const {
    return agreement.M.U8(ag::kFixedHour) * 60 + agreement.M.U8(ag::kFixedMinute);
  }
  // The worker is employed on `date` (his start of work; his end of work too
  // when the agreement asks, S560).
  bool Employed(std::string_view date) const;
  const std::string& DateOf(int day) const { return dates.at(day); }
};

// ---- small helpers shared by the engine ----

// Minutes of a packed time, hour * 60 + minute.
inline int PackedMinutes(PackedTime t) { return t.hour * 60 + t.minute; }
// The packed time of the first five characters "hh:mm" of a time text.
PackedTime PackedOfText(std::string_view text);
// The first five characters of a text.
inline std::string_view First5(std::string_view text) { return text.substr(0, 5); }
// Rounds to the nearest integer, ties to even.
int RoundHalfEven(double value);
// A punch slot holds a report punch: not empty and its time begins with "88".
inline bool HoldsReport(const TPunchSlot& s) { return !s.IsEmpty() && s.IsReport(); }
// The report code of a report punch text "88:cc" (characters 4 and 5).
int ReportCodeOf(std::string_view time);
// Applies a day type override (1..11) to a weekday, report flag and report
// code: 1..7 calculate as that weekday and not as a report; 8, 9, 10 a
// holiday eve, holiday, chol hamoed report (codes 7, 8, 9); 11 not a report.
void ApplyTypeOverride(int override, int& weekday, bool& reportFlag, int& reportCode);
// A window (start .. end, over midnight when end is before start) holds the
// minute of the day t.
bool WindowHolds(int start, int end, int t);

}  // namespace dz
