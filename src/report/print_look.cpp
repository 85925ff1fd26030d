// The parts of the printed report its painters need besides the texts: the
// cell texts and merges, column widths, row heights and the look of every
// cell. They depend on the report alone (and the text helpers of
// store/values), so the PDF writer's module of dadezu-report carries this
// file with it.
#include <algorithm>

#include "report/print_report.h"
#include "store/values.h"

namespace dz {

namespace {

const std::string kNoText;

constexpr int kSpacerPoints = 8, kHeadingPoints = 12, kTitlesPoints = 10, kMinDayPoints = 9;
constexpr int kFooterPoints = 10;
// After the totals items: a blank row and the two signature lines.
constexpr int kPrintFooterRowsAfterItems = 3;

bool Blank(std::string_view text) { return Trim(text).empty(); }

}  // namespace

const std::string& PrintReport::Text(int row, int col) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= kGridColumns) return kNoText;
  return rows[size_t(row)][size_t(col)];
}

const CellMerge* PrintReport::MergeAt(int row, int col) const {
  for (const CellMerge& m : merges)
    if (row >= m.row && row < m.row + m.height && col >= m.col && col < m.col + m.width) return &m;
  return nullptr;
}

int PrintColumnWidth(int col) {
  if (col < 0 || col >= kGridColumns) return 0;
  return kGridColumnWidths[size_t(kGridColumns - 1 - col)];
}

std::optional<int> PrintRowHeight(const PrintReport& report, int row) {
  if (row == 0 || row == 5) return 1;
  if (row == 1 && Blank(report.Text(1, 0)) && Blank(report.Text(1, 5))) return 1;
  return std::nullopt;
}

PrintLook PrintCellLook(const PrintReport& report, int row, int col, bool printing) {
  PrintLook look;
  const Rgb shade = printing ? kPrintShadePrinting : kPrintShade;
  const int gridEnd = kPrintHeadingRows + report.gridRows;
  if (row < kPrintHeadingRows) {
    look.borders = false;
    if (row == 0 || row == 5) {
      look.points = kSpacerPoints;
    } else {
      look.points = kHeadingPoints;
      look.bold = true;
    }
    if (row == 1 && col == 0 && report.monthHasErrors) {
      look.text = kWhite;
      look.background = report.warningOnBlack ? kBlack : kRed;
    }
    return look;
  }
  if (row == kPrintHeadingRows) {
    look.points = kTitlesPoints;
    look.bold = true;
    look.background = shade;
    return look;
  }
  if (row < gridEnd) {
    look.points = std::max(kMinDayPoints, report.dayPoints);
    look.leftToRight = col >= 1 && col <= 6;
    // A separator row: dashes and paper in the shade, so that it reads as an empty band.
    if (Trim(report.Text(row, kGridColumns - 2)).starts_with("---")) {
      look.text = shade;
      look.background = shade;
    }
    if (col == 1) {
      const std::string& text = report.Text(row, col);
      if (text.find('+') != std::string::npos)
        look.align = PrintAlign::Left;
      else if (text.find('-') != std::string::npos && !text.starts_with("--"))
        look.align = PrintAlign::Right;
    }
    return look;
  }
  // The footer.
  look.borders = false;
  look.points = kFooterPoints;
  if (row == report.footerStart) {
    look.points = kHeadingPoints;
    look.bold = true;
  }
  // The values of the totals (columns 6, 3 and 0 of the item rows) read left to right.
  const bool itemRow = row > report.footerStart && row < report.RowCount() - kPrintFooterRowsAfterItems;
  look.leftToRight = itemRow && col % kPrintTotalsPerRow == 0;
  return look;
}

}  // namespace dz
