/*
 * Paints the report view into Qt tables and labels. PaintReportGrid copies each cell's text and
 * look into item data roles, and ReportGridDelegate reads those roles back to draw the gradient,
 * today's frame and the red frames. Cell hints become tooltip HTML built by HintHtml, with the
 * error picture embedded as a PNG data URL. The absence table and the wage labels are copied from
 * their panel data as they stand.
 */
#include "report/ui/month_painter.h"

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "widgets/bidi_text.h"
#include "widgets/qt_colour.h"

namespace dz {

namespace {

constexpr int kFirstTimeColumn = 2;
constexpr int kLastTimeColumn = 7;

// Columns 2..7 hold times. They are centred and drawn left to right inside the right-to-left grid.
bool IsTimeColumn(int col) { return col >= kFirstTimeColumn && col <= kLastTimeColumn; }

// Hint text as rich text: every blank kept, "\r\n" a line break.
QString PreservedHtml(const std::string& text) {
  // A date or a number inside the Hebrew hint reads as written.
  QString escaped = IsolateLeftToRight(QString::fromStdString(text)).toHtmlEscaped();
  // CRLF is folded first and then any lone CR, so each break becomes exactly one <br>: "a\r\nb\rc"
  // gives "a<br>b<br>c".
  escaped.replace("\r\n", "\n");
  escaped.replace('\r', '\n');
  escaped.replace('\n', "<br>");
  return escaped;
}

QString PictureDataUrl() {
  // The URL is rendered once, on the first hint with a picture, and kept for the rest of the
  // program.
  static const QString url = [] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ErrorHintPicture().save(&buffer, "PNG");
    return QString("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
  }();
  return url;
}

}  // namespace

QPixmap ErrorHintPicture() {
  return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32);
}

QString HintHtml(const CellLook& look) {
  // A cell with neither title nor text gets an empty tooltip, which GridHint treats as no hint.
  if (look.hintTitle.empty() && look.hintText.empty()) return {};
  QString html = "<div style=\"white-space:pre\">";
  // The picture and the bold title share a one-row table, so the title sits beside the picture and
  // is centred on it.
  if (look.hintPicture || !look.hintTitle.empty()) {
    html += "<table cellspacing=\"2\"><tr>";
    if (look.hintPicture) html += "<td><img src=\"" + PictureDataUrl() + "\"></td>";
    if (!look.hintTitle.empty()) html += "<td valign=\"middle\"><b>" + PreservedHtml(look.hintTitle) + "</b></td>";
    html += "</tr></table>";
  }
  html += PreservedHtml(look.hintText);
  html += "</div>";
  return html;
}

void ReportGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The role overrides the direction the style would otherwise take from the widget.
  if (index.data(kLeftToRightRole).toBool()) option->direction = Qt::LeftToRight;
}

void ReportGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const bool frame = index.data(kFrameRole).toBool();
  const bool topBorder = index.data(kTopBorderRole).toBool();
  const QRect r = opt.rect;

  if (index.data(kGradientRole).toBool()) {
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, ToQColor(kFrameGradientFrom));
    gradient.setColorAt(1, ToQColor(kFrameGradientTo));
    painter->fillRect(r, gradient);
    // The gradient is drawn first and the background brush is cleared, so the style's item drawing
    // leaves the gradient showing.
    opt.backgroundBrush = Qt::NoBrush;
  }
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  if (index.data(kTodayRole).toBool()) {
    // Today's row: a line above and below every cell, closed at both ends.
    painter->save();
    const int w = 2;
    painter->fillRect(QRect(r.left(), r.top(), r.width(), w), kTodayFrameColour);
    painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), kTodayFrameColour);
    const int columns = index.model()->columnCount();
    if (index.column() == 0 || index.column() == columns - 1) {
      // The first and the last column close the frame on their outer side
      // (column 0 stands on the right of a right-to-left grid).
      const bool rightToLeft = widget && widget->layoutDirection() == Qt::RightToLeft;
      // In a right-to-left grid, column 0 gives true == true, so its line goes on the right edge,
      // and the last column gives false == true, the left edge. In a left-to-right grid, column 0
      // gets the left edge.
      const bool rightEdge = (index.column() == 0) == rightToLeft;
      const int x = rightEdge ? r.right() - w + 1 : r.left();
      painter->fillRect(QRect(x, r.top(), w, r.height()), kTodayFrameColour);
    }
    painter->restore();
  }
  // topBorder draws only the top line, and frame adds both side lines; neither draws a bottom
  // line. These red lines are drawn after today's frame, so they lie on top of it.
  if (frame || topBorder) {
    painter->save();
    const QColor red = ToQColor(kFrameColour);
    const int w = kFrameWidth;
    painter->fillRect(QRect(r.left(), r.top(), r.width(), w), red);
    if (frame) {
      painter->fillRect(QRect(r.left(), r.top(), w, r.height()), red);
      painter->fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), red);
    }
    painter->restore();
  }
}

