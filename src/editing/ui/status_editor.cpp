/*
 * Implements the tool window above the report screen that edits one day's status: the remark,
 * eight option bits shown as check boxes, a status code and a fixed standard time. Prepare loads a
 * DayStatus and its cell information into the controls. Read builds a DayStatus back from the
 * controls, keeping the fields the window does not show. BitBtn1Click passes that result to the
 * `save` callback and hides the window. Return, Enter and Escape all save, while the close box
 * only hides. The option boxes, the combo, the standard time and the hours table are created
 * hidden, and ShowProjectHours resizes the window for the table.
 */
#include "editing/ui/status_editor.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "widgets/accessible.h"

namespace dz {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Distance from the report screen's left edge, and from its top or bottom.
constexpr int kLeftOffset = 30, kEdgeOffset = 20, kRowsKeptVisible = 11;
// The fixed size without the hours table; ShowProjectHours adds the table's height plus 6.
constexpr int kEditorWidth = 360, kEditorHeight = 120;

QCheckBox* Box(QWidget* parent, const char* name, const char* text) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  // Every box starts hidden.
  box->hide();
  return box;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// The boxes whose bit is set when they are unchecked, then those set when checked.
struct OptionBox {
  // A member pointer, so the same table drives both Prepare and OptionsOfBoxes.
  QCheckBox* TFormStatus::*box;
  uint8_t bit;
  bool setWhenChecked;
};
// The eight entries cover each bit of the byte once, so options written by Prepare come back
// unchanged from OptionsOfBoxes. For example, options 0 leave the first four boxes checked and the
// last four unchecked.
constexpr std::array<OptionBox, 8> kOptionBoxes{{
    {&TFormStatus::cbBitulTikunShaot, 0x01, false},
    {&TFormStatus::cbBitulHafsaka, 0x02, false},
    {&TFormStatus::cbShaatYetsiatLaila, 0x04, false},
    {&TFormStatus::cbTikunShaotMishmeret, 0x08, false},
    {&TFormStatus::cb100PSBilvad, 0x10, true},
    {&TFormStatus::cbMeal24Shaot, 0x80, true},
    {&TFormStatus::cbDoPitzulMishmeretLayla, 0x40, true},
    {&TFormStatus::cbForceTeken, 0x20, true},
}};

// A position in this list is the status code: the combo index is written to and read from
// DayStatus::statusCode.
const char* const kDayTypes[12] = {"ברירת מחדל", "יום א'",  "יום ב'", "יום ג'", "יום ד'",    "יום ה'",
                                   "יום ו'",     "יום שבת", "ערב חג", "חג",     "חול המועד", "מיוחד 1"};

}  // namespace

