// The fixed catalogue of absence report codes and their Hebrew names. A
// report is stored in a month as a time cell "88:NN", NN being its code.
#pragma once

#include <string>
#include <string_view>

namespace dz {

constexpr int kReportCodeCount = 71;

// The name of a report code (UTF-8); "***" for 0 and for every other code
// outside 1..71.
std::string ReportName(int code);
// The name of the report a cell holds ("88:NN", grid marks allowed); any
// other cell text comes back without its grid marks.
std::string ReportNameOfCell(std::string_view text);

}  // namespace dz
