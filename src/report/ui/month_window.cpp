#include "report/ui/month_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

#include "report/ui/month_editing.h"
#include "report/ui/month_painter.h"
#include "report/ui/preview_window.h"
#include "store/bytes.h"
#include "store/tx_index.h"
#include "widgets/accessible.h"
#include "widgets/message_dialogs.h"
#include "widgets/slot_guard.h"

namespace dz {

namespace {

// The window as designed; the screen classes grow it from here.
constexpr int kDesignWidth = 640, kDesignHeight = 520;
constexpr int kGridLeft = 8, kGridTop = 56, kGridWidth = 486, kGridHeight = 456;
// The month label and combo at the top, before they are moved.
constexpr int kMonthBlockX = 466, kMonthBlockY = 8, kMonthLabelWidth = 40, kMonthComboWidth = 126, kMonthGap = 4;
constexpr int kMonthBlockWidth = kMonthLabelWidth + kMonthGap + kMonthComboWidth;
// The column of buttons on the right: left edge at the window width minus 132.
constexpr int kButtonsFromRight = 132, kButtonWidth = 120, kButtonHeight = 28;
constexpr int kReportButtonTop = 50, kUndoButtonTop = 85, kPrintButtonTop = 330, kExitButtonTop = 365;
// The totals in the same column.
constexpr int kAbsenceTop = 118, kWageCaptionTop = 206, kWageValueTop = 226, kLabelHeight = 18;
constexpr int kCorrectionsTop = 402, kCorrectionStep = 22, kCorrectionHeight = 20;
// The strip above the grid: the error label and the fixed remark, then the legend.
constexpr int kTopRowA = 6, kTopRowB = 31, kLegendGap = 14;
// Sizes that grow on the largest screens.
constexpr int kLargeRowDelta = 4, kLargeColumnDelta = 9;
constexpr int kMinFontSize = 6, kMaxFontSize = 32, kMinLargeFontSize = 8;

const char* const kDesignCaption = "חודש ספציפי";
const char* const kHiddenMonths[12] = {"01_ינואר", "02_פברואר", "03_מרץ",     "04_אפריל",  "05_מאי",     "06_יוני",
                                       "07_יולי",  "08_אוגוסט", "09_ספטמבר", "10_אוקטובר", "11_נובמבר", "12_דצמבר"};
// Correction fields: hhh:mm, the deficit with a leading "-" (digits optional
// before the last hour digit).
const char* const kCorrectionMask = "009:99;_";
const char* const kDeficitMask = "\\-009:99;_";

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A font size of the settings, kept within `low`..32 (the kept value
// replaces the one in memory).
int ClampedFontSize(Settings& settings, Settings::FontField field, int low) {
  int size = std::clamp(int(settings.FontSize(field)), low, kMaxFontSize);
  settings.SetFontSize(field, size);
  return size;
}

// A label whose text reads in one direction whatever its first letter: right
// to left ("F6-הערה ליום" starts with the key), or left to right where the
// text is written for it (":חודש", the colon after the word).
class DirectedLabel : public QLabel {
 public:
  DirectedLabel(const QString& text, QWidget* parent, Qt::LayoutDirection direction)
      : QLabel(text, parent), direction_(direction) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int align = int(QStyle::visualAlignment(layoutDirection(), alignment())) |
                (direction_ == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    style()->drawItemText(&painter, r, align, palette(), isEnabled(), text(), foregroundRole());
  }

 private:
  Qt::LayoutDirection direction_;
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text,
                  Qt::LayoutDirection direction = Qt::RightToLeft) {
  QLabel* label = new DirectedLabel(text, parent, direction);
  label->setObjectName(name);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

Tform_browse_specific_worker::Tform_browse_specific_worker(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName("form_browse_specific_worker");
  setWindowTitle(kDesignCaption);
  setLayoutDirection(Qt::RightToLeft);
  // The sizes of the screen classes are where the window starts; it can be
  // enlarged and maximised, and the grid and the totals follow.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  CreateControls();

  session_.ChosenMonth = 1;
  int classNow = 0;
  bool narrow = true;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    classNow = ScreenClassFor(screen->availableGeometry().size(), screen->size());
    narrow = screen->size().width() < 1024;
  }
  ApplyScreenClass(classNow, narrow);

  PaintGridHeader(*sg_file_list, HeaderRow());
  NameAndOrderControls();
  WatchChildren();
  // Keys, mouse and menu of the grid, the report button, the remark editor
  // and the correction fields change the month through the editing core.
  editing_ = new MonthEditing(session_, *this);
}

// The editing child watches the grid and the screen: it goes first, so that no
// event of the children destroyed after this reaches it while the screen is
// only half there.
Tform_browse_specific_worker::~Tform_browse_specific_worker() {
  delete editing_;
  editing_ = nullptr;
}

void Tform_browse_specific_worker::NameAndOrderControls() {
  btnChooseReport->setToolTip("הוספת דיווח היעדרות ליום המסומן");
  btnUndo->setToolTip("ביטול השינוי האחרון");
  btn_print_specific_worker->setToolTip("הדפסת הדוח החודשי");
  btnExit1->setToolTip("יציאה מהדוח החודשי");
  sg_file_list->setAccessibleName("דוח חודשי");
  sg_worker_monthly_divuhim_tbl->setAccessibleName("היעדרויות");
  lblMonth->setBuddy(cbDate);
  for (size_t i = 0; i < correctionFields.size(); ++i) correctionCaptions[i]->setBuddy(correctionFields[i]);
  NameControls(*this);
  // Right to left and down: the month, the check box above the grid, the
  // column of buttons and corrections on the right, then the grid.
  QWidget* order[] = {cbDate,           cb_hitalem_mishgiot_knisa_lelo_yetsia,
                      btnChooseReport,  btnUndo,
                      btn_print_specific_worker, btnExit1,
                      correctionFields[0], correctionFields[1],
                      correctionFields[2], correctionFields[3],
                      correctionFields[4], cbFixHoursEnabled,
                      sg_file_list};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void Tform_browse_specific_worker::CreateControls() {
  sg_file_list = new QTableWidget(0, kGridColumns, this);
  sg_file_list->setObjectName("sg_file_list");
  sg_file_list->setItemDelegate(new ReportGridDelegate(sg_file_list));
  sg_file_list->verticalHeader()->hide();
  sg_file_list->verticalHeader()->setMinimumSectionSize(1);
  sg_file_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  sg_file_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  sg_file_list->horizontalHeader()->setStretchLastSection(true);
  sg_file_list->horizontalHeader()->setHighlightSections(false);
  sg_file_list->horizontalHeader()->setSectionsClickable(false);
  sg_file_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg_file_list->setSelectionMode(QAbstractItemView::SingleSelection);
  sg_file_list->setSelectionBehavior(QAbstractItemView::SelectItems);
  sg_file_list->setTextElideMode(Qt::ElideNone);
  sg_file_list->setWordWrap(false);
  sg_file_list->setCornerButtonEnabled(false);

  sg_worker_monthly_divuhim_tbl = new QTableWidget(0, 2, this);
  sg_worker_monthly_divuhim_tbl->setObjectName("sg_worker_monthly_divuhim_tbl");
  sg_worker_monthly_divuhim_tbl->horizontalHeader()->hide();
  sg_worker_monthly_divuhim_tbl->verticalHeader()->hide();
  sg_worker_monthly_divuhim_tbl->verticalHeader()->setMinimumSectionSize(1);
  sg_worker_monthly_divuhim_tbl->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  sg_worker_monthly_divuhim_tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg_worker_monthly_divuhim_tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
  sg_worker_monthly_divuhim_tbl->setSelectionMode(QAbstractItemView::SingleSelection);
  sg_worker_monthly_divuhim_tbl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sg_worker_monthly_divuhim_tbl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sg_worker_monthly_divuhim_tbl->setTextElideMode(Qt::ElideNone);
  sg_worker_monthly_divuhim_tbl->setFocusPolicy(Qt::NoFocus);
  PaintAbsenceTable(*sg_worker_monthly_divuhim_tbl, AbsenceTable{std::vector<std::array<std::string, 2>>(5), false});

  lbl_err_time = MakeLabel(this, "lbl_err_time", QString());
  QFont errFont("Arial");
  errFont.setBold(true);
  lbl_err_time->setFont(errFont);
  lbl_err_time->setStyleSheet("color: rgb(255, 0, 0);");
  lbl_err_time->hide();
  lblWorkerFixedRemark = MakeLabel(this, "lblWorkerFixedRemark", QString());
  QFont bold = lblWorkerFixedRemark->font();
  bold.setBold(true);
  lblWorkerFixedRemark->setFont(bold);
  lblWorkerFixedRemark->hide();
  lblHodeshNaul = MakeLabel(this, "lblHodeshNaul", "*חודש נעול*");
  lblHodeshNaul->setFont(bold);
  lblHodeshNaul->hide();
  lblNameSaharLeshaYomi = MakeLabel(this, "lblNameSaharLeshaYomi", QString());
  lblSaharLeshaYomi = MakeLabel(this, "lblSaharLeshaYomi", QString());
  lblNameSaharLeshaYomi->hide();
  lblSaharLeshaYomi->hide();

  lblLegendPhone = MakeLabel(this, "lblLegendPhone", Q(kLegendPhone));
  lblLegendNight = MakeLabel(this, "lblLegendNight", Q(kLegendNight));
  lblLegendManual = MakeLabel(this, "lblLegendManual", Q(kLegendManual));
  lblF6Key = MakeLabel(this, "lblF6Key", Q(kLegendRemarkKey));

  lblMonth = MakeLabel(this, "lblMonth", ":חודש", Qt::LeftToRight);
  cbDate = new QComboBox(this);
  cbDate->setObjectName("cbDate");
  cb_month_from = new QComboBox(this);
  cb_month_from->setObjectName("cb_month_from");
  for (const char* m : kHiddenMonths) cb_month_from->addItem(m);
  cb_month_from->hide();
  SpinEditYear = new QSpinBox(this);
  SpinEditYear->setObjectName("SpinEditYear");
  SpinEditYear->setRange(2000, 2099);
  SpinEditYear->hide();
  me_day_from = new QLineEdit("01", this);
  me_day_from->setObjectName("me_day_from");
  me_day_from->hide();
  sb_day_from = new QSpinBox(this);
  sb_day_from->setObjectName("sb_day_from");
  sb_day_from->setRange(1, 31);
  sb_day_from->hide();

  cb_hitalem_mishgiot_knisa_lelo_yetsia = new QCheckBox("התעלם משגיאות", this);
  cb_hitalem_mishgiot_knisa_lelo_yetsia->setObjectName("cb_hitalem_mishgiot_knisa_lelo_yetsia");
  cb_hitalem_mishgiot_knisa_lelo_yetsia->hide();

  btnChooseReport = MakeButton(this, "btnChooseReport", "דיווח היעדרות");
  btnUndo = MakeButton(this, "btnUndo", "ביטול");
  btnUndo->hide();
  btn_print_specific_worker = MakeButton(this, "btn_print_specific_worker", "הד&פסה");
  btnExit1 = MakeButton(this, "btnExit1", "י&ציאה");

  cbFixHoursEnabled = new QCheckBox("תיקון סיכום שעות", this);
  cbFixHoursEnabled->setObjectName("cbFixHoursEnabled");
  cbFixHoursEnabled->hide();
  const char* fieldNames[5] = {"edFixHours100", "edFixHours125", "edFixHours150", "edFixHours200",
                               "edFixHoursHoserMonthly"};
  const char* captionNames[5] = {"LabelFixed100", "lblTikunDarga1", "lblTikunDarga2", "lblTikunDarga3",
                                 "lblFixedHoserHodshi"};
  for (size_t i = 0; i < 5; ++i) {
    auto* field = new QLineEdit(this);
    field->setObjectName(fieldNames[i]);
    field->setInputMask(i == 4 ? kDeficitMask : kCorrectionMask);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignCenter);
    field->hide();
    correctionFields[i] = field;
    correctionCaptions[i] = MakeLabel(this, captionNames[i], Q(kCorrectionCaptions[i]));
    correctionCaptions[i]->hide();
  }

  AutoRefreshTimer = new QTimer(this);
  AutoRefreshTimer->setObjectName("AutoRefreshTimer");
  AutoRefreshTimer->setInterval(kAutoRefreshMilliseconds);

  connect(cbDate, &QComboBox::activated, this, Guarded([this] { cbDateChange(); }));
  connect(cb_month_from, &QComboBox::currentIndexChanged, this, Guarded([this] { cb_month_fromChange(); }));
  connect(SpinEditYear, &QSpinBox::valueChanged, this, Guarded([this] { SpinEditYearChange(); }));
  connect(AutoRefreshTimer, &QTimer::timeout, this, Guarded([this] { AutoRefreshTimerTimer(); }));
  connect(btnExit1, &QPushButton::clicked, this, &Tform_browse_specific_worker::btnExit1Click);
  connect(btn_print_specific_worker, &QPushButton::clicked, this,
          Guarded([this] { btn_print_specific_workerClick(); }));
  connect(sg_file_list, &QTableWidget::currentCellChanged, this, &Tform_browse_specific_worker::SkipSeparatorRow);
}

void Tform_browse_specific_worker::WatchChildren() {
  setMouseTracking(true);
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

// ---- size by screen ----

int Tform_browse_specific_worker::ScreenClassFor(QSize workArea, QSize screen) {
  int c = workArea.width() >= 800 && screen.height() > 600 ? 1 : 0;
  if (workArea.width() >= 950 && screen.height() >= 768) c = 2;
  if (screen.width() >= 1280 && screen.height() >= 960) c = 3;
  return c;
}

QSize Tform_browse_specific_worker::DesignWindowSize() { return {kDesignWidth, kDesignHeight}; }
QSize Tform_browse_specific_worker::DesignGridSize() { return {kGridWidth, kGridHeight}; }

void Tform_browse_specific_worker::ApplyScreenClass(int screenClass, bool narrow) {
  screenClass_ = std::clamp(screenClass, 0, 3);
  narrow_ = narrow;
  int windowWider = 0, windowHigher = 0, gridWider = 0, gridHigher = 0, monthMove = 0;
  switch (screenClass_) {
    case 0:
    case 1:
      if (!narrow) windowWider = gridWider = 141, monthMove = 102;
      break;
    case 2:
      windowWider = narrow ? 110 : 141;
      gridWider = narrow ? 102 : 141;
      windowHigher = gridHigher = 160;
      monthMove = 102;
      break;
    default:
      windowWider = 280, windowHigher = 303, gridWider = 272, gridHigher = 304, monthMove = 272;
      break;
  }
  const int width = kDesignWidth + windowWider, height = kDesignHeight + windowHigher;
  // What lies right of and below the grid keeps its room when the window grows.
  gridRightGap_ = width - kGridLeft - (kGridWidth + gridWider);
  gridBottomGap_ = height - kGridTop - (kGridHeight + gridHigher);
  classGridWidth_ = kGridWidth + gridWider;
  monthFromRight_ = width - (kMonthBlockX + monthMove);
  setMinimumSize(kDesignWidth, kDesignHeight);
  resize(width, height);
  ApplyScreenFont();
  LayOutForSize();

  // Where the window stands on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect work = screen->availableGeometry();
    const QRect desk = screen->geometry();
    int x = work.left() + std::max(0, (work.width() - width) / 2);
    int y = work.top();
    if (screenClass_ == 2) y = work.top() + std::clamp((work.height() - height) / 2, 0, 3);
    if (screenClass_ == 3) {
      x = desk.left() + std::max(0, (desk.width() - width) / 2);
      y = desk.top() + std::max(0, (desk.height() - height) / 2);
    }
    move(x, y);
  }
}

// Places the grid, the month controls and the column on the right for the
// window's present size: the grid takes what the window gained, the rest
// keeps its distance from the right edge.
void Tform_browse_specific_worker::LayOutForSize() {
  const int width = this->width(), height = this->height();
  sg_file_list->setGeometry(kGridLeft, kGridTop, std::max(kGridWidth, width - kGridLeft - gridRightGap_),
                            std::max(kGridHeight, height - kGridTop - gridBottomGap_));

  const int monthX = width - monthFromRight_;
  // Right to left: the label first (on the right), the combo after it.
  lblMonth->setGeometry(monthX + kMonthComboWidth + kMonthGap, kMonthBlockY, kMonthLabelWidth, 22);
  lblMonth->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
  cbDate->setGeometry(monthX, kMonthBlockY, kMonthComboWidth, 22);

  const int column = width - kButtonsFromRight;
  btnChooseReport->setGeometry(column, kReportButtonTop, kButtonWidth, kButtonHeight);
  btnUndo->setGeometry(column, kUndoButtonTop, kButtonWidth, kButtonHeight);
  btn_print_specific_worker->setGeometry(column, kPrintButtonTop, kButtonWidth, kButtonHeight);
  btnExit1->setGeometry(column, kExitButtonTop, kButtonWidth, kButtonHeight);
  lblNameSaharLeshaYomi->setGeometry(column, kWageCaptionTop, kButtonWidth, kLabelHeight);
  lblSaharLeshaYomi->setGeometry(column, kWageValueTop, kButtonWidth, kLabelHeight);

  ApplyGridMetrics();
  LayOutTopStrip();
}

void Tform_browse_specific_worker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (gridRightGap_ >= 0) LayOutForSize();
}

void Tform_browse_specific_worker::ApplyScreenFont() {
  if (screenClass_ == 3) {
    columnDelta_ = kLargeColumnDelta;
    rowDelta_ = kLargeRowDelta;
    ApplyGridFont(ClampedFontSize(session_.settings, Settings::FontField::Large, kMinLargeFontSize));
  } else {
    columnDelta_ = rowDelta_ = 0;
    // The grid's text is never smaller than the controls around it.
    const int controls = std::max(QFontInfo(btnExit1->font()).pointSize(), kMinFontSize);
    ApplyGridFont(std::max(ClampedFontSize(session_.settings, Settings::FontField::List, kMinFontSize), controls));
  }
}

void Tform_browse_specific_worker::ApplyGridFont(int pointSize) {
  QFont font("Arial");
  font.setPointSize(pointSize);
  sg_file_list->setFont(font);
  QFont header = font;
  header.setBold(true);
  sg_file_list->horizontalHeader()->setFont(header);
  ApplyGridMetrics();
}

void Tform_browse_specific_worker::ApplyGridMetrics() {
  // Rows are never lower than the grid's text.
  // Rows are never lower than their design height, and grow with a large
  // font only as far as the longest month (31 days and 5 separator rows)
  // still fits the grid without scrolling.
  constexpr int kLongestMonthRows = 36;
  const int viewHeight = sg_file_list->height() - 2 * sg_file_list->frameWidth() -
                         sg_file_list->horizontalHeader()->sizeHint().height();
  const int fitting = viewHeight / kLongestMonthRows;
  const int rowHeight =
      std::max(kGridRowHeight + rowDelta_, std::min(QFontMetrics(sg_file_list->font()).height() + 2, fitting));
  // The header's own minimum (from the style's font) would otherwise hold
  // rows taller than the grid's rows and push the month out of view.
  sg_file_list->verticalHeader()->setMinimumSectionSize(rowHeight);
  sg_file_list->verticalHeader()->setDefaultSectionSize(rowHeight);
  // What the window gained beyond its starting size is shared by the columns
  // in the proportion of their widths.
  int designTotal = 0;
  for (int c = 0; c < kGridColumns; ++c) designTotal += kGridColumnWidths[size_t(c)] + columnDelta_;
  const int gained = std::max(0, sg_file_list->width() - (classGridWidth_ > 0 ? classGridWidth_ : sg_file_list->width()));
  for (int c = 0; c < kGridColumns; ++c) {
    const int design = kGridColumnWidths[size_t(c)] + columnDelta_;
    sg_file_list->setColumnWidth(c, design + gained * design / designTotal);
  }

  // The absence table: five rows in view; room for its scroll bar. Its text
  QTableWidget* absence = sg_worker_monthly_divuhim_tbl;
  QFont absenceFont = absence->font();
  // is as large as the controls around it, and on the largest screens as the
  // grid's (at most 11 points, so that its names keep to its column).
  int absencePoints = std::max(QFontInfo(btnExit1->font()).pointSize(), kMinFontSize);
  if (screenClass_ == 3) absencePoints = std::max(absencePoints, std::min(sg_file_list->font().pointSize(), 11));
  absenceFont.setPointSize(absencePoints);
  absence->setFont(absenceFont);
  const int absenceRow = std::max(kGridRowHeight, QFontMetrics(absence->font()).height() + 2);
  absence->verticalHeader()->setMinimumSectionSize(absenceRow);
  absence->verticalHeader()->setDefaultSectionSize(absenceRow);
  const int bar = absence->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, absence);
  const int frame = 2 * absence->frameWidth();
  const int absenceWidth = kAbsenceColumnWidths[0] + kAbsenceColumnWidths[1] + bar + frame;
  absence->setGeometry(width() - kButtonsFromRight, kAbsenceTop, std::max(absenceWidth, kButtonWidth),
                       kAbsenceMinRows * absenceRow + frame);
  // The wage labels stay below the table when its rows have grown.
  const int wageTop = std::max(kWageCaptionTop, absence->geometry().bottom() + 6);
  lblNameSaharLeshaYomi->move(lblNameSaharLeshaYomi->x(), wageTop);
  lblSaharLeshaYomi->move(lblSaharLeshaYomi->x(), wageTop + (kWageValueTop - kWageCaptionTop));
}

void Tform_browse_specific_worker::LayOutTopStrip() {
  const QRect grid = sg_file_list->geometry();
  // The strip above the grid ends before the month controls.
  const int right = std::min(grid.right() + 1, cbDate->x() - 8);
  const int left = grid.left();

  lbl_err_time->adjustSize();
  const int errWidth = lbl_err_time->sizeHint().width();
  lbl_err_time->setGeometry(right - errWidth, kTopRowA, errWidth, 20);
  lblHodeshNaul->adjustSize();
  lblHodeshNaul->setGeometry(right - errWidth - 8 - lblHodeshNaul->width(), kTopRowA, lblHodeshNaul->width(), 20);
  lblWorkerFixedRemark->setGeometry(left, kTopRowA, std::max(0, right - errWidth - 8 - left), 20);
  lblWorkerFixedRemark->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);

