// The in-memory model of one worker-month: days of punch slots, the
// per-day results the engine writes, and the month summary. Day indexes run
// 1..39 (day 1 is the period start), slot indexes 1..10, shift indexes 1..3;
// index 0 of every table is unused. Tables are std::array and indexed through
// .at() wherever an index is computed, so a bad index throws
// std::out_of_range and aborts the operation instead of writing elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "store/agreement.h"
#include "store/values.h"

namespace dz {

constexpr int kMaxDays = 39;
constexpr int kSlots = 10;
constexpr int kReportCodes = 71;

struct TPunchSlot {
  char kind = 'N';              // 'N' empty, 'B' entry, 'E' exit
  std::string date;             // "dd/mm/yy"
  std::string time;             // "hh:mm", or "88:cc" for a report punch
  int32_t position = -1;        // record position in its month file
  uint8_t manual = 0;
  uint8_t sourceFlags = 0;      // 0x40: by telephone
  uint8_t frameFlags = 0;       // 0x01: framed in the grid
  std::string clock;            // ZazavNo
  uint8_t night = 0;            // came through the carry buffer
  char digit = '0';             // '0' automatic, '1'..'3' pinned to a pair
  uint8_t prevDay = 0;
  uint16_t value10 = 0;         // project code
  uint8_t value24 = 0;
  std::array<int32_t, 4> values{};

  bool IsEmpty() const { return kind == 'N'; }
  bool IsReport() const { return time.size() >= 2 && time[0] == '8' && time[1] == '8'; }
};

// Exchanges two slots field by field (the texts by their own swap, not by
// three moves of the whole slot). Every field of TPunchSlot is named here.
inline void SwapSlots(TPunchSlot& a, TPunchSlot& b) noexcept {
  using std::swap;
  swap(a.kind, b.kind);
  a.date.swap(b.date);
  a.time.swap(b.time);
  swap(a.position, b.position);
  swap(a.manual, b.manual);
  swap(a.sourceFlags, b.sourceFlags);
  swap(a.frameFlags, b.frameFlags);
  a.clock.swap(b.clock);
  swap(a.night, b.night);
  swap(a.digit, b.digit);
  swap(a.prevDay, b.prevDay);
  swap(a.value10, b.value10);
  swap(a.value24, b.value24);
  swap(a.values, b.values);
}

struct TShiftDef {
  PackedTime start, end;
  PackedTime limit;
  int tier2Hours = 0, tier2Minutes = 0;
  int tier3Hours = 0, tier3Minutes = 0;
  int furtherHours = 0, furtherMinutes = 0;
  float pct2 = 0, pct3 = 0, pct4 = 0;
  PackedTime standard;
  bool defined = false;
};

struct TBreakRule {
  bool enabled = false;
  std::array<BreakPair, 3> pairs{};  // reset: thresholds 24 h, breaks 0
};

struct TShiftResult {
  PackedTime firstEntry;
  int total = 0;
  std::array<int, 5> tiers{};        // 1..4
  float breakTaken = 0;
};

// "sug yom": one day of the calculation.
struct Tsug_yom {
  int yom_bashavua = 1;             // "day of the week": 1 Sunday .. 7 Saturday, as calculated
  bool yom_divuah = false;          // "reported day": the day carries an absence report
  int yom_bashavua_mekori = 1;      // the original weekday, before any day type override
  bool yom_divuah_mekori = false;   // the original report flag, before any override
  std::array<PackedTime, 4> knisa{};             // "entry": adjusted entry times of pairs 1..3
  std::array<std::string, 4> taarich_knisa{};    // "entry date" of pairs 1..3, "dd/mm/yy"
  std::array<PackedTime, 4> yetsia{};            // "exit": adjusted exit times of pairs 1..3
  std::array<std::string, 4> taarich_yetsia{};   // "exit date" of pairs 1..3
  std::array<TShiftDef, 4> mishmarot{};          // "shifts": the day's shifts 1..3
  std::array<TBreakRule, 4> hafsakot{};          // "breaks": the break rules of shifts 1..3
  std::array<TShiftResult, 4> totzaot{};         // "results" of shifts 1..3
  int sach_yom = 0;                 // "day total", minutes: the sum of the three shift totals
  int teken_yom = 0;                // "day standard", minutes
  int hefresh_yom = 0;              // "day difference", minutes: total minus standard (negative: a deficit)
  bool yom_hofshi = false;          // "free day": a Friday or Saturday the quota counts as free
  int ragilot_meyuhad = 0;          // "special regular" minutes the day adds to the month (monthly mode)
  uint8_t sug_yom_hishuv = 0;       // "calculation day kind" for the tier rules (0: the plain rules)
  std::array<TPunchSlot, kSlots + 1> hatamot{};  // "stamps": punch slots 1..10
};

// Project data of a day (from 'P' records).
struct TDayProject {
  int32_t position = -1;
  std::string date;
  uint16_t value4 = 0;
  uint8_t byte4 = 0;
  uint16_t value5 = 0;
  uint8_t byte5 = 0;
  std::array<PackedTime, 3> times{};
  bool projectMix = false;           // the grid's mark: pairs of two projects
};

// One group of month results.
struct SummaryCalcPerMonthStruc {
  std::string text = "???";
  int minutes = 0;
  int days = 0;
};

struct TCalculatedSummaryTime {
  // group 0
  std::string totalText = "???";     // month worked minutes, "?" when uncertain
  int worked = 0;
  int daysPresent = 0;
  int daysWorkedOrReported = 0;
  int counted = 0;                   // base of the monthly-overtime mode
  std::array<int, 5> tiers{};        // 1..4
  int overtime = 0;                  // tiers 2..4
  int balance = 0;                   // against the monthly standard; negative = deficit
  std::string balanceText;
  // group 1
  std::string presenceText = "???";
  int presenceMinutes = 0;
  int presenceDays = 0;
  // group 2
  std::string standardText = "???";
  int monthlyStandard = 0;
  int standardDays = 0;

