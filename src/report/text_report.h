// A readable monthly report for a terminal: heading (worker, period, work
// agreement), the report grid as aligned columns, the totals and the wage.
// Hebrew texts stay in logical order; columns are padded by characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/month_view.h"

namespace dz {

struct Session;

// Display width of a UTF-8 text: one column per character (combining marks
// and Hebrew points take none).
size_t TextWidth(std::string_view utf8);
// `rows` laid out as columns separated by two blanks, each padded to the
// widest cell of its column; trailing blanks removed.
std::string AlignColumns(const std::vector<std::vector<std::string>>& rows);

// The work agreement's name (UTF-8) of agreement 1..30.
std::string AgreementName(const Session& s, int agreement);

std::string TextReport(const Session& s, const MonthView& view);

}  // namespace dz