  // The legend, read from the right.
  int x = right;
  for (QLabel* label : {lblLegendPhone, lblLegendNight, lblLegendManual, lblF6Key}) {
    const int w = label->sizeHint().width();
    x -= w;
    label->setGeometry(x, kTopRowB, w, 20);
    x -= kLegendGap;
  }
  cb_hitalem_mishgiot_knisa_lelo_yetsia->setGeometry(left, kTopRowB, std::max(0, x - left), 20);

  // The correction fields under the buttons: caption on the right, field to its left.
  const int column = width() - kButtonsFromRight;
  const int fieldWidth = QFontMetrics(correctionFields[4]->font()).horizontalAdvance("-000:00") + 14;
  for (size_t i = 0; i < 5; ++i) {
    const int top = kCorrectionsTop + int(i) * kCorrectionStep;
    const int captionWidth = correctionCaptions[i]->sizeHint().width();
    const int captionX = width() - 12 - captionWidth;
    correctionCaptions[i]->setGeometry(captionX, top, captionWidth, kCorrectionHeight);
    correctionFields[i]->setGeometry(std::min(column, captionX - 4 - fieldWidth), top, fieldWidth, kCorrectionHeight);
  }
  cbFixHoursEnabled->setGeometry(column, kCorrectionsTop + 5 * kCorrectionStep, kButtonWidth, kCorrectionHeight);
}