void PaintGridHeader(QTableWidget& table, const GridRow& header) {
  table.setColumnCount(kGridColumns);
  for (int c = 0; c < kGridColumns; ++c) {
    QTableWidgetItem* item = table.horizontalHeaderItem(c);
    if (!item) {
      item = new QTableWidgetItem;
      table.setHorizontalHeaderItem(c, item);
    }
    item->setText(QString::fromStdString(header[size_t(c)]));
    item->setTextAlignment(Qt::AlignCenter);
  }
}

void PaintReportGrid(QTableWidget& table, const ReportGrid& grid) {
  const bool updates = table.updatesEnabled();
  // Updates are off during the fill and then set back to what they were, so a caller that had
  // turned them off keeps them off.
  table.setUpdatesEnabled(false);
  // Grid row 0 is not painted here: a grid of 32 rows gives 31 table rows, and an empty grid gives
  // none.
  const int rows = grid.RowCount() > 0 ? grid.RowCount() - 1 : 0;
  table.setRowCount(rows);
  for (int gridRow = 1; gridRow < grid.RowCount(); ++gridRow) {
    const int tableRow = TableRowOfGridRow(gridRow);
    const bool hasLooks = size_t(gridRow) < grid.looks.size();
    for (int c = 0; c < kGridColumns; ++c) {
      QTableWidgetItem* item = table.item(tableRow, c);
      // Items are reused across fills. New ones are selectable but not editable.
      if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table.setItem(tableRow, c, item);
      }
      // Rows beyond grid.looks get a default look with no colours, frame or hint.
      const CellLook look = hasLooks ? grid.looks[size_t(gridRow)][size_t(c)] : CellLook{};
      item->setText(QString::fromStdString(grid.Text(gridRow, c)));
      if (IsTimeColumn(c)) item->setTextAlignment(Qt::AlignCenter);
      else item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
      item->setData(kLeftToRightRole, IsTimeColumn(c));
      // An empty QVariant clears a colour left on the reused item from an earlier fill.
      item->setData(Qt::ForegroundRole, look.text ? QVariant(QBrush(ToQColor(*look.text))) : QVariant());
      item->setData(Qt::BackgroundRole, look.background ? QVariant(QBrush(ToQColor(*look.background))) : QVariant());
      item->setData(kFrameRole, look.frame);
      item->setData(kTopBorderRole, look.topBorder);
      item->setData(kGradientRole, look.gradient);
      item->setData(kHintTitleRole, QString::fromStdString(look.hintTitle));
      item->setData(kHintTextRole, QString::fromStdString(look.hintText));
      item->setData(kHintPictureRole, look.hintPicture);
      item->setToolTip(HintHtml(look));
    }
  }
  table.setUpdatesEnabled(updates);
}

void PaintAbsenceTable(QTableWidget& table, const AbsenceTable& absence) {
  table.setColumnCount(2);
  table.setRowCount(int(absence.rows.size()));
  for (int r = 0; r < int(absence.rows.size()); ++r) {
    for (int c = 0; c < 2; ++c) {
      QTableWidgetItem* item = table.item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table.setItem(r, c, item);
      }
      item->setText(QString::fromStdString(absence.rows[size_t(r)][size_t(c)]));
      item->setTextAlignment(c == 1 ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignLeading | Qt::AlignVCenter));
    }
  }
  // The policy is set on every fill, so the bar also goes away when a month needs fewer rows.
  table.setVerticalScrollBarPolicy(absence.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void PaintWageLabels(QLabel& caption, QLabel& value, const WageLabels& labels) {
  caption.setText(QString::fromStdString(labels.caption));
  value.setText(QString::fromStdString(labels.value));
  // The caption and the value always share one visibility.
  caption.setVisible(labels.visible);
  value.setVisible(labels.visible);
}

}  // namespace dz
