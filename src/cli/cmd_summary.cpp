// dadezu-report summary: the summary line of every worker who may log in,
// one row per worker (worker number, card, then the 23 texts), as CSV for a
// spreadsheet or as JSON. One Session serves all workers, so the incremental
// transaction index reads each month file once.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "session/session.h"
#include "report/summary_table.h"

namespace dz::cli {

namespace {

using Json = nlohmann::ordered_json;

Json SummaryJson(const Session& s, const std::vector<SummaryRow>& rows) {
  Json workers = Json::array();
  for (const SummaryRow& row : rows) {
    Json texts = Json::array();
    for (const std::string& t : row.texts) texts.push_back(t);
    workers.push_back(Json{{"worker", row.worker}, {"card", row.card}, {"summary_line", std::move(texts)}});
  }
  Json columns = Json::array();
  for (std::string_view name : kSummaryColumnNames) columns.push_back(std::string(name));
  return Json{{"period", {{"start", s.period.start}, {"end", s.period.end}}},
              {"columns", std::move(columns)},
              {"workers", std::move(workers)}};
}

}  // namespace

int RunSummary(const std::filesystem::path& dataDir, const std::string& month, const Clock& today, Format format) {
  int chosenMonth = 0, chosenYear = 0;
  std::unique_ptr<Session> session = OpenSession(dataDir, month, today, chosenMonth, chosenYear);
  if (!session) return 2;
  Session& s = *session;
  std::vector<SummaryRow> rows = CollectSummaryRows(s, chosenMonth, chosenYear);
  for (const SummaryRow& row : rows) {
    if (!row.dataError.empty()) {
      std::cerr << ("dadezu-report: " + OneLine(row.dataError) + "\n");
      return 2;
    }
  }
  // Each warning goes out whole, in one write (the error stream is not buffered).
  for (const SummaryRow& row : rows)
    for (const std::string& warning : row.warnings)
      std::cerr << ("worker " + std::to_string(row.worker) + ": " + OneLine(warning) + "\n");

  if (format == Format::Json)
    std::cout << SummaryJson(s, rows).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  else
    std::cout << SummaryCsv(rows, /*withBom=*/format == Format::Csv);
  std::cout.flush();
  return 0;
}

}  // namespace dz::cli

