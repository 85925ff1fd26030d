// Paints the report grid and the totals of the monthly report screen from
// the view model: texts, colours, frames and gradients, hints with the error
// picture, time cells read left to right, the absence table, the wage-rate
// labels. Nothing here decides a rule; every look comes from the model.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "report/report_grid.h"
#include "report/totals_panel.h"

namespace dz {

// Item data of the report grid's cells beside text, colours and tool tip.
enum ReportGridRole : int {
  kFrameRole = Qt::UserRole + 1,  // bool: red borders on top, left and right
  kTopBorderRole,                 // bool: red top border (the cell below a framed cell)
  kGradientRole,                  // bool: the frame's gradient as background
  kHintTitleRole,                 // QString
  kHintTextRole,                  // QString
  kHintPictureRole,               // bool: the error picture beside the hint
  kLeftToRightRole,               // bool: the cell's text reads left to right
  kTodayRole,                     // bool: the cell is in today's row (framed in its own colour)
};

// The frame of today's row: a colour that no rule of the grid uses.
inline const QColor kTodayFrameColour(0, 150, 70);

// Draws the frame gradient and borders of a cell and lays time cells out
// left to right; everything else as the ordinary item delegate.
class ReportGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The small error picture shown in the hint of a day with an error.
QPixmap ErrorHintPicture();
// The hint of a cell as rich text (title, picture and text; line breaks and
// blanks kept); empty when the look has no hint.
QString HintHtml(const CellLook& look);

// Table row of a grid row: the grid's row 0 is the table's header.
inline int TableRowOfGridRow(int gridRow) { return gridRow - 1; }
inline int GridRowOfTableRow(int tableRow) { return tableRow + 1; }

// Writes the header texts of the grid (row 0 of `grid`) into the table's header.
void PaintGridHeader(QTableWidget& table, const GridRow& header);
// Writes every day and separator row of `grid` into `table` (header excluded).
void PaintReportGrid(QTableWidget& table, const ReportGrid& grid);

// Writes the absence table: its rows, and a vertical scroll bar shown always
// when the model asks for one, never otherwise.
void PaintAbsenceTable(QTableWidget& table, const AbsenceTable& absence);

// Writes the wage-rate caption and value and shows or hides both.
void PaintWageLabels(QLabel& caption, QLabel& value, const WageLabels& labels);

}  // namespace dz
