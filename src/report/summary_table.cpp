/*
 * Collects the month summary of every worker allowed to log in, by showing each worker's month on
 * one shared Session, and writes the rows as CSV. CollectSummaryRows chooses the month once, then
 * switches s.CurrentWorker before each view. The CSV header lists the column names in the same
 * order as each row's 23 texts.
 */
#include "report/summary_table.h"

#include "report/month_view.h"
#include "session/session.h"
#include "store/cp1255.h"

namespace dz {

// The order matches the positions of the 23 summary-line texts, which TextReport also reads by
// index.
const std::array<std::string_view, 23> kSummaryColumnNames{
    "name",           "tier1",          "overtime",      "tier2",          "tier3",         "tier4",
    "total",          "days_present",   "vacation_days", "sickness_days",  "holiday_days",  "holiday_eve_days",
    "deficit",        "standard",       "standard_days", "travel",         "wage",          "wage_total",
    "payroll_number", "id_number",      "tier2_percent", "tier3_percent",  "tier4_percent"};

bool ParseMonthYear(std::string_view text, int& month, int& year) {
  // The text must be exactly "MM/YYYY". For example, "03/2024" gives month 3 and year 2024, while
  // "3/2024" fails.
  if (text.size() != 7 || text[2] != '/') return false;
  for (size_t i : {0u, 1u, 3u, 4u, 5u, 6u})
    if (text[i] < '0' || text[i] > '9') return false;
  month = (text[0] - '0') * 10 + (text[1] - '0');
  year = (text[3] - '0') * 1000 + (text[4] - '0') * 100 + (text[5] - '0') * 10 + (text[6] - '0');
  return month >= 1 && month <= 12 && year >= 1980 && year <= 2079;
}


std::vector<SummaryRow> CollectSummaryRows(Session& s, int month, int year) {
  std::vector<SummaryRow> rows;
  ChooseMonth(s, month, year);
  bool first = true;
  for (int worker = 1; worker <= kMaxWorkers; ++worker) {
    if (!s.settings.MayLogIn(worker)) continue;
    s.CurrentWorker = worker;
    // Only the first permitted worker's view is opened with firstOpen set. The flag is cleared
    // even when that view is not shown.
    MonthView view = ShowWorkerMonth(s, {.firstOpen = first, .summaryOnly = true});
    first = false;
    if (!view.shown) continue;
    SummaryRow row;
    row.worker = worker;
    row.card = FromStored(s.settings.Worker(worker).Card1Text());
    row.texts = view.summaryLine;
    row.dataError = view.dataError;
    row.warnings = view.errors;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string CsvField(std::string_view text) {
  // A field without a comma, quote, CR or LF is written unchanged. Otherwise it is quoted with
  // inner quotes doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string SummaryCsv(const std::vector<SummaryRow>& rows, bool withBom) {
  std::string out;
  // These are the UTF-8 byte-order mark bytes.
  if (withBom) out += "\xEF\xBB\xBF";
  out += "worker,card";
  for (std::string_view name : kSummaryColumnNames) out += "," + CsvField(name);
  out += "\r\n";
  for (const SummaryRow& row : rows) {
    out += std::to_string(row.worker) + "," + CsvField(row.card);
    for (const std::string& t : row.texts) out += "," + CsvField(t);
    out += "\r\n";
  }
  return out;
}

}  // namespace dz
