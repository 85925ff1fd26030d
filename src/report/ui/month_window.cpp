#include "report/ui/month_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace dz {

Tform_browse_specific_worker::Tform_browse_specific_worker(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName("form_browse_specific_worker");
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlags(Qt::Window);
  resize(760, 680);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lbl_err_time = new QLabel(this);
  lbl_err_time->setObjectName("lbl_err_time");
  lbl_err_time->setStyleSheet("color: red; font-weight: bold;");
  lbl_err_time->hide();
  cb_hitalem_mishgiot_knisa_lelo_yetsia = new QCheckBox("התעלם משגיאות", this);
  cb_hitalem_mishgiot_knisa_lelo_yetsia->setObjectName("cb_hitalem_mishgiot_knisa_lelo_yetsia");
  btnChooseReport = new QPushButton("דיווח היעדרות", this);
  btnChooseReport->setObjectName("btnChooseReport");
  lblF6Key = new QLabel("F6-הערה ליום", this);
  lblF6Key->setObjectName("lblF6Key");
  top->addWidget(lbl_err_time);
  top->addWidget(cb_hitalem_mishgiot_knisa_lelo_yetsia);
  top->addStretch(1);
  top->addWidget(lblF6Key);
  top->addWidget(btnChooseReport);
  layout->addLayout(top);

  lblWorkerFixedRemark = new QLabel(this);
  lblWorkerFixedRemark->setObjectName("lblWorkerFixedRemark");
  lblWorkerFixedRemark->hide();
  layout->addWidget(lblWorkerFixedRemark);

  sg_file_list = new QTableWidget(0, kGridColumns, this);
  sg_file_list->setObjectName("sg_file_list");
  sg_file_list->verticalHeader()->hide();
  sg_file_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg_file_list->setMouseTracking(true);
  sg_file_list->viewport()->setMouseTracking(true);
  for (int c = 0; c < kGridColumns; ++c) sg_file_list->setColumnWidth(c, kGridColumnWidths[size_t(c)] + 4);
  sg_file_list->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(sg_file_list, 1);

  auto* bottom = new QHBoxLayout;
  btnExit = new QPushButton("יציאה", this);
  btnExit->setObjectName("btnExit");
  bottom->addStretch(1);
  bottom->addWidget(btnExit);
  layout->addLayout(bottom);
  connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);

  setMouseTracking(true);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  installEventFilter(this);
}

void Tform_browse_specific_worker::PrepareOpen(bool viewOnly) {
  cb_hitalem_mishgiot_knisa_lelo_yetsia->setChecked(false);
  lblWorkerFixedRemark->hide();
  btnChooseReport->setVisible(!viewOnly);
  lblF6Key->setVisible(!viewOnly);
}

void Tform_browse_specific_worker::ShowMonth(bool firstOpen) {
  setEnabled(false);
  view_ = ShowWorkerMonth(session_, firstOpen, false, session_.period.end, session_.period.start);
  setEnabled(true);
  if (!view_.shown) return;
  setWindowTitle(QString::fromStdString(view_.caption));
  lbl_err_time->setText(QString::fromStdString(view_.errorLabel));
  lbl_err_time->setVisible(view_.errorLabelVisible);
  FillGrid();
}

void Tform_browse_specific_worker::FillGrid() {
  const ReportGrid& grid = view_.grid;
  int rows = grid.RowCount();
  sg_file_list->clear();
  sg_file_list->setRowCount(rows > 0 ? rows - 1 : 0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kGridColumns; ++c) {
      QString text = QString::fromStdString(grid.Text(r, c));
      if (r == 0) {
        sg_file_list->setHorizontalHeaderItem(c, new QTableWidgetItem(text));
        continue;
      }
      auto* item = new QTableWidgetItem(text);
      // Time cells read left to right.
      if (c >= 2 && c <= 7) item->setTextAlignment(Qt::AlignCenter);
      sg_file_list->setItem(r - 1, c, item);
    }
  }
}

void Tform_browse_specific_worker::MoveToDate(const std::string& date, int column) {
  const ReportGrid& grid = view_.grid;
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (grid.map.DateOfRow(r) == date && !grid.IsSeparatorRow(r)) {
      sg_file_list->setCurrentCell(r - 1, column);
      return;
    }
  }
  if (sg_file_list->currentRow() >= 0) sg_file_list->setCurrentCell(sg_file_list->currentRow(), column);
}

bool Tform_browse_specific_worker::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress) && restartIdle) restartIdle();
  return QWidget::eventFilter(watched, event);
}

}  // namespace dz
