// Saving the monthly hours corrections from the five correction fields
// (hhh:mm; the deficit field -hhh:mm). The visibility of the fields is the
// totals panel's (ApplyCorrectionVisibility, report/totals_panel.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "editing/edit_context.h"

namespace dz {

// Field masks as designed.
inline constexpr std::string_view kCorrectionMask = "!990:00;1;_";
inline constexpr std::string_view kDeficitMask = "\\-!990:00;1;_";

// Minutes of a field text: hours from characters 1-3, minutes from 5-6 (for
// the deficit field from the characters after the "-"), each read as a
// number. False when the hours or the minutes are 256 or more.
bool CorrectionFieldMinutes(std::string_view text, bool deficit, int& minutes);

// The five field texts of the month's stored corrections (100 %, 125 %,
// 150 %, 200 %, deficit), as the fields show them.
std::array<std::string, 5> CorrectionFieldTexts(const TMonthRec& month);

// Leaving one of the five fields: nothing while the month has day errors;
// a field beyond 255 hours or minutes shows kCorrectionRangeMessage and
// writes nothing; otherwise the F record is written (appended for the month
// of the period start, or over the month's F record) and, when `enabled`,
// the month is reloaded with the corrections kept.
EditResult SaveCorrections(EditContext& ctx, bool enabled, const std::array<std::string, 5>& fields);

}  // namespace dz