// ---- opening ----

void Tform_browse_specific_worker::PrepareOpen(bool viewOnly) {
  cb_hitalem_mishgiot_knisa_lelo_yetsia->setChecked(false);
  lblWorkerFixedRemark->setVisible(screenClass_ >= 2);
  btnChooseReport->setVisible(!viewOnly);
  lblF6Key->setVisible(!viewOnly);
  // The settings are loaded by now: the grid takes their font size.
  ApplyScreenFont();
}

// ---- the month ----

void Tform_browse_specific_worker::ShowWorkerMonth(const ShowOptions& options) {
  if (session_.CurrentWorker < 1 || session_.CurrentWorker > kMaxWorkers) return;
  const int keepRow = CurrentGridRow();
  const int keepColumn = CurrentGridColumn();
  const int keepScroll = sg_file_list->verticalScrollBar()->value();
  const std::string shownStart = view_.shown ? view_.period.start : std::string();

  // No key, click or timer tick may start a second load while this one runs.
  setEnabled(false);
  viewBusy_ = true;
  lblWorkerFixedRemark->clear();
  eventGuard_ = true;
  if (options.firstOpen) FillMonthControls();

  MonthView view = dz::ShowWorkerMonth(session_, options);
  const bool shown = view.shown;
  const std::vector<std::string> errors = view.errors;
  if (shown) {
    const bool samePeriod = view.period.start == shownStart;
    view_ = std::move(view);
    PaintView(samePeriod, keepRow, keepColumn, keepScroll);
  }

  eventGuard_ = false;
  viewBusy_ = false;
  if (!lblWorkerFixedRemark->isHidden()) lblWorkerFixedRemark->setText(Q(view_.totals.fixedRemark));
  setEnabled(true);
  ReportLoadErrors(errors);
  if (shown) emit monthShown();
}

