/*
 * Lays a print report out in grid pixels (column edges, row heights), picks one scale for the
 * page, splits the rows into page ranges, then paints each page cell by cell with QPainter.
 * PaintPrintPage reads only what LayOutPrintReport produced, so a layout must be made for the same
 * report and page size first. PaintPrintReports lays out and paints each report on a paged device;
 * PreviewPicture lays the same report out inside A4-shaped pages of a given pixel width and stacks
 * them on one image. Texts, looks and merges all come from the print model.
 */
#include "report/ui/print_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace dz {

namespace {

// Points to screen pixels at 96 pixels per inch: 72 points are 96 pixels, so 9 points become 12
// pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kMinRowHeight = 16;      // the grid's own row height
constexpr double kRowPerFontPixel = 1.6;  // row height for a font of one pixel
constexpr double kCellPadding = 2;
constexpr double kFitAllowance = 0.95;
// A report only a little longer than the page is shrunk onto it rather than
// spread over two pages.
constexpr double kShrinkToOnePage = 0.8;
// Height over width of an A4 sheet: a 912-pixel-wide preview page is 912 × 297 / 210 = 1289.8,
// rounded to 1290 pixels tall.
constexpr double kA4Ratio = 297.0 / 210.0;
// Pixels of grey between stacked preview pages.
constexpr int kPreviewGap = 12;

QColor Colour(Rgb c) { return QColor(c.r, c.g, c.b); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

QFont CellFont(const PrintLook& look) {
  QFont font("Arial");
  // At least one pixel, so a zero or tiny point size still gives a usable font.
  font.setPixelSize(std::max(1, int(std::lround(look.points * kPixelsPerPoint))));
  font.setBold(look.bold);
  return font;
}

// A fixed height from the model wins; otherwise the largest font of the row, in pixels, times 1.6,
// rounded up and never under 16. E.g. 12 points: 12 × 4/3 × 1.6 = 25.6, so 26. Looks are read with
// printing false, so preview and printout get the same heights.
double RowHeight(const PrintReport& report, int row) {
  if (std::optional<int> fixed = PrintRowHeight(report, row)) return *fixed;
  int points = 0;
  for (int c = 0; c < kGridColumns; ++c) points = std::max(points, PrintCellLook(report, row, c, false).points);
  return std::max(kMinRowHeight, std::ceil(points * kPixelsPerPoint * kRowPerFontPixel));
}

// The cell's rectangle, its merge included (a merge wider than the table
// reaches to the last column).
QRectF CellRect(const PrintLayout& layout, const CellMerge* merge, int row, int col, double top) {
  // Without a merge the rectangle is one column and one row; a merge spans its own columns and
  // rows from its origin, its right edge capped at kGridColumns.
  int c0 = col, c1 = col + 1, r1 = row + 1;
  if (merge) {
    c0 = merge->col;
    c1 = std::min(kGridColumns, merge->col + merge->width);
    r1 = merge->row + merge->height;
  }
  double height = 0;
  // Heights are summed from `row`, not from the merge's first row, so a merge carried over from
  // the page before covers only its remaining rows; rows beyond the layout are not counted.
  for (int r = row; r < r1 && r < int(layout.rowHeight.size()); ++r) height += layout.rowHeight[size_t(r)];
  // Columns run from the left: column 0 is the left-most, as on the printed page.
  return QRectF(layout.columnX[size_t(c0)], top, layout.columnX[size_t(c1)] - layout.columnX[size_t(c0)], height);
}

void PaintCell(QPainter& painter, const PrintReport& report, int row, int col, const QRectF& rect, bool printing) {
  const PrintLook look = PrintCellLook(report, row, col, printing);
  // Fill, then border, then text, so the text stays on top of the fill.
  if (look.background) painter.fillRect(rect, Colour(*look.background));
  if (look.borders) {
    painter.setPen(QPen(QColor(96, 96, 96), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
  }
  const QString text = Q(report.Text(row, col));
  // Blank text, or a cell under 2 pixels tall, gets only its fill and border.
  if (text.trimmed().isEmpty() || rect.height() < 2) return;

  QFont font = CellFont(look);
  // A text wider than its cell is set smaller rather than cut: nothing printed is lost.
  // The measure is of the unscaled font; hinting at the device's size may
  // widen the text a little, hence the allowance.
  const double room = (rect.width() - 2 * kCellPadding) * kFitAllowance;
  const double wide = QFontMetricsF(font).horizontalAdvance(text);
  // E.g. room 50 for text 60 wide at 20 pixels: 20 × 50 / 60 = 16.7, floored to 16. Room of zero
  // or less leaves the size alone.
  if (wide > room && room > 0) font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * room / wide))));
  painter.setFont(font);
  painter.setPen(look.text ? Colour(*look.text) : QColor(Qt::black));

  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(look.leftToRight ? Qt::LeftToRight : Qt::RightToLeft);
  // Left-to-right cells centre and right-to-left ones align right by default; an explicit Left or
  // Right overrides either, and AlignAbsolute keeps those literal instead of mirrored for
  // right-to-left text.
  Qt::Alignment horizontal = look.leftToRight ? Qt::AlignHCenter : Qt::AlignRight;
  if (look.align == PrintAlign::Left) horizontal = Qt::AlignLeft;
  if (look.align == PrintAlign::Right) horizontal = Qt::AlignRight;
  option.setAlignment(horizontal | Qt::AlignVCenter | Qt::AlignAbsolute);
  painter.drawText(rect.adjusted(kCellPadding, 0, -kCellPadding, 0), text, option);
}

}  // namespace

