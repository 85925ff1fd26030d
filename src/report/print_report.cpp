/*
 * Builds the printed report table from a MonthView that has already been computed. The heading
 * comes from the worker's settings and the period. The grid is copied with its columns mirrored
 * and its remarks cut short. When asked for, a footer follows with the totals items, three to a
 * row, and two signature lines. Each merge takes its row index from RowCount() before the row is
 * pushed, so it points at the row about to be added.
 */
#include "report/print_report.h"

#include <algorithm>

#include "report/month_view.h"
#include "report/text_report.h"
#include "session/session.h"
#include "store/cp1255.h"
#include "store/values.h"

namespace dz {

namespace {

// Print font sizes outside 6..16 fall back to 9.
constexpr int kMinPrintFont = 6, kMaxPrintFont = 16, kPrintFontFallback = 9;

// The first `count` characters of a UTF-8 text (a byte that starts no
// character counts as one).
std::string FirstCharacters(std::string_view text, int count) {
  // `i` counts bytes while `n` counts characters. For example, three two-byte Hebrew letters with
  // count 2 end at i = 4.
  size_t i = 0;
  for (int n = 0; n < count && i < text.size(); ++n) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8At(text, i, cp, Utf8Rule::kLoose);
    // A byte that decodes to length 0 still advances by one, so a malformed text cannot stop the
    // loop from moving forward.
    i += len == 0 ? 1 : len;
  }
  return std::string(text.substr(0, i));
}

bool Blank(std::string_view text) { return Trim(text).empty(); }

}  // namespace

int PrintFontSize(const Settings& settings) {
  // A stored 20 or 0 both print at 9.
  const int32_t size = settings.Int32(zv::kPrintFont);
  return size < kMinPrintFont || size > kMaxPrintFont ? kPrintFontFallback : int(size);
}

bool PrintWithGridFont(const Settings& settings) { return settings.Byte(zv::kPrintFixedFont) == 1; }

int PrintBaseFontSize(const Settings& settings, int displayPoints) {
  return PrintWithGridFont(settings) ? PrintFontSize(settings) : displayPoints;
}

std::string PrintWorkerLine(const WorkerView& worker) {
  std::string line = std::string(kPrintWorkerName) + worker.Name() + std::string(kPrintWorkerCode) +
                     std::to_string(worker.SortCode());
  // An identity number of 0 leaves out the whole identity part, including its blanks.
  if (worker.IdNumber() != 0) line += " " + std::string(kPrintIdNumber) + std::to_string(worker.IdNumber()) + " ";
  line += std::string(kPrintPayrollNumber) + std::to_string(worker.PayrollNumber());
  return line;
}

std::string PrintCellText(std::string_view gridText) {
  // Separator cells get their own print text; every other cell gets a leading blank.
  if (gridText == kSeparatorText) return std::string(kPrintSeparatorText);
  return " " + std::string(gridText);
}

std::string PrintRemarkText(std::string_view copied) { return FirstCharacters(Trim(copied), kPrintRemarkLength); }

std::vector<PrintTotalsItem> PrintTotalsItems(const Session& s, const MonthView& view) {
  // Summary line indexes: 6 holds the total hours, 1 the regular hours, 3..5 the overtime tiers
  // (labelled from 20..22), 2 all overtime, 13 and 14 the standard, 12 the deficit and 7 the days
  // present.
  const auto& line = view.summaryLine;
  std::vector<PrintTotalsItem> items{
      {"סה\"כ שעות", line[6]},
      {"רגילות 100%", line[1]},
  };
  for (int tier = 0; tier < 3; ++tier) items.push_back({"נוספות " + Trim(line[size_t(20 + tier)]), line[size_t(3 + tier)]});
  items.push_back({"סה\"כ נוספות", line[2]});
  items.push_back({"תקן חודשי", line[13]});
  items.push_back({"ימי תקן", line[14]});
  // The balance is taken from the model's summary, not from the summary line.
  items.push_back({"הפרש", s.month.summary.balanceText});
  items.push_back({"חוסר", line[12]});
  items.push_back({"ימי נוכחות", line[7]});
  // Absence rows whose label is blank are left out, so the item count varies.
  for (const auto& row : view.totals.absence.rows)
    if (!Blank(row[0])) items.push_back({Trim(row[0]), row[1]});
  return items;
}