  int tier1BeforeOffset = 0;
  int deficitBeforeOffset = 0;
  std::array<float, kReportCodes + 1> reportDays{};     // 1..71
  std::array<int, kReportCodes + 1> reportMinutes{};
  bool negative = false;
  std::array<int, 5> specialTiers{};                    // 1..4
  int ordinaryWorked = 0;
  std::array<int, 5> ordinaryTiers{};
  std::array<int, 5> baseTiers{};
  int64_t bonus = 0;                                    // money, raw units
};

struct TWageResult {
  int64_t travel = 0;
  int64_t wage = 0;
  int64_t bonus = 0;
  bool hourlyApplies = false;
  bool dailyApplies = false;
  int64_t shownRate = 0;
  int64_t dailyAmount = 0;
  int64_t deficitDeduction = 0;
  int64_t hourlyRate = 0;
  int64_t total = 0;
};

// "mesakem" (summariser): the summary line of one worker-month, 23 texts (UTF-8).
struct TMesakemStruc {
  std::array<std::string, 23> texts{};
};

struct TMonthRec {
  std::string periodStart, periodEnd;
  std::string extraText1, extraText2;
  int standardDays = 0;
  std::array<Tsug_yom, kMaxDays + 1> days{};
  std::array<int, kMaxDays + 1> dayOvertime{};
  std::array<uint8_t, kMaxDays + 1> dayError{};          // 0 none, 1 error, 2 missing entry, 3 missing exit
  std::array<std::string, kMaxDays + 1> dayTotalText{};  // "%.2d:%.2d" or "*****"
  std::array<int, kMaxDays + 1> dayTier1{};              // -9999 on an error day
  std::array<uint8_t, kMaxDays + 1> earlyEntry{};
  std::array<uint8_t, kMaxDays + 1> late{};
  std::array<uint8_t, kMaxDays + 1> thirdFlag{};
  std::array<std::string, kMaxDays + 1> dayDate{};       // "dd/mm/yy"
  std::array<std::array<TPunchSlot, 4>, kMaxDays + 1> carry{};  // entries 1..3
  std::array<std::string, kMaxDays + 1> breakText{};
  std::array<float, kMaxDays + 1> breakMinutes{};
  std::array<std::array<int, 3>, kMaxDays + 1> dayOvertimeTiers{};  // tiers 2, 3, 4
  std::array<std::string, kMaxDays + 1> balanceText{};
  // Friday/Saturday quota counters
  int fridaysWorked = 0, saturdaysWorked = 0, firstFridayWorked = 0, quotaMode = 0;
  int fridaysOverQuota = 0, saturdaysOverQuota = 0, fridaysSeen = 0;
  // monthly corrections
  bool fixEnabled = false;
  int fix100 = 0, fix125 = 0, fix150 = 0, fix200 = 0, fixDeficit = 0;
  int32_t fixPosition = -1;
  std::array<int32_t, kMaxDays + 1> statusPosition{};
  std::array<std::string, kMaxDays + 1> remark{};        // stored bytes, capacity 12
  std::array<uint8_t, kMaxDays + 1> options{};
  std::array<uint8_t, kMaxDays + 1> dMark{};
  std::array<std::string, kMaxDays + 1> fixedStandard{}; // capacity 7
  std::array<int, kMaxDays + 1> typeOverride{};          // 0..11
  std::array<int, kMaxDays + 1> reportCode{};
  std::array<int, kMaxDays + 1> reportCodeSaved{};
  std::array<TDayProject, kMaxDays + 1> project{};
  int fridaysInPeriod = 0, saturdaysInPeriod = 0;
  std::array<std::array<TPunchSlot, kSlots + 1>, 33> slotBackup{};  // days 1..32
  int32_t rPosition = -1, mPosition = -1;
  std::string monthlyRemark;
  int monthlyStandard = 0;
  std::array<int32_t, 47> acc{};                         // month accumulators 0..46
  int32_t surplusKept = 0;         // accumulator 47: the surplus sum as the deficit step found it
  int32_t surplusSum = 0;          // accumulator 48: the days' surpluses over their standard
  int32_t deficitSum = 0;          // accumulator 49: the days' deficits under their standard
  int32_t deficitAfterOffset = 0;  // accumulator 50: the month's deficit after the offset
  float breakTotal = 0;                                  // accumulator 51 (a float)
  bool recordsBeyondPeriod = false;                      // the loader saw dates past the load end
  TCalculatedSummaryTime summary;
  TWageResult wage;
};

// Day options (one byte per day, from the day status record).
namespace dayopt {
constexpr uint8_t kNoHoursCorrection = 0x01;
constexpr uint8_t kNoBreak = 0x02;
constexpr uint8_t kNoAfterMidnight = 0x04;
constexpr uint8_t kNoShiftSplit = 0x08;
constexpr uint8_t kOnly100 = 0x10;
constexpr uint8_t kFixedStandard = 0x20;
constexpr uint8_t kNightSplit = 0x40;
constexpr uint8_t kOver24 = 0x80;
}  // namespace dayopt

void ResetSlot(TPunchSlot& slot);
void ResetDays(TMonthRec& m);
void ResetDayTables(TMonthRec& m);
void ResetCorrections(TMonthRec& m);
void ResetCorrectionPositions(TMonthRec& m);   // the lighter form: only F, R, M positions
void ResetCarry(TMonthRec& m);                 // the carry buffer of days 1..32
void BuildPeriodDates(TMonthRec& m, std::string_view start, std::string_view end);
void BackupSlots(TMonthRec& m);
void RestoreSlots(TMonthRec& m);

}  // namespace dz
