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
#include <memory>
#include <string>
#include <string_view>

#include "engine/month_model.h"
#include "store/agreement.h"
#include "store/settings.h"
#include "store/values.h"

namespace dz {

// The longest stretch of days one calculation visits.
constexpr int kMaxCalcDays = 33;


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

  // The shifts and breaks of a day kind as LoadDayShifts read them from the
  // agreement, kept while the working copy's bytes stay as `rowsFrom` (a
  // row depends on nothing else).
  struct ShiftRow {
    bool valid = false;
    std::array<TShiftDef, 3> shifts{};
    std::array<TBreakRule, 3> breaks{};
  };
  std::unique_ptr<Agreement> rowsFrom;
  std::array<ShiftRow, 14> shiftRows{};  // by day kind, without and with breaks

  // ---- agreement fields used everywhere ----
  bool IgnoreErrors() const { return agreement.IgnoreErrors() != 0; }
  int OvertimeMode() const { return agreement.OvertimeMode(); }
  bool MonthlyMode() const { return OvertimeMode() == 1; }
  bool AfterMidnight() const { return agreement.AfterMidnight(); }
  bool ReportPropertiesFromAgreement() const { return agreement.ReportPropertiesSource() == 1; }
  int FixedMissingPunchMinutes() const {
    return agreement.FixedMissingPunchMinutes();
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
