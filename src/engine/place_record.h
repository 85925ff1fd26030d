// Placing one decoded month-file record of the current worker into the month
// model: day statuses and monthly records, punches pinned to a pair, and
// automatic punches, each in its own pass of the loader.
#pragma once

#include <string>
#include <string_view>

#include "engine/month_model.h"
#include "store/agreement.h"
#include "store/month_file.h"
#include "store/settings.h"
#include "store/values.h"

namespace dz {

struct PlaceContext {
  const Settings* settings = nullptr;   // employment dates of the worker
  int currentWorker = 1;
  std::string periodStart;              // day 1 of the model
  std::string periodEnd;                // the load end
  std::string dayAfterEnd;              // the last date a day record may carry
  const Agreement* agreement = nullptr; // entry time rules; may be null (no rules)
  bool afterMidnight = false;           // the agreement's after-midnight option
  int afterMidnightLimit = 360;         // minutes; an exit not later than this may belong to the night before
  // Set by MakePlaceContext: the order keys of periodStart and dayAfterEnd
  // (`keys` false when either is not a plain date; the texts are compared
  // then) and the calendar day of periodStart (`startValid` false: none).
  bool keys = false;
  int32_t startKey = 0;
  int32_t dayAfterEndKey = 0;
  bool startValid = false;
  int32_t startDay = 0;
  // Also set by MakePlaceContext: the period start's month and the month
  // after it (two-digit years) with their lengths, so that a date in
  // either needs no calendar.
  int startDate = 0;  // day of month of periodStart
  int startMonth = 0, startYear = 0, startMonthDays = 0;
  int nextMonth = 0, nextYear = 0, nextMonthDays = 0;
  // The last placed punch (day, slot); 0 when forgotten.
  int lastDay = 0;
  int lastSlot = 0;
  // The worker's employment bounds taken once by TakeEmploymentBounds for
  // the records placed next (`boundsTaken` false: each record asks the
  // settings, which may have changed since the context was made).
  bool boundsTaken = false;
  bool hasEmploymentStart = false, hasEmploymentEnd = false;
  int32_t employmentStartKey = 0, employmentEndKey = 0;
};

// A context for the worker's period: the agreement, its after-midnight
// option and limit, and the day after `periodEnd`.
PlaceContext MakePlaceContext(const Settings& settings, int worker, std::string_view periodStart,
                              std::string_view periodEnd);

// Reads the employment bounds of the context's worker from its settings
// once, for a run of PlaceRecord calls during which the settings do not
// change (a month load's passes). Call it again after they change.
void TakeEmploymentBounds(PlaceContext& ctx);

// Day index of `date` counted from `periodStart` (1 for the start itself);
// 0 when either text is not a date.
int DayIndexOf(std::string_view periodStart, std::string_view date);

// The passes of a month load over the worker's records, in this order.
enum class PlacePass {
  SettingsRecords,   // the records of kinds F, M, P, R and S
  PinnedPunches,     // punches pinned to a pair (slot 1..6)
  AutomaticPunches,  // punches the load pairs itself (slot 0)
};
inline constexpr PlacePass kPlacePasses[] = {PlacePass::SettingsRecords, PlacePass::PinnedPunches,
                                             PlacePass::AutomaticPunches};

// Places `rec` into the model during `pass`; a record that belongs to another
// pass is left alone. Throws std::range_error for a correction text with a character that is not
// an upper-case hexadecimal digit, or a byte field above 255; nothing of
// that record is placed then.
void PlaceRecord(TMonthRec& m, const TTransRec& rec, PlaceContext& ctx, PlacePass pass);

// "hhhh" of four upper-case hexadecimal digits -> value; throws std::range_error
// on any other character or length.
int StrictHex4(std::string_view text);

}  // namespace dz