PrintReport BuildPrintReport(const Session& s, const MonthView& view, const PrintOptions& options) {
  PrintReport report;
  report.month = options.month;
  // Maps any year to 0..99 even when negative: 2024 gives 24, -1 gives 99.
  report.year2 = ((options.year2 % 100) + 100) % 100;
  report.worker = view.worker;
  report.dayPoints = PrintBaseFontSize(s.settings, options.displayPoints);
  // The size check keeps the byte read inside the settings block; a shorter block prints the
  // warning on red.
  report.warningOnBlack = s.settings.main.size() > kPrintWarningOnBlack && s.settings.Byte(kPrintWarningOnBlack) != 0;
  // Day errors are indexed from 1 and read only up to kMaxDays, however many days the view
  // reports.
  for (int day = 1; day <= std::min(view.days, kMaxDays); ++day)
    if (s.month.dayError[size_t(day)] != 0) report.monthHasErrors = true;

  const ReportGrid& grid = view.grid;
  report.gridRows = grid.RowCount();
  // One empty row for each of the six heading rows and each grid row; the footer rows are appended
  // later.
  report.rows.assign(size_t(kPrintHeadingRows + report.gridRows), GridRow{});

  // The heading.
  report.merges = {{0, 0, 5, 1}, {5, 0, 5, 1}, {0, 1, 5, 1}, {5, 1, 5, 1}, {0, 2, 5, 1},
                   {5, 2, 5, 1}, {1, 3, 12, 1}, {0, 4, 5, 1}, {5, 4, 5, 1}, {0, 5, 15, 1}};
  if (report.monthHasErrors) report.rows[1][0] = std::string(kPrintErrorsWarning);
  if (view.worker >= 1 && view.worker <= kMaxWorkers) {
    const WorkerView worker = s.settings.Worker(view.worker);
    report.workerName = worker.Name();
    report.rows[1][5] = s.settings.CompanyName(worker.Company());
    report.rows[3][1] = PrintWorkerLine(worker);
    report.rows[4][5] = std::string(kPrintAgreement) + AgreementName(s, worker.AgreementNumber());
  }
  // The month title is written even when the worker is out of range and the worker rows stay
  // empty.
  report.rows[2][5] = std::string(kPrintMonthTitle) + TwoDigits(report.month) + "/" + TwoDigits(report.year2);

  // The grid, its columns mirrored. The last row keeps its own cells: its
  // third exit is never hidden under the remark.
  for (int r = 0; r < report.gridRows; ++r) {
    GridRow& out = report.rows[size_t(r + kPrintHeadingRows)];
    // Grid column c lands in printed column kGridColumns - 1 - c.
    for (int c = 0; c < kGridColumns; ++c) out[size_t(kGridColumns - 1 - c)] = PrintCellText(grid.Text(r, c));
    // After mirroring, column 0 holds the remark. The header row and the last grid row keep their
    // full text.
    if (r != 0 && r != report.gridRows - 1) out[0] = PrintRemarkText(out[0]);
  }

  if (options.withTotals) {
    report.rows.push_back(GridRow{});  // a blank row between the grid and the footer
    // The footer starts at the title row, after the blank separator row.
    report.footerStart = report.RowCount();
    GridRow title{};
    title[0] = std::string(kPrintTotalsTitle);
    report.merges.push_back({0, report.RowCount(), kGridColumns, 1});
    report.rows.push_back(title);
    const std::vector<PrintTotalsItem> items = PrintTotalsItems(s, view);
    // Three items to a row, read from the right: label over two columns, value in one.
    constexpr int kLabelColumn[kPrintTotalsPerRow] = {7, 4, 1};
    // The eleven fixed items without absence rows fill rows of 3, 3, 3 and 2. Each label sits in
    // column 7, 4 or 1 and is merged over two columns, with its value in the column to its left.
    for (size_t i = 0; i < items.size(); i += kPrintTotalsPerRow) {
      GridRow row{};
      const int r = report.RowCount();
      for (size_t k = 0; k < kPrintTotalsPerRow && i + k < items.size(); ++k) {
        const int label = kLabelColumn[k];
        row[size_t(label)] = items[i + k].label + ":";
        row[size_t(label - 1)] = items[i + k].value;
        report.merges.push_back({label, r, 2, 1});
      }
      report.rows.push_back(row);
    }
    // A blank row and the two signature rows: PrintCellLook counts these three as the rows after
    // the items, so they do not read left to right.
    report.rows.push_back(GridRow{});
    for (std::string_view signature : {kPrintWorkerSignature, kPrintManagerSignature}) {
      GridRow row{};
      row[0] = std::string(signature);
      report.merges.push_back({0, report.RowCount(), kGridColumns, 1});
      report.rows.push_back(row);
    }
  }
  return report;
}

}  // namespace dz