// What stopped the load or the calculation reaches the user once: the
// automatic refresh does not repeat a message already shown.
void Tform_browse_specific_worker::ReportLoadErrors(const std::vector<std::string>& errors) {
  if (errors.empty()) {
    lastErrors_.clear();
    return;
  }
  std::string text = kMonthErrorsCaption;
  for (const std::string& error : errors) text += "\r\n" + error;
  if (text == lastErrors_) return;
  lastErrors_ = text;
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  QtDialogs().ShowOk(text);
}

void Tform_browse_specific_worker::PaintView(bool samePeriod, int keepRow, int keepColumn, int keepScroll) {
  setWindowTitle(Q(view_.caption));
  lbl_err_time->setText(Q(view_.errorLabel));
  lbl_err_time->setVisible(view_.errorLabelVisible);
  lblHodeshNaul->setVisible(view_.totals.monthLocked);
  PaintTotals();
  LayOutTopStrip();

  PaintReportGrid(*sg_file_list, view_.grid);
  MarkTodaysRow();
  // A reload of the same month keeps the grid where the user left it;
  // another month starts at its first row.
  const int rows = sg_file_list->rowCount();
  if (rows == 0) return;
  const int column = keepColumn >= 0 && keepColumn < kGridColumns ? keepColumn : 2;
  if (samePeriod && keepRow >= 1 && TableRowOfGridRow(keepRow) < rows) {
    sg_file_list->setCurrentCell(TableRowOfGridRow(keepRow), column);
    sg_file_list->verticalScrollBar()->setValue(keepScroll);
  } else {
    sg_file_list->setCurrentCell(0, column);
    sg_file_list->scrollToTop();
  }
}

