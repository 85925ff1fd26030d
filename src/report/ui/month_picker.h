// The month picker shown after login: four months relative to the day the
// program started (two months back .. one month ahead).
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

#include "report/period.h"
#include "session/session.h"

namespace dz {

class Tform_get_month_year : public QDialog {
  Q_OBJECT
 public:
  // The choices are filled once, from today's date of the session's clock.
  explicit Tform_get_month_year(Session& session, QWidget* parent = nullptr);

  // Shows the picker modally (the remember check box and the back button
  // hidden). True when a month was chosen: ChosenMonth, ChosenYear and the
  // period are then set.
  bool ShowMonthPicker();

  int ItemIndex() const { return group_->checkedId(); }
  const std::array<MonthChoice, 4>& Choices() const { return choices_; }

  // Called when the picker closes.
  std::function<void()> enableMainWindow;

  QGroupBox* AdvOfficeRadioGroupMonthYear;
  std::array<QRadioButton*, 4> monthChoice{};
  QPushButton* btn_select;
  QPushButton* btnBack;
  QCheckBox* cbRememberMonth;

 public slots:
  void btn_selectClick();
  void btnBackClick();

 protected:
  void done(int r) override;
  void showEvent(QShowEvent* event) override;

 private:
  Session& session_;
  QButtonGroup* group_;
  std::array<MonthChoice, 4> choices_;
  bool chosen_ = false;
};

}  // namespace dz