PrintLayout LayOutPrintReport(const PrintReport& report, QSizeF page) {
  PrintLayout layout;
  layout.columnX.push_back(0);
  // Running sums of the column widths, so columnX has kGridColumns + 1 entries and its last is the
  // table's width.
  for (int c = 0; c < kGridColumns; ++c) layout.columnX.push_back(layout.columnX.back() + PrintColumnWidth(c));
  double total = 0;
  for (int r = 0; r < report.RowCount(); ++r) {
    layout.rowHeight.push_back(RowHeight(report, r));
    total += layout.rowHeight.back();
  }
  const double byWidth = page.width() / layout.Width();
  // A report with no rows has no height to fit; it takes the width scale and avoids dividing by
  // zero.
  const double byHeight = total > 0 ? page.height() / total : byWidth;
  layout.scale = byWidth;
  // E.g. byWidth 2.0: a byHeight of 1.7 is at least 1.6, so the whole report goes on one page at
  // 1.7; at 1.5 the scale stays 2.0 and the rows spill over.
  if (byHeight < byWidth && byHeight >= kShrinkToOnePage * byWidth) layout.scale = byHeight;

  // Rows onto pages.
  const double pageRows = page.height() / layout.scale;
  int first = 0;
  double used = 0;
  for (int r = 0; r < report.RowCount(); ++r) {
    const double h = layout.rowHeight[size_t(r)];
    // A row opens a new page when it would overflow the page height in grid pixels (1e-6 absorbs
    // rounding); r > first keeps at least one row per page, so a row taller than the page gets a
    // page of its own.
    if (r > first && used + h > pageRows + 1e-6) {
      layout.pages.emplace_back(first, r);
      first = r;
      used = 0;
    }
    used += h;
  }
  // The last range is always added, so a report without rows still has one empty page.
  layout.pages.emplace_back(first, report.RowCount());
  return layout;
}

void PaintPrintPage(QPainter& painter, const PrintReport& report, const PrintLayout& layout, int index,
                    const QRectF& target, bool printing) {
  // An index outside the layout paints nothing.
  if (index < 0 || index >= int(layout.pages.size())) return;
  const auto [first, end] = layout.pages[size_t(index)];
  // save and restore keep this page's translation and scale from reaching the next page or the
  // caller.
  painter.save();
  // Centred across the page.
  const double left = target.left() + std::max(0.0, (target.width() - layout.Width() * layout.scale) / 2);
  painter.translate(left, target.top());
  painter.scale(layout.scale, layout.scale);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);

  double top = 0;
  for (int r = first; r < end; ++r) {
    for (int c = 0; c < kGridColumns; ++c) {
      const CellMerge* merge = report.MergeAt(r, c);
      // A merged area is painted once, from its first cell (or from the
      // page's first row when it began on the page before).
      if (merge && (merge->col != c || (merge->row != r && r != first))) continue;
      PaintCell(painter, report, merge ? merge->row : r, merge ? merge->col : c,
                CellRect(layout, merge, r, c, top), printing);
    }
    top += layout.rowHeight[size_t(r)];
  }
  painter.restore();
}

bool PaintPrintReports(QPagedPaintDevice& device, const std::vector<PrintReport>& reports, bool printing) {
  QPainter painter;
  // One painter serves every page; if it cannot begin, nothing is drawn and the answer is false.
  if (!painter.begin(&device)) return false;
  // Each report is laid out for the whole device area in the device's own units.
  const QRectF target(0, 0, device.width(), device.height());
  bool firstPage = true;
  for (const PrintReport& report : reports) {
    const PrintLayout layout = LayOutPrintReport(report, target.size());
    for (int page = 0; page < int(layout.pages.size()); ++page) {
      // A new page before every page but the very first, including the first page of each later
      // report; if the device refuses one, the painter is ended and the answer is false.
      if (!firstPage && !device.newPage()) return painter.end(), false;
      firstPage = false;
      PaintPrintPage(painter, report, layout, page, target, printing);
    }
  }
  return painter.end();
}

QImage PreviewPicture(const PrintReport& report, int width) {
  // Widths under 100 pixels are raised to 100.
  width = std::max(width, 100);
  const int pageHeight = int(std::lround(width * kA4Ratio));
  // Ten millimetres in proportion to A4's 210 mm width: at 912 pixels, 912 × 10 / 210 ≈ 43.4
  // pixels on every side.
  const double margin = width * kPrintMarginMillimetres / 210.0;
  const QRectF inside(margin, margin, width - 2 * margin, pageHeight - 2 * margin);
  const PrintLayout layout = LayOutPrintReport(report, inside.size());
  const int pages = int(layout.pages.size());
  // A layout always has at least one page, so the height is positive: one page is pageHeight, two
  // are 2 × pageHeight + 12.
  QImage picture(width, pages * pageHeight + (pages - 1) * kPreviewGap, QImage::Format_RGB32);
  picture.fill(QColor(160, 160, 160));
  QPainter painter(&picture);
  for (int page = 0; page < pages; ++page) {
    const double y = page * (pageHeight + kPreviewGap);
    painter.fillRect(QRectF(0, y, width, pageHeight), Qt::white);
    // Painted inside that page's margins with the screen's shade (printing false).
    PaintPrintPage(painter, report, layout, page, inside.translated(0, y), false);
  }
  return picture;
}

}  // namespace dz
