// Helpers shared by the subcommands of dadezu-report.
#pragma once

#include <string>
#include <string_view>

#include "store/clock.h"

namespace dz::cli {

// A message of the window program (lines separated by CR LF) as one line.
std::string OneLine(std::string_view message);

// "DD/MM/YY" (or DD/MM/YYYY) as a calendar date.
bool ParseTodayArgument(const std::string& text, CivilDate& date);

}  // namespace dz::cli
