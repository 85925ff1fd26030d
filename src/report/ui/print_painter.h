// Paints the printed monthly report (report/print_report.h) with QPainter:
// the same table, looks and merges on the preview picture, on the printer
// and in the PDF. The table is scaled to the width of the page and centred;
// a report too long for one page goes on over further pages, at row
// boundaries. Text is drawn as text (a PDF keeps it selectable), Hebrew
// right to left, time cells left to right.
#pragma once

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "report/print_report.h"

namespace dz {

// Where each row and column of a report stands, in grid pixels, and how the
// rows are spread over pages of a given size.
struct PrintLayout {
  std::vector<double> columnX;     // left edge of each printed column; one more for the right end
  std::vector<double> rowHeight;   // of every row
  double scale = 1;                // page units per grid pixel
  std::vector<std::pair<int, int>> pages;  // [first, end) rows of each page

  double Width() const { return columnX.empty() ? 0 : columnX.back(); }
};

// Lays the report out for pages of `page` (device units).
PrintLayout LayOutPrintReport(const PrintReport& report, QSizeF page);

// Paints page `index` of the report into `target` (device units) with the
// printer's shade when `printing`.
void PaintPrintPage(QPainter& painter, const PrintReport& report, const PrintLayout& layout, int index,
                    const QRectF& target, bool printing);

// Paints every report on `device`, each from a new page (the painter must
// not be active). False when the device cannot be painted on.
bool PaintPrintReports(QPagedPaintDevice& device, const std::vector<PrintReport>& reports, bool printing);

// The preview picture: the A4 pages of the report, `width` pixels wide,
// one under the other on a grey ground.
QImage PreviewPicture(const PrintReport& report, int width);

// The A4 page of the preview and the margins of every printed page (mm).
constexpr double kPrintMarginMillimetres = 10;

}  // namespace dz
