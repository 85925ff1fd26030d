// Punch pairing and day validation: report punches and pairs put in their
// canonical order over the month, the pairs of one day validated, adjusted
// by the agreement's entry and exit rules and measured into the day's
// shifts; the day error codes and the "?" mark of uncertain totals.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/month_model.h"

namespace dz {

// Day error codes.
enum DayError : uint8_t { kNoError = 0, kFaultyDay = 1, kMissingEntry = 2, kMissingExit = 3 };

inline constexpr std::string_view kErrorText = "שגיאה -->";
inline constexpr std::string_view kMissingEntryText = "חסר כניסה";
inline constexpr std::string_view kMissingExitText = "חסר יציאה";

// The text of a day error code: empty for 0, the missing-entry and
// missing-exit texts for 2 and 3, the error text for every other code.
std::string ErrorText(int code);
// A grid cell text counts as a time unless it is one of the three error texts.
bool IsTimeText(std::string_view text);

// Whole month, days 1..dayCount (at most 33): moves the first report punch
// of a day into pair 1 and the exits one pair down.
void MoveReportPunch(TMonthRec& m, int dayCount);
void MoveReportPunch(EngineContext& ctx);
// Whole month: entries and exits of a day in time order (not on days with a
// pinned punch). An empty slot never counts as earlier than a filled one.
void SortDayPairs(TMonthRec& m, int dayCount);
void SortDayPairs(EngineContext& ctx);

struct PairOutcome {
  bool error = false;       // the day has an error
  bool reportFlag = false;  // the day is a report day
  int reportCode = 0;
  int weekday = 0;          // the weekday the day is calculated as
};

// Pairs day `day` (weekday and workday flag as ComputeDay found them),
// then loads its shifts (LoadDayShifts) and measures its pairs.
PairOutcome PairDay(EngineContext& ctx, int day, int weekday, bool workday);
// Measures the validated pairs of a day into the shifts whose windows hold
// their entries.
void MeasurePairs(EngineContext& ctx, int day);

// True when the ignore-errors option is off and one of days 1..31 has a day
// error, a missing exit on today's date not counted.
bool HasDayErrors(const TMonthRec& m, bool ignoreErrors, std::string_view today);
bool HasDayErrors(const EngineContext& ctx);
// The text followed by "?" when the month has day errors (unless it already
// holds a "?").
std::string MarkUncertain(std::string_view text, bool uncertain);
std::string MarkUncertain(const EngineContext& ctx, std::string_view text);
// Any of days 1..31 has a day error (locks the monthly corrections).
bool AnyDayError(const TMonthRec& m);

}  // namespace dz