void Tform_browse_specific_worker::PaintTotals() {
  const TotalsPanel& totals = view_.totals;
  PaintAbsenceTable(*sg_worker_monthly_divuhim_tbl, totals.absence);
  // The name column takes the room of the scroll bar when there is none.
  QTableWidget* absence = sg_worker_monthly_divuhim_tbl;
  const int inside = absence->width() - 2 * absence->frameWidth() -
                     (totals.absence.scrollBar ? absence->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
  absence->setColumnWidth(1, kAbsenceColumnWidths[1]);
  absence->setColumnWidth(0, std::max(kAbsenceColumnWidths[0], inside - kAbsenceColumnWidths[1]));

  PaintWageLabels(*lblNameSaharLeshaYomi, *lblSaharLeshaYomi, totals.wageLabels);

  const CorrectionFields& fix = totals.corrections;
  if (fix.written) {
    cbFixHoursEnabled->setChecked(fix.enabled);
    const std::array<const std::string*, 5> values{&fix.fix100, &fix.fix125, &fix.fix150, &fix.fix200, &fix.deficit};
    for (size_t i = 0; i < 5; ++i) correctionFields[i]->setText(Q(*values[i]));
  }
  cbFixHoursEnabled->setEnabled(fix.checkBoxEnabled);
  for (size_t i = 0; i < 5; ++i) {
    correctionFields[i]->setVisible(fix.visible);
    correctionFields[i]->setEnabled(fix.visible);
    correctionCaptions[i]->setVisible(fix.visible);
  }
}

// Today's row gets a frame of its own colour (no rule uses it), besides the
// grid's selection.
void Tform_browse_specific_worker::MarkTodaysRow() {
  const std::string today = session_.Today().TodayText();
  const ReportGrid& grid = view_.grid;
  for (int row = 1; row < grid.RowCount(); ++row) {
    const bool isToday = !grid.IsSeparatorRow(row) && grid.map.DateOfRow(row) == today;
    for (int c = 0; c < kGridColumns; ++c)
      if (QTableWidgetItem* item = sg_file_list->item(TableRowOfGridRow(row), c)) item->setData(kTodayRole, isToday);
  }
}

// The cursor never rests on a separator row: it goes on in the direction it
// came from, or back when the separator is the last row.
void Tform_browse_specific_worker::SkipSeparatorRow(int row, int column, int previousRow, int) {
  if (row < 0 || skippingSeparator_) return;
  if (!view_.grid.IsSeparatorRow(GridRowOfTableRow(row))) return;
  const int rows = sg_file_list->rowCount();
  const int step = previousRow > row ? -1 : 1;
  int target = row + step;
  if (target < 0 || target >= rows) target = row - step;
  if (target < 0 || target >= rows) return;
  skippingSeparator_ = true;
  sg_file_list->setCurrentCell(target, std::max(column, 0));
  skippingSeparator_ = false;
}

// ---- grid position ----

int Tform_browse_specific_worker::CurrentGridRow() const {
  const int row = sg_file_list->currentRow();
  return row >= 0 ? GridRowOfTableRow(row) : 0;
}

int Tform_browse_specific_worker::CurrentGridColumn() const { return sg_file_list->currentColumn(); }

void Tform_browse_specific_worker::MoveToDate(const std::string& date, int column) {
  const ReportGrid& grid = view_.grid;
  int target = 0;
  for (int day = 1; day <= 31 && target == 0 && !date.empty(); ++day) {
    const int row = grid.map.RowOfDay(day);
    if (row > 0 && row < grid.RowCount() && grid.map.DateOfRow(row) == date) target = row;
  }
  const int rows = sg_file_list->rowCount();
  if (rows == 0) return;
  int tableRow = target > 0 ? TableRowOfGridRow(target) : sg_file_list->currentRow();
  if (tableRow < 0 || tableRow >= rows) tableRow = 0;
  sg_file_list->setCurrentCell(tableRow, column);
  sg_file_list->scrollToItem(sg_file_list->item(tableRow, column));
}

void Tform_browse_specific_worker::SaveGridPosition() {
  gridPosition_.row = CurrentGridRow();
  gridPosition_.col = CurrentGridColumn();
  const int top = sg_file_list->rowAt(0);
  gridPosition_.top = top >= 0 ? GridRowOfTableRow(top) : 1;
}

// ---- navigation ----

void Tform_browse_specific_worker::FillMonthControls() {
  const bool guard = eventGuard_;
  eventGuard_ = true;
  const int month = std::clamp(session_.ChosenMonth, 1, 12);
  cb_month_from->setCurrentIndex(month - 1);
  SpinEditYear->setValue(2000 + ((session_.ChosenYear % 100) + 100) % 100);
  me_day_from->setText("01");
  sb_day_from->setValue(1);

  choices_ = RelativeMonthChoices(session_.Today().Today());
  cbDate->clear();
  for (const MonthChoice& choice : choices_) cbDate->addItem(Q(choice.text));
  cbDate->setCurrentIndex(1);
  for (int i = 0; i < 4; ++i)
    if (choices_[size_t(i)].month == session_.ChosenMonth) cbDate->setCurrentIndex(i);
  eventGuard_ = guard;
}

void Tform_browse_specific_worker::cbDateChange() {
  if (eventGuard_ || viewBusy_) return;
  const int index = cbDate->currentIndex();
  const MonthChoice choice =
      index >= 0 && index < 4 ? choices_[size_t(index)] : RelativeMonthChoice(index, session_.Today().Today());
  eventGuard_ = true;
  cb_month_from->setCurrentIndex(choice.month - 1);
  SpinEditYear->setValue(2000 + choice.year % 100);
  eventGuard_ = false;
  LoadChosenMonth();
}

void Tform_browse_specific_worker::cb_month_fromChange() {
  if (eventGuard_) return;
  LoadChosenMonth();
}

void Tform_browse_specific_worker::SpinEditYearChange() {
  if (eventGuard_) return;
  LoadChosenMonth();
}

// The month of the hidden month and year controls becomes the period and is shown.
void Tform_browse_specific_worker::LoadChosenMonth() {
  if (viewBusy_) return;
  ChooseMonth(session_, cb_month_from->currentIndex() + 1, SpinEditYear->value());
  AutoRefreshTimer->stop();
  ShowWorkerMonth();
  sg_file_list->setFocus();
  RearmAutoRefresh();
}

// ---- automatic refresh ----

void Tform_browse_specific_worker::RearmAutoRefresh() {
  DeleteAllMarkers(session_.settings, session_.Files());
  AutoRefreshTimer->stop();
  if (session_.settings.AutoRefresh()) AutoRefreshTimer->start();
}

void Tform_browse_specific_worker::AutoRefreshTimerTimer() {
  if (!isVisible() || !isEnabled() || viewBusy_) return;
  const int worker = session_.CurrentWorker;
  if (worker < 1 || worker > kMaxWorkers) return;
  FileAccess& files = session_.Files();
  std::filesystem::path marker;
  for (int which : {1, 2}) {
    std::filesystem::path path = MarkerPath(session_.settings, worker, which);
    if (!path.empty() && files.Exists(path)) {
      marker = std::move(path);
      break;
    }
  }
  if (marker.empty()) return;
  AutoRefreshTimer->stop();
  ShowWorkerMonth();
  sg_file_list->setFocus();
  files.Remove(marker);
  AutoRefreshTimer->start();
}

// ---- printing ----

void Tform_browse_specific_worker::btn_print_specific_workerClick() {
  AutoRefreshTimer->stop();
  PrintMonthReport(*this, session_, session_.ChosenMonth, session_.ChosenYear);
  RearmAutoRefresh();
}

// ---- leaving, activation, inactivity ----

void Tform_browse_specific_worker::btnExit1Click() {
  AutoRefreshTimer->stop();
  screenResult_ = 1;
  hide();
}

void Tform_browse_specific_worker::closeEvent(QCloseEvent* event) {
  columnDelta_ = rowDelta_ = 0;
  AutoRefreshTimer->stop();
  event->accept();
}

bool Tform_browse_specific_worker::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RearmAutoRefresh();
  return QWidget::event(event);
}

void Tform_browse_specific_worker::RestartIdle() {
  if (restartIdle) restartIdle();
}

bool Tform_browse_specific_worker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress) RestartIdle();
  return QWidget::eventFilter(watched, event);
}

}  // namespace dz
