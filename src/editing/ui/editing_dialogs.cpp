/*
 * Builds the two modal question windows and the EditingDialogs methods that run them. Each method
 * creates its window on the stack, with the active window as parent, runs it through
 * ModalHooks::Exec and reads the answer only when the window was accepted. Any other ending gives
 * a fixed answer: 2 for the shift date, 0 for the report. The shift-date window preselects its
 * middle item. The chooser fills a table cell by cell from the settings, sizes itself to its font,
 * and maps a cell to its code through ChooserCodeAt.
 */
#include "editing/ui/editing_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "editing/absence_reports.h"
#include "editing/cell_edit.h"
#include "widgets/accessible.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// The string_view overload passes the length, so the text needs no terminating null.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A stored font size outside 8..32 is clamped into this range and written back to the settings.
constexpr int kMaxFontSize = 32, kMinFontSize = 8;
// The chooser on the largest screens.
constexpr int kLargeChooserWidth = 540, kLargeChooserHeight = 538;
constexpr int kLargeRowDelta = 4, kLargeColumnDelta = 3;

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

// This is null when no window of the application is active, and the dialog then has no parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

}  // namespace

// ---- frmAskMishmarot ----

TfrmAskMishmarot::TfrmAskMishmarot(const std::array<std::string, 3>& choices, const std::string& time, QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmAskMishmarot");
  setWindowTitle(Q(kShiftDateCaption));
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  auto* body = new QVBoxLayout(this);
  Label1 = new QLabel(Q(kShiftDateQuestion), this);
  Label1->setObjectName("Label1");
  // For example, "00:30?".
  lblShaa = new QLabel(Q(time) + "?", this);
  lblShaa->setObjectName("lblShaa");
  // A time reads left to right, its question mark after it.
  lblShaa->setLayoutDirection(Qt::LeftToRight);
  QFont big = lblShaa->font();
  big.setBold(true);
  // Four points larger than the label's own font.
  big.setPointSize(big.pointSize() + 4);
  lblShaa->setFont(big);
  auto* question = new QHBoxLayout;
  question->addWidget(Label1);
  question->addWidget(lblShaa);
  question->addStretch(1);
  body->addLayout(question);

  rgBhira = new QGroupBox(this);
  rgBhira->setObjectName("rgBhira");
  auto* itemsLayout = new QVBoxLayout(rgBhira);
  group_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    items[size_t(i)] = new QRadioButton(Q(choices[size_t(i)]), rgBhira);
    items[size_t(i)]->setObjectName(QString("rgBhira_%1").arg(i));
    // Each button's id equals its index, so checkedId() is the answer itself.
    group_->addButton(items[size_t(i)], i);
    itemsLayout->addWidget(items[size_t(i)]);
  }
  // Item 1 is checked before the user chooses, so Enter alone gives answer 1.
  items[1]->setChecked(true);
  body->addWidget(rgBhira);

  auto* row = new QHBoxLayout;
  btnIshur = Button(this, "btnIshur", "אישור");
  btnIshur->setDefault(true);
  btnBitul = Button(this, "btnBitul", "ביטול");
  row->addStretch(1);
  row->addWidget(btnIshur);
  row->addWidget(btnBitul);
  row->addStretch(1);
  body->addLayout(row);
  // The window takes its layout's size and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnIshur, &QPushButton::clicked, this, [this] {
    // The clamp keeps the answer in 0..2 even if no button were checked (checkedId -1 becomes 0).
    answer_ = std::clamp(group_->checkedId(), 0, 2);
    accept();
  });
  connect(btnBitul, &QPushButton::clicked, this, [this] {
    // The close box never reaches this lambda; answer_ then keeps its initial 2.
    answer_ = 2;
    reject();
  });
  NameControls(*this);
}

// ---- frmChooseReport ----

