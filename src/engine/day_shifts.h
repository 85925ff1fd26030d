// Day shift definitions: the three shifts and break rules a day is
// calculated against, chosen from the worker's agreement by the kind of day,
// and the worker's personal overlay of his agreement for one calculation.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/month_model.h"

namespace dz {

// Weekday 1..5 is a workday when its bit is set in the work-week mask (bit 4
// Sunday down to bit 0 Thursday); weekdays 6 and 7 and override 11 always are.
bool IsWorkday(uint8_t workWeekMask, int weekday, int typeOverride);

PackedTime PlusOneMinute(PackedTime t);   // 23:59 -> 00:00
PackedTime MinusOneMinute(PackedTime t);  // 00:00 -> 23:59

// Fills the day's three shift definitions and break rules over their reset
// values, by day kind: special 1 (override 11), holiday eve / holiday / chol
// hamoed (report 7, 8, 9), workday, non-workday, Friday, Saturday.
void LoadDayShifts(EngineContext& ctx, int day, bool reportFlag, int reportCode, bool workday, int weekday);
// The reset values of a day's shifts and break rules.
void ResetDayShifts(Tsug_yom& day);

// The personal overlay: SaveAgreement keeps the main record of the working
// copy, ApplyPersonalSettings lays the worker's personal records over it and
// RestoreAgreement writes the kept record back.
void SaveAgreement(EngineContext& ctx);
void ApplyPersonalSettings(EngineContext& ctx);
void RestoreAgreement(EngineContext& ctx);

// Restores the agreement copy when it leaves scope, also on an exception.
class AgreementGuard {
 public:
  explicit AgreementGuard(EngineContext& ctx) : ctx_(ctx) {}
  ~AgreementGuard() { RestoreAgreement(ctx_); }
  AgreementGuard(const AgreementGuard&) = delete;
  AgreementGuard& operator=(const AgreementGuard&) = delete;

 private:
  EngineContext& ctx_;
};

}  // namespace dz