TFormStatus::TFormStatus(QWidget* parent) : QWidget(parent) {
  setObjectName("FormStatus");
  setWindowTitle("Dadezu");
  setLayoutDirection(Qt::RightToLeft);
  // A single border, only the close box, above the report screen.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

  Label1 = Label(this, "Label1", Q(kRemarkLabel));
  EditStatus = new QLineEdit(this);
  EditStatus->setObjectName("EditStatus");
  // Focus or the mouse entering the remark field trims the remark and calls selectHebrewKeyboard,
  // through eventFilter.
  EditStatus->installEventFilter(this);
  BitBtn1 = new QPushButton(Q(kSaveButtonText), this);
  BitBtn1->setObjectName("BitBtn1");
  lblYadani = Label(this, "lblYadani", Q(kTypedByHandText));
  lblMiShaon = Label(this, "lblMiShaon", Q(kReadFromClockText));
  lblZazavNumber = Label(this, "lblZazavNumber", QString());
  lblCaptionTikunAutomati = Label(this, "lblCaptionTikunAutomati", Q(kAutoCorrectionText));
  lblShaa = Label(this, "lblShaa", QString());
  // A time reads left to right even in this right-to-left window.
  lblShaa->setLayoutDirection(Qt::LeftToRight);
  QFont bold = lblYadani->font();
  bold.setBold(true);
  for (QLabel* l : {lblYadani, lblMiShaon, lblZazavNumber, lblCaptionTikunAutomati, lblShaa}) {
    l->setFont(bold);
    l->setStyleSheet("color: rgb(0, 0, 160);");
  }

  cbBitulTikunShaot = Box(this, "cbBitulTikunShaot", "תיקון שעות");
  cbBitulHafsaka = Box(this, "cbBitulHafsaka", "חישוב הפסקה");
  cbShaatYetsiatLaila = Box(this, "cbShaatYetsiatLaila", "מעבר אחרי חצות");
  cbTikunShaotMishmeret = Box(this, "cbTikunShaotMishmeret", "תיקון שעות משמרת");
  cb100PSBilvad = Box(this, "cb100PSBilvad", "100% בלבד");
  cbMeal24Shaot = Box(this, "cbMeal24Shaot", "מעל 24 שעות");
  cbDoPitzulMishmeretLayla = Box(this, "cbDoPitzulMishmeretLayla", "פיצול משמרת לילה");
  cbForceTeken = Box(this, "cbForceTeken", "שעות לדינמי");
  Label2 = Label(this, "Label2", "חישוב לפי:");
  Label2->hide();
  comboCalcAccordingTo = new QComboBox(this);
  comboCalcAccordingTo->setObjectName("comboCalcAccordingTo");
  for (const char* t : kDayTypes) comboCalcAccordingTo->addItem(QString::fromUtf8(t));
  comboCalcAccordingTo->hide();
  // Five characters hold "hh:mm"; BuildStatusRecord accepts only that shape as a fixed standard.
  edTeken = new QLineEdit("12:00", this);
  edTeken->setObjectName("edTeken");
  edTeken->setMaxLength(5);
  edTeken->hide();

  sg_ProjectHoursPerDay = new QTableWidget(1, 6, this);
  sg_ProjectHoursPerDay->setObjectName("sg_ProjectHoursPerDay");
  sg_ProjectHoursPerDay->horizontalHeader()->hide();
  sg_ProjectHoursPerDay->verticalHeader()->hide();
  sg_ProjectHoursPerDay->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg_ProjectHoursPerDay->setSelectionMode(QAbstractItemView::NoSelection);
  sg_ProjectHoursPerDay->setFocusPolicy(Qt::NoFocus);
  sg_ProjectHoursPerDay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sg_ProjectHoursPerDay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int c = 0; c < 6; ++c) sg_ProjectHoursPerDay->setColumnWidth(c, c % 2 == 0 ? 75 : 35);
  // Three pairs of 75 and 35 pixels give 330, plus both frames, with exactly one row showing.
  sg_ProjectHoursPerDay->setFixedSize(3 * (75 + 35) + 2 * sg_ProjectHoursPerDay->frameWidth(),
                                      sg_ProjectHoursPerDay->rowHeight(0) + 2 * sg_ProjectHoursPerDay->frameWidth());
  sg_ProjectHoursPerDay->hide();

  auto* body = new QVBoxLayout(this);
  auto* remark = new QHBoxLayout;
  remark->addWidget(Label1);
  remark->addWidget(EditStatus, 1);
  remark->addWidget(BitBtn1);
  body->addLayout(remark);
  auto* info = new QGridLayout;
  info->addWidget(lblYadani, 0, 0, 1, 2);
  info->addWidget(lblMiShaon, 1, 0);
  info->addWidget(lblZazavNumber, 1, 1);
  info->addWidget(lblCaptionTikunAutomati, 2, 0);
  info->addWidget(lblShaa, 2, 1);
  body->addLayout(info);
  body->addWidget(sg_ProjectHoursPerDay);
  body->addStretch(1);
  setFixedSize(kEditorWidth, kEditorHeight);

  // Enter and Escape both save: the button is the default and the cancel one.
  BitBtn1->setDefault(true);
  // Escape reaches the same slot through keyPressEvent.
  connect(BitBtn1, &QPushButton::clicked, this, &TFormStatus::BitBtn1Click);
  BitBtn1->setToolTip("שמירת ההערה והסגירה");
  NameControls(*this);
}

