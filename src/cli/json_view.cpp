/*
 * Turns a session's month view into one ordered JSON document. MonthViewJson builds the whole
 * object by calling the other builders, one for each part. Grid, totals panel and summary line
 * come from the view. Per-day and month figures come from the session's month record. Stored texts
 * (remarks, slot times and dates, the card) pass through FromStored. Keys keep their insertion
 * order because ordered_json is used.
 */
#include "cli/json_view.h"

#include <algorithm>

#include "session/session.h"
#include "store/cp1255.h"
#include "store/values.h"

namespace dz::cli {

using json = nlohmann::ordered_json;

// Keeps the grid's row order; each row becomes a plain array of its cell texts.
json GridJson(const ReportGrid& grid) {
  json rows = json::array();
  for (const GridRow& row : grid.rows) {
    json cells = json::array();
    for (const std::string& cell : row) cells.push_back(cell);
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Each absence row is reduced to a two-element array of its first two texts. The other panel
// fields are copied as they stand.
json TotalsPanelJson(const TotalsPanel& panel) {
  json table = json::array();
  for (const auto& row : panel.absence.rows) table.push_back(json::array({row[0], row[1]}));
  return json{
      {"absence_table", std::move(table)},
      {"scroll_bar", panel.absence.scrollBar},
      {"overflow", panel.kinds.overflow},
      {"wage_labels",
       {{"visible", panel.wageLabels.visible},
        {"caption", panel.wageLabels.caption},
        {"value", panel.wageLabels.value}}},
      {"fixed_remark", panel.fixedRemark},
      {"corrections",
       {{"visible", panel.corrections.visible},
        {"written", panel.corrections.written},
        {"enabled", panel.corrections.enabled},
        {"fix100", panel.corrections.fix100},
        {"fix125", panel.corrections.fix125},
        {"fix150", panel.corrections.fix150},
        {"fix200", panel.corrections.fix200},
        {"deficit", panel.corrections.deficit}}},
  };
}

// The 23 texts stay in order, so position i matches column i of the summary.
json SummaryLineJson(const std::array<std::string, 23>& texts) {
  json line = json::array();
  for (const std::string& t : texts) line.push_back(t);
  return line;
}

namespace {

// Kind and digit become one-character strings. Manual, prevDay and night become booleans by
// comparison with zero.
json SlotJson(const TPunchSlot& slot) {
  return json{
      {"kind", std::string(1, slot.kind)},
      {"time", FromStored(slot.time)},
      {"date", FromStored(slot.date)},
      {"manual", slot.manual != 0},
      {"digit", std::string(1, slot.digit)},
      {"prev_day", slot.prevDay != 0},
      {"night", slot.night != 0},
      {"position", slot.position},
  };
}

}  // namespace

json DaysJson(const TMonthRec& month, const MonthView& view) {
  json days = json::array();
  // Clamping view.days to 0..kMaxDays keeps an out-of-range count from reading past month.days.
  // Days are 1-based, so index 0 is skipped.
  const int count = std::clamp(view.days, 0, kMaxDays);
  for (int d = 1; d <= count; ++d) {
    const Tsug_yom& day = month.days[d];
    // Adds each tier over the three totzaot entries 1..3, putting tier t at tiers[t-1]. For
    // example, tier 1 values of 300 and 120 give tiers[0] = 420.
    std::array<int, 4> tiers{};
    for (int s = 1; s <= 3; ++s)
      for (int t = 1; t <= 4; ++t) tiers[t - 1] += day.totzaot[s].tiers[t];
    json slots = json::array();
    // All six punch slots are written, including empty ones, so every day has exactly six.
    for (int k = 1; k <= 6; ++k) slots.push_back(SlotJson(day.hatamot[k]));
    const std::string& date = month.dayDate[d];
    days.push_back(json{
        {"day", d},
        {"date", date},
        {"weekday", WeekdayOf(date)},
        {"error", month.dayError[d]},
        {"total_text", month.dayTotalText[d]},
        {"total", day.sach_yom},
        {"standard", day.teken_yom},
        {"balance", day.hefresh_yom},
        {"balance_text", month.balanceText[d]},
        {"break_text", month.breakText[d]},
        {"tiers", tiers},
        {"report", month.reportCode[d]},
        {"free", day.yom_hofshi},
        {"remark", FromStored(month.remark[d])},
        {"slots", std::move(slots)},
    });
  }
  return days;
}

json MonthJson(const TMonthRec& month) {
  const TCalculatedSummaryTime& s = month.summary;
  json reports = json::object();
  for (int code = 1; code <= kReportCodes; ++code) {
    // A code with zero days and zero minutes is left out. "reports" therefore holds only the codes
    // in use, keyed by the code as text, such as "7".
    if (s.reportDays[code] == 0 && s.reportMinutes[code] == 0) continue;
    reports[std::to_string(code)] = json{{"days", s.reportDays[code]}, {"minutes", s.reportMinutes[code]}};
  }
  // Only tiers 1..4 are written; index 0 of s.tiers is not part of the output.
  return json{
      {"total_text", s.totalText},
      {"worked", s.worked},
      {"counted", s.counted},
      {"tiers", {s.tiers[1], s.tiers[2], s.tiers[3], s.tiers[4]}},
      {"overtime", s.overtime},
      {"standard", s.monthlyStandard},
      {"standard_text", s.standardText},
      {"standard_days", s.standardDays},
      {"balance", s.balance},
      {"balance_text", s.balanceText},
      {"negative", s.negative},
      {"tier1_before_offset", s.tier1BeforeOffset},
      {"deficit_before_offset", s.deficitBeforeOffset},
      {"deficit_after_offset", month.deficitAfterOffset},
      {"days_present", s.daysPresent},
      {"days_worked_or_reported", s.daysWorkedOrReported},
      {"presence_days", s.presenceDays},
      {"presence_minutes", s.presenceMinutes},
      {"presence_text", s.presenceText},
      {"break_minutes", month.breakTotal},
      {"reports", std::move(reports)},
      {"corrections",
       {{"enabled", month.fixEnabled},
        {"fix100", month.fix100},
        {"fix125", month.fix125},
        {"fix150", month.fix150},
        {"fix200", month.fix200},
        {"deficit", month.fixDeficit},
        {"position", month.fixPosition}}},
      {"bonus", s.bonus},
  };
}

// The shown flag comes from the caller, not from the wage result; the amounts are written either
// way.
json WageJson(const TWageResult& wage, bool shown) {
  return json{
      {"shown", shown},
      {"wage", wage.wage},
      {"travel", wage.travel},
      {"bonus", wage.bonus},
      {"total", wage.total},
      {"hourly_applies", wage.hourlyApplies},
      {"daily_applies", wage.dailyApplies},
      {"shown_rate", wage.shownRate},
      {"hourly_rate", wage.hourlyRate},
      {"daily_amount", wage.dailyAmount},
      {"deficit_deduction", wage.deficitDeduction},
  };
}

json MonthViewJson(const Session& s, const MonthView& view) {
  std::string name, card;
  // Name and card are filled only for a worker in 1..kMaxWorkers; otherwise both stay empty
  // strings.
  if (view.worker >= 1 && view.worker <= kMaxWorkers) {
    WorkerView w = s.settings.Worker(view.worker);
    name = w.Name();
    card = FromStored(w.Card1Text());
  }
  // error_label is an empty string unless the view marks the label as visible.
  return json{
      {"worker", view.worker},
      {"name", name},
      {"card", card},
      {"caption", view.caption},
      {"period", {{"start", view.period.start}, {"end", view.period.end}}},
      {"ok", view.ok},
      {"error_label", view.errorLabelVisible ? view.errorLabel : std::string()},
      {"grid", GridJson(view.grid)},
      {"days", DaysJson(s.month, view)},
      {"month", MonthJson(s.month)},
      {"wage", WageJson(s.month.wage, view.wageShown)},
      {"totals_panel", TotalsPanelJson(view.totals)},
      {"summary_line", SummaryLineJson(view.summaryLine)},
      {"warnings", view.errors},
  };
}

// Two-space indent. error_handler_t::replace turns invalid UTF-8 bytes into U+FFFD instead of
// throwing, so a bad stored byte cannot stop the output.
std::string DumpJson(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); }

}  // namespace dz::cli
