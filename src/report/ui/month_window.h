// The monthly report screen `form_browse_specific_worker`: the report grid
// of one worker's month, the totals beside it, the month combo, the
// automatic refresh on change markers and the screen's part in the login's
// inactivity timer. Created once at start; the shell's OpenMonthView shows it
// and waits until it is hidden. Everything shown is painted from the view
// model that the month road (ShowWorkerMonth of report/month_view.h) builds.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "report/month_view.h"
#include "report/period.h"
#include "session/session.h"

namespace dz {

class MonthEditing;

// Interval of the automatic refresh.
constexpr int kAutoRefreshMilliseconds = 5000;

// The first line of the message that shows what stopped the load or the
// calculation of a month (one line per error follows).
inline constexpr const char* kMonthErrorsCaption = "החודש לא נטען או לא חושב במלואו:";

class Tform_browse_specific_worker : public QWidget {
  Q_OBJECT
 public:
  explicit Tform_browse_specific_worker(Session& session, QWidget* parent = nullptr);
  ~Tform_browse_specific_worker() override;

  // ---- size by screen ----
  // 0..3: 1 from an 800-pixel work area on a screen higher than 600, 2 from
  // a 950-pixel work area on a screen 768 high, 3 on a screen of at least
  // 1280 x 960 (each later test overrides the earlier).
  static int ScreenClassFor(QSize workArea, QSize screen);
  // Sizes and places the window and its controls for a screen class from the
  // designed sizes (a narrow screen is narrower than 1024 pixels). Creation
  // does this for the screen the window is on; tests may apply another.
  void ApplyScreenClass(int screenClass, bool narrow);
  int ScreenClass() const { return screenClass_; }
  // The designed sizes of the window and the grid.
  static QSize DesignWindowSize();
  static QSize DesignGridSize();
  // Column-width and row-height corrections in force (the largest class).
  int ColumnDelta() const { return columnDelta_; }
  int RowDelta() const { return rowDelta_; }

  // ---- opening (OpenMonthView) ----
  // Before the screen is shown: errors not ignored; the fixed remark shown
  // only on the two large screen classes; the absence report button and the
  // F6 label hidden for a view-only worker; the grid font of the screen.
  void PrepareOpen(bool viewOnly);

  // ---- the month ----
  // Recomputes and redisplays the month of the current worker for the
  // session's period; with `firstOpen` the month controls are filled. A
  // worker outside 1..200 changes nothing. The screen is disabled while it
  // runs.
  void ShowWorkerMonth(const ShowOptions& options = {});
  const MonthView& View() const { return view_; }
  bool ViewBusy() const { return viewBusy_; }
  bool EventGuard() const { return eventGuard_; }

  // ---- grid position ----
  // Moves the current row to the row of `date` ("dd/mm/yy") when the grid
  // has one; the current column becomes `column` in any case.
  void MoveToDate(const std::string& date, int column);
  struct GridPosition {
    int row = 1, col = 2, top = 1;  // grid rows (row 0 is the header)
  };
  void SaveGridPosition();
  const GridPosition& SavedGridPosition() const { return gridPosition_; }
  // The current cell in grid rows; 0 when there is none.
  int CurrentGridRow() const;
  int CurrentGridColumn() const;

  // ---- navigation and refresh ----
  // Fills cbDate with the four months around today and the hidden month
  // controls with the chosen month.
  void FillMonthControls();
  // Deletes every change marker, then runs the refresh timer again when the
  // settings ask for automatic refresh.
  void RearmAutoRefresh();
  const std::array<MonthChoice, 4>& MonthChoices() const { return choices_; }
  // 1: left by the exit button.
  int ScreenResult() const { return screenResult_; }

  // The editing of the month from this screen (keys, mouse, menu, dialogs).
  MonthEditing& Editing() const { return *editing_; }

  // Called on mouse moves and key presses (the login's inactivity timer).
  std::function<void()> restartIdle;

  // ---- controls ----
  QTableWidget* sg_file_list;
  QTableWidget* sg_worker_monthly_divuhim_tbl;
  QLabel* lbl_err_time;
  QLabel* lblWorkerFixedRemark;
  QLabel* lblNameSaharLeshaYomi;
  QLabel* lblSaharLeshaYomi;
  QLabel* lblHodeshNaul;
  QLabel* lblLegendPhone;
  QLabel* lblLegendNight;
  QLabel* lblLegendManual;
  QLabel* lblF6Key;
  QLabel* lblMonth;
  QComboBox* cbDate;
  QComboBox* cb_month_from;
  QSpinBox* SpinEditYear;
  QLineEdit* me_day_from;
  QSpinBox* sb_day_from;
  QCheckBox* cb_hitalem_mishgiot_knisa_lelo_yetsia;
  QPushButton* btnChooseReport;
  QPushButton* btnUndo;
  QPushButton* btn_print_specific_worker;
  QPushButton* btnExit1;
  QCheckBox* cbFixHoursEnabled;
  std::array<QLineEdit*, 5> correctionFields{};  // edFixHours100, 125, 150, 200, edFixHoursHoserMonthly
  std::array<QLabel*, 5> correctionCaptions{};   // LabelFixed100, lblTikunDarga1..3, lblFixedHoserHodshi
  QTimer* AutoRefreshTimer;

 signals:
  // A month has been computed and painted.
  void monthShown();

 public slots:
  void cbDateChange();
  void cb_month_fromChange();
  void SpinEditYearChange();
  void AutoRefreshTimerTimer();
  void btn_print_specific_workerClick();
  void btnExit1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void WatchChildren();
  void ApplyScreenFont();
  void ApplyGridFont(int pointSize);
  void ApplyGridMetrics();
  void LayOutTopStrip();
  void LayOutForSize();
  void NameAndOrderControls();
  void MarkTodaysRow();
  void SkipSeparatorRow(int row, int column, int previousRow, int previousColumn);
  void PaintView(bool samePeriod, int keepRow, int keepColumn, int keepScroll);
  void ReportLoadErrors(const std::vector<std::string>& errors);
  void PaintTotals();
  void LoadChosenMonth();
  void RestartIdle();

  Session& session_;
  MonthView view_;
  std::array<MonthChoice, 4> choices_{};
  GridPosition gridPosition_;
  bool viewBusy_ = false;
  std::string lastErrors_;  // the load errors last shown to the user
  bool eventGuard_ = false;
  int screenResult_ = 1;
  int screenClass_ = 0;
  bool narrow_ = false;
  int columnDelta_ = 0;
  int rowDelta_ = 0;
  MonthEditing* editing_ = nullptr;  // a child of the screen
  // Room right of and below the grid, and the month controls' distance from
  // the right edge, as the screen class sets them (-1 before that).
  int gridRightGap_ = -1;
  int gridBottomGap_ = 0;
  int monthFromRight_ = 0;
  int classGridWidth_ = 0;  // the grid's width at the screen class's starting size
  bool skippingSeparator_ = false;
};

}  // namespace dz
