// The summary table of a month: the summary line of every worker who may log
// in, one row per worker, and its CSV form for spreadsheets. One Session is
// reused for all workers, so the incremental transaction index reads each
// month file of the period once.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings.h"
#include "store/values.h"

namespace dz {

struct Session;

struct SummaryRow {
  int worker = 0;
  std::string card;                        // the first card number text (UTF-8)
  std::array<std::string, 23> texts{};     // the summary line
  std::string dataError;                   // MonthView::dataError
  std::vector<std::string> warnings;       // MonthView::errors
};

// Column names of the 23 summary texts (CSV header and JSON).
extern const std::array<std::string_view, 23> kSummaryColumnNames;

// "MM/YYYY" -> month 1..12 and a four-digit year 1980..2079.
bool ParseMonthYear(std::string_view text, int& month, int& year);


// Shows the month `month`/`year` of every listed worker in `s` and collects
// the summary lines. Leaves `s.period` at the month's period.
std::vector<SummaryRow> CollectSummaryRows(Session& s, int month, int year);

// One CSV field (RFC 4180: quoted when it holds a comma, a quote, CR or LF).
std::string CsvField(std::string_view text);
// Header row, then one row per worker; CR LF line ends; a UTF-8 byte-order
// mark first when `withBom`, so a spreadsheet reads the Hebrew texts.
std::string SummaryCsv(const std::vector<SummaryRow>& rows, bool withBom);

}  // namespace dz
