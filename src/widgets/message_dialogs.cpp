/*
 * Builds the three message windows on one shared gradient frame and shows them for the Dialogs
 * interface. Each QtDialogs call constructs a fresh dialog on the stack, parented to the active
 * window. It sets the dialog's text through DialogText and passes it to ModalHooks::Exec, which
 * runs it modally or hands it to a test hook. The timed window is armed in SetTime but starts its
 * single-shot timer only in showEvent, and done stops it on every close.
 */
#include "widgets/message_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "widgets/accessible.h"
#include "widgets/bidi_text.h"
#include "widgets/modal_hooks.h"
#include "widgets/qt_colour.h"

namespace dz {

namespace {

// Top and bottom colours of the panel gradient, turned into QColor by ToQColor.
constexpr uint32_t kPanelFrom = 16640730;
constexpr uint32_t kPanelTo = 14986888;
// Interval used until SetTime replaces it; it has no effect unless SetTime arms the timer.
constexpr int kDesignTimerInterval = 1800;

QLabel* MessageLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // Plain text, so a message holding markup characters is shown literally.
  label->setTextFormat(Qt::PlainText);
  label->setMinimumWidth(260);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setMinimumWidth(80);
  return b;
}

// The common frame: the panel fills the window; `body` goes inside it.
QVBoxLayout* PanelLayout(QDialog* dialog) {
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new GradientPanel(dialog);
  panel->setObjectName("AdvPanel1");
  outer->addWidget(panel);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(18, 16, 18, 12);
  inner->setSpacing(12);
  return inner;
}

QHBoxLayout* ButtonRow(QVBoxLayout* body) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  body->addLayout(row);
  return row;
}

// Null when no window of the application is active; the dialog is then a top-level window.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// The frame of the two message windows: caption, a fixed size, the text
// label on the gradient panel; returns the row the buttons go into.
QHBoxLayout* MessageFrame(QDialog* d, const char* name, QLabel*& label) {
  // ModalHooks::Exec looks up test hooks by this object name and records it in each Run.
  d->setObjectName(name);
  d->setWindowTitle("DI ded");
  d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                    Qt::MSWindowsFixedSizeDialogHint);
  auto* body = PanelLayout(d);
  label = MessageLabel(d, "Label1");
  // Stretch factor 1 gives the label any extra height, keeping the button row at the bottom.
  body->addWidget(label, 1);
  return ButtonRow(body);
}


}  // namespace

QString DialogText(const QString& text) {
  QString t = text;
  // CR LF must be replaced before a lone CR; the other order would turn each CR LF into two line
  // breaks.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Paths, file names and numbers inside the Hebrew text read as written.
  return IsolateLeftToRight(t);
}

QString DialogText(const std::string& text) { return DialogText(QString::fromStdString(text)); }

GradientPanel::GradientPanel(QWidget* parent) : QWidget(parent) {}

// The gradient is rebuilt from the current height on every paint, so it always spans the whole
// panel.
void GradientPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, ToQColor(kPanelFrom));
  g.setColorAt(1, ToQColor(kPanelTo));
  p.fillRect(rect(), g);
}

TFormMessageOk::TFormMessageOk(QWidget* parent) : QDialog(parent) {
  // MessageFrame sets Label1 through its reference parameter before the buttons are added to the
  // returned row.
  auto* row = MessageFrame(this, "FormMessageOk", Label1);
  btnOk = Button(this, "btnOk", "  המשך ");
  btnOk->setDefault(true);
  row->addWidget(btnOk);
  row->addStretch(1);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  btnOk->setToolTip("סגירת ההודעה");
  NameControls(*this);
  // SetFixedSize makes the dialog follow its layout's size hint, so it grows with long text and
  // the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormMessageOk::SetText(const QString& text) { Label1->setText(DialogText(text)); }

TFormMessageYesNo::TFormMessageYesNo(QWidget* parent) : QDialog(parent) {
  auto* row = MessageFrame(this, "FormMessageYesNo", Label1);
  btnYes = Button(this, "btnYes", "כן");
  btnNo = Button(this, "btnNo", "לא");
  row->addWidget(btnYes);
  row->addSpacing(16);
  row->addWidget(btnNo);
  row->addStretch(1);
  // Only "yes" answers yes; "no" and the close box answer no.
  connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
  btnYes->setToolTip("תשובה: כן");
  btnNo->setToolTip("תשובה: לא");
  NameControls(*this);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormMessageYesNo::SetText(const QString& text) { Label1->setText(DialogText(text)); }

TFormMessage::TFormMessage(QWidget* parent) : QDialog(parent) {
  setObjectName("FormMessage");
  setWindowTitle("DI Ded תוכנת נוכחות");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* body = PanelLayout(this);
  Label1 = MessageLabel(this, "Label1");
  Label2 = MessageLabel(this, "Label2");
  body->addWidget(Label1);
  body->addWidget(Label2);
  auto* row = ButtonRow(body);
  BitBtn1 = Button(this, "BitBtn1", "אישור");
  BitBtn1->setDefault(true);
  row->addWidget(BitBtn1);
  row->addStretch(1);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  BitBtn1->setToolTip("סגירת ההודעה");
  NameControls(*this);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kDesignTimerInterval);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TFormMessage::Timer1Timer);
}

void TFormMessage::SetLines(const QString& line1, const QString& line2) {
  Label1->setText(DialogText(line1));
  Label2->setText(DialogText(line2));
  // An empty second line hides Label2, so a one-line message leaves no blank gap.
  Label2->setVisible(!line2.isEmpty());
}

void TFormMessage::SetTime(int milliseconds) {
  // Negative times become 0, which fires on the first pass of the event loop after the window
  // shows.
  Timer1->setInterval(milliseconds > 0 ? milliseconds : 0);
  timerArmed_ = true;
}

void TFormMessage::Timer1Timer() {
  Timer1->stop();
  accept();
}

void TFormMessage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Starting here makes the delay count from when the window appears; a window whose SetTime was
  // never called waits for its button.
  if (timerArmed_) Timer1->start();
}

void TFormMessage::done(int r) {
  // done covers every close path (button, timer, close box), so the timer never fires after
  // closing and the window must be armed again to close by itself.
  Timer1->stop();
  timerArmed_ = false;
  QDialog::done(r);
}

void QtDialogs::ShowOk(const std::string& text) {
  TFormMessageOk dialog(DialogParent());
  dialog.SetText(QString::fromStdString(text));
  ModalHooks::Exec(dialog);
}

bool QtDialogs::AskYesNo(const std::string& text) {
  TFormMessageYesNo dialog(DialogParent());
  dialog.SetText(QString::fromStdString(text));
  // True only when the yes button accepted, or when a test hook accepted; in test mode without a
  // hook the answer is no.
  return ModalHooks::Exec(dialog) == QDialog::Accepted;
}

void QtDialogs::ShowTimed(const std::string& line1, const std::string& line2, int milliseconds) {
  TFormMessage dialog(DialogParent());
  dialog.SetLines(QString::fromStdString(line1), QString::fromStdString(line2));
  dialog.SetTime(milliseconds);
  ModalHooks::Exec(dialog);
}

void QtDialogs::Beep() { QApplication::beep(); }

}  // namespace dz
