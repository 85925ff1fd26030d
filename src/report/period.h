// The four months offered relative to today, the month names, and the
// normalised period end. The period rule itself is in session/session.h.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/values.h"

namespace dz {

// "ינואר" .. "דצמבר" (UTF-8); empty outside 1..12.
std::string_view MonthName(int month);

struct MonthChoice {
  int month = 1;      // 1..12
  int year = 2000;    // four digits
  std::string text;   // "mm/yyyy" + blank + the month's name
};

// Index 0 = two months before today's month, 1 = the month before, 2 =
// today's month, 3 = the month after; any other index = today's month.
MonthChoice RelativeMonthChoice(int index, const CivilDate& today);
std::array<MonthChoice, 4> RelativeMonthChoices(const CivilDate& today);

// A period end whose day is past the end of its month becomes the month's
// last day (31/04/13 -> 30/04/13). Texts that do not name a month come back
// unchanged.
std::string NormalizePeriodEnd(std::string_view end);

}  // namespace dz
