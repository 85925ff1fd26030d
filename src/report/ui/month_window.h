// The monthly report screen (for now the grid texts of the month and the
// controls the opening of the screen sets; the full screen replaces it).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <string>

#include "report/month_view.h"
#include "report/session.h"

namespace dz {

class Tform_browse_specific_worker : public QWidget {
  Q_OBJECT
 public:
  explicit Tform_browse_specific_worker(Session& session, QWidget* parent = nullptr);

  // Before the screen is shown: errors not ignored, the fixed remark hidden,
  // the report and remark commands hidden for a view-only worker.
  void PrepareOpen(bool viewOnly);
  // Loads, computes and shows the month of the current worker for the
  // session's period.
  void ShowMonth(bool firstOpen);
  // Moves the grid's current row to the row of `date` ("dd/mm/yy") when it
  // has one; the current column becomes `column`.
  void MoveToDate(const std::string& date, int column);
  const MonthView& View() const { return view_; }

  // Called on mouse moves and key presses (the login's inactivity timer).
  std::function<void()> restartIdle;

  QLabel* lbl_err_time;
  QLabel* lblWorkerFixedRemark;
  QLabel* lblF6Key;
  QCheckBox* cb_hitalem_mishgiot_knisa_lelo_yetsia;
  QPushButton* btnChooseReport;
  QTableWidget* sg_file_list;
  QPushButton* btnExit;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillGrid();
  Session& session_;
  MonthView view_;
};

}  // namespace dz