bool TFormStatus::Prepare(const DayStatus& status, const CellInformation& info) {
  // On refusal nothing changes: the controls and status_ keep the day shown before.
  if (!status.opened || status.date.size() != 8) return false;
  status_ = status;
  setWindowTitle(Q(DayStatusCaption(status.date)));

  EditStatus->setText(Q(status.remark));
  // Only the first five characters are shown, the length edTeken accepts.
  edTeken->setText(Q(status.fixedStandard).left(5));
  for (const OptionBox& o : kOptionBoxes)
    (this->*o.box)->setChecked(((status.options & o.bit) != 0) == o.setWhenChecked);
  // The standard time can be edited only while cbForceTeken is checked at load time.
  edTeken->setEnabled(cbForceTeken->isChecked());
  comboCalcAccordingTo->setCurrentIndex(status.statusCode);

  lblYadani->setVisible(info.typedByHand);
  lblMiShaon->setVisible(info.fromClock);
  lblZazavNumber->setText(Q(info.clockText));
  lblZazavNumber->setVisible(info.fromClock);
  lblCaptionTikunAutomati->setVisible(info.corrected);
  lblShaa->setText(Q(info.correctedTime));
  lblShaa->setVisible(info.corrected);
  return true;
}

void TFormStatus::ShowProjectHours(bool on) {
  sg_ProjectHoursPerDay->setVisible(on);
  // For example, a 30-pixel table makes the window 120 + 30 + 6 = 156 pixels high.
  setFixedSize(kEditorWidth, on ? kEditorHeight + sg_ProjectHoursPerDay->height() + 6 : kEditorHeight);
}

void TFormStatus::Place(const QRect& screen, int rowsBelowTop) {
  // For example, on a screen with top 0 and height 800, a 120-pixel editor goes to 800 - 120 - 20
  // = 660 pixels.
  const int top = rowsBelowTop < kRowsKeptVisible ? screen.top() + screen.height() - height() - kEdgeOffset
                                                  : screen.top() + kEdgeOffset;
  move(screen.left() + kLeftOffset, top);
}

uint8_t TFormStatus::OptionsOfBoxes() const {
  uint8_t options = 0;
  // The inverse of the mapping in Prepare: a bit is set when the box's checked state equals
  // setWhenChecked.
  for (const OptionBox& o : kOptionBoxes)
    if ((this->*o.box)->isChecked() == o.setWhenChecked) options = uint8_t(options | o.bit);
  return options;
}

DayStatus TFormStatus::Read() const {
  // Starts from the loaded status, so the date, `opened` and other fields pass through unchanged.
  DayStatus s = status_;
  s.remark = EditStatus->text().toStdString();
  s.fixedStandard = edTeken->text().toStdString();
  s.options = OptionsOfBoxes();
  // A combo with no current item reports -1, which is stored as 0.
  s.statusCode = std::max(0, comboCalcAccordingTo->currentIndex());
  return s;
}

void TFormStatus::BitBtn1Click() {
  // Until a Prepare has accepted a status, saving does nothing and the window stays open.
  if (!status_.opened) return;
  const DayStatus s = Read();
  // Without a save callback the window still hides, and the edit is lost.
  if (save) save(s);
  hide();
}

void TFormStatus::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: BitBtn1Click(); return;
    // Other keys get the default handling.
    default: QWidget::keyPressEvent(event);
  }
}

// The close box hides the editor without saving.
void TFormStatus::closeEvent(QCloseEvent* event) {
  // Hiding rather than closing keeps the window and its controls for the next Prepare.
  hide();
  event->accept();
}

void TFormStatus::EditStatusEnter() {
  const QString trimmed = Q(TrimRemark(EditStatus->text().toStdString()));
  // The text is set only when trimming changed it, so an unchanged field keeps its cursor and undo
  // history.
  if (trimmed != EditStatus->text()) EditStatus->setText(trimmed);
  if (selectHebrewKeyboard) selectHebrewKeyboard();
}

bool TFormStatus::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on to the base filter, so the field still handles its focus and hover
  // normally.
  if (watched == EditStatus && (event->type() == QEvent::FocusIn || event->type() == QEvent::Enter)) EditStatusEnter();
  return QWidget::eventFilter(watched, event);
}

}  // namespace dz