TfrmChooseReport::TfrmChooseReport(Settings& settings, int screenClass, QWidget* parent) : QDialog(parent) {
  setObjectName("frmChooseReport");
  setWindowTitle("בחירת דיווח");
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  auto* body = new QVBoxLayout(this);
  // The table is read-only and selects one cell at a time, and both headers are hidden so the grid
  // is the whole window body.
  sg_ReportsTable = new QTableWidget(kChooserRows, kChooserColumns, this);
  sg_ReportsTable->setObjectName("sg_ReportsTable");
  sg_ReportsTable->horizontalHeader()->hide();
  sg_ReportsTable->verticalHeader()->hide();
  sg_ReportsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg_ReportsTable->setSelectionMode(QAbstractItemView::SingleSelection);
  sg_ReportsTable->setSelectionBehavior(QAbstractItemView::SelectItems);
  sg_ReportsTable->setTextElideMode(Qt::ElideNone);
  sg_ReportsTable->setWordWrap(false);
  body->addWidget(sg_ReportsTable, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* row = new QHBoxLayout(Panel1);
  // The "&" gives each button an Alt mnemonic on the letter that follows it.
  btn_Choose_Com = Button(Panel1, "btn_Choose_Com", "&בחר דיווח");
  btn_Choose_Com->setDefault(true);
  Button1 = Button(Panel1, "Button1", "&צא");
  row->addStretch(1);
  row->addWidget(btn_Choose_Com);
  row->addWidget(Button1);
  row->addStretch(1);
  body->addWidget(Panel1);

  // Fonts: the list font of the settings, the large one on the largest screens.
  const Settings::FontField field = screenClass == 3 ? Settings::FontField::Large : Settings::FontField::List;
  const int size = std::clamp(int(settings.FontSize(field)), kMinFontSize, kMaxFontSize);
  settings.SetFontSize(field, size);
  QFont font("Arial");
  font.setPointSize(size);
  sg_ReportsTable->setFont(font);
  const int rowDelta = screenClass == 3 ? kLargeRowDelta : 0;
  const int columnDelta = screenClass == 3 ? kLargeColumnDelta : 0;
  // For example, a font 16 pixels high gives rows of 20 pixels, or 24 on the largest screens.
  const int rowHeight = QFontMetrics(font).height() + 4 + rowDelta;
  // A minimum of 1 keeps the style's minimum section size from raising short rows.
  sg_ReportsTable->verticalHeader()->setMinimumSectionSize(1);
  sg_ReportsTable->verticalHeader()->setDefaultSectionSize(rowHeight);

  // Positions 1..71 in columns of twenty, top to bottom.
  for (int c = 0; c < kChooserColumns; ++c)
    for (int r = 0; r < kChooserRows; ++r) {
      // The loops walk column by column, but setItem takes the row first.
      const std::string text = ChooserCellText(settings, c, r);
      auto* item = new QTableWidgetItem(Q(text));
      // Empty cells can be neither clicked nor selected.
      if (QString::fromStdString(text).trimmed().isEmpty()) item->setFlags(Qt::NoItemFlags);
      sg_ReportsTable->setItem(r, c, item);
    }
  sg_ReportsTable->resizeColumnsToContents();
  // The width is the two frames plus every column, each widened by 3 pixels on the largest
  // screens, so no column needs scrolling.
  int width = 2 * sg_ReportsTable->frameWidth();
  for (int c = 0; c < kChooserColumns; ++c) {
    sg_ReportsTable->setColumnWidth(c, sg_ReportsTable->columnWidth(c) + columnDelta);
    width += sg_ReportsTable->columnWidth(c);
  }
  const int height = kChooserRows * rowHeight + 2 * sg_ReportsTable->frameWidth();
  sg_ReportsTable->setMinimumSize(width, height);
  sg_ReportsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sg_ReportsTable->setCurrentCell(0, 0);
  // On the largest screens the window is at least 540 by 538, leaving 24 and 60 pixels around the
  // table.
  if (screenClass == 3) resize(std::max(kLargeChooserWidth, width + 24), std::max(kLargeChooserHeight, height + 60));

  connect(sg_ReportsTable, &QTableWidget::cellDoubleClicked, this, &TfrmChooseReport::ChooseCell);
  connect(btn_Choose_Com, &QPushButton::clicked, this,
          [this] { ChooseCell(sg_ReportsTable->currentRow(), sg_ReportsTable->currentColumn()); });
  connect(Button1, &QPushButton::clicked, this, [this] {
    code_ = 0;
    reject();
  });
  NameControls(*this);
}

void TfrmChooseReport::ChooseCell(int row, int column) {
  if (row < 0 || column < 0) return;
  // ChooserCodeAt takes the column first, the reverse of the table's order.
  const int code = ChooserCodeAt(column, row);
  // An empty cell chooses nothing and keeps the window open.
  if (code == 0) return;
  code_ = code;
  accept();
}

// ---- EditingDialogs ----

int EditingDialogs::AskShiftDate(const std::string& date, const std::string& otherDate, const std::string& time) {
  TfrmAskMishmarot dialog(ShiftDateChoices(date, otherDate), time, DialogParent());
  ModalHooks::Exec(dialog);
  // A rejected or closed window gives 2 whatever item was checked.
  return dialog.result() == QDialog::Accepted ? dialog.Answer() : 2;
}

int EditingDialogs::ChooseReport() {
  // Without a screen-class callback, the chooser uses class 0, the list font.
  TfrmChooseReport dialog(settings_, screenClass_ ? screenClass_() : 0, DialogParent());
  ModalHooks::Exec(dialog);
  return dialog.result() == QDialog::Accepted ? dialog.ChosenCode() : 0;
}

}  // namespace dz
