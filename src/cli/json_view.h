// JSON of a shown month for `dadezu-report month --format json`: the keys
// are a stable interface for scripts and payroll exports. Minutes are
// integers, money is the raw int64 value (amount x 10000), texts are UTF-8
// exactly as the screen shows them.
#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/month_model.h"
#include "report/month_view.h"

namespace dz {
struct Session;
}

namespace dz::cli {

// `grid`: every row as shown (header and separators included), 9 texts each.
nlohmann::ordered_json GridJson(const ReportGrid& grid);
// `totals_panel`: absence_table, overflow, wage_labels, fixed_remark.
nlohmann::ordered_json TotalsPanelJson(const TotalsPanel& panel);
// `summary_line`: the 23 texts.
nlohmann::ordered_json SummaryLineJson(const std::array<std::string, 23>& texts);
// `days`: one object per day of the shown period.
nlohmann::ordered_json DaysJson(const TMonthRec& month, const MonthView& view);
// `month`: the month totals of the summary.
nlohmann::ordered_json MonthJson(const TMonthRec& month);
// `wage`: the wage result and whether there is something to show.
nlohmann::ordered_json WageJson(const TWageResult& wage, bool shown);

// The whole object: worker, name, card, caption, period, ok, error_label,
// grid, days, month, wage, totals_panel, summary_line.
nlohmann::ordered_json MonthViewJson(const Session& s, const MonthView& view);

// Dumps with two-space indentation; bytes that are not UTF-8 are replaced
// instead of failing the output.
std::string DumpJson(const nlohmann::ordered_json& j);

}  // namespace dz::cli
