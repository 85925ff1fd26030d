/*
 * The remote-access login window: it shows the chosen worker's name and sort code, takes a
 * password and leaves the checks to CheckPassword, then on success stores the login number, asks
 * for a month and opens the month view. RunLogin builds it for one run and preselects the worker
 * of the remembered login number; when that fails, the openChooser flag makes the chooser open
 * once, queued after the window activates. Two timers track inactivity, one clearing the password
 * and closing the report screen at the limit, the other raising an idle notice earlier; any key
 * press restarts both.
 */
#include "access/ui/login_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "widgets/accessible.h"
#include "widgets/modal_hooks.h"
#include "widgets/slot_guard.h"

namespace dz {

namespace {
constexpr int kMaxPasswordLength = 20;
}

TLogin_Form::TLogin_Form(LoginContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
  setObjectName("Login_Form");
  setWindowTitle("DIRavov Dadezu גישה מרחוק");
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  Label1 = new QLabel("שם עובד:", this);
  Label1->setObjectName("Label1");
  LabelWorkerName = new QLabel(this);
  LabelWorkerName->setObjectName("LabelWorkerName");
  LabelWorkerName->setMinimumWidth(200);
  LabelWorkerName->setStyleSheet("font-weight: bold;");
  LabelCodeMiun = new QLabel(this);
  LabelCodeMiun->setObjectName("LabelCodeMiun");
  LabelCodeMiun->setMinimumWidth(40);
  Label2 = new QLabel("סיסמה:", this);
  Label2->setObjectName("Label2");
  EditPassword = new QLineEdit(this);
  EditPassword->setObjectName("EditPassword");
  EditPassword->setEchoMode(QLineEdit::Password);
  EditPassword->setStyleSheet("lineedit-password-character: 42;");  // "*"
  // The edit refuses typing past this length, so longer stored passwords can never match.
  EditPassword->setMaxLength(kMaxPasswordLength);
  EditPassword->setLayoutDirection(Qt::LeftToRight);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(LabelWorkerName, 0, 1);
  grid->addWidget(LabelCodeMiun, 0, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(EditPassword, 1, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  btnBharMreshimatHaovdim = new QPushButton("בחר מרשימת עובדים", this);
  btnBharMreshimatHaovdim->setObjectName("btnBharMreshimatHaovdim");
  btnBharMreshimatHaovdim->setAutoDefault(false);
  layout->addWidget(btnBharMreshimatHaovdim);

  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton("המשך", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("יציאה", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addSpacing(20);
  buttons->addWidget(CancelBtn);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  Timer10Min = new QTimer(this);
  Timer10Min->setObjectName("Timer10Min");
  // Timer10Min repeats, but its own handler stops it, so after it fires only a key press starts it
  // again.
  Timer10Min->setInterval(kIdleMilliseconds);
  Timer10Min->start();
  TimerIdleNotice = new QTimer(this);
  TimerIdleNotice->setObjectName("TimerIdleNotice");
  TimerIdleNotice->setSingleShot(true);
  // Single-shot, firing kIdleNoticeLeadMilliseconds before the main timer.
  TimerIdleNotice->setInterval(kIdleMilliseconds - kIdleNoticeLeadMilliseconds);
  TimerIdleNotice->start();

  btnBharMreshimatHaovdim->setToolTip("בחירת העובד מתוך רשימת העובדים");
  OKBtn->setToolTip("בדיקת הסיסמה והמשך לבחירת החודש");
  CancelBtn->setToolTip("יציאה מהתוכנה");
  Label1->setBuddy(LabelWorkerName);
  Label2->setBuddy(EditPassword);
  EditPassword->setAccessibleName("סיסמה");
  LabelWorkerName->setAccessibleName("שם עובד");
  LabelCodeMiun->setAccessibleName("קוד מיון");
  NameControls(*this);
  // Reading order, right to left and down: the password, the list button, continue, exit.
  setTabOrder(EditPassword, btnBharMreshimatHaovdim);
  setTabOrder(btnBharMreshimatHaovdim, OKBtn);
  setTabOrder(OKBtn, CancelBtn);

  connect(OKBtn, &QPushButton::clicked, this, Guarded([this] { OKBtnClick(); }));
  connect(CancelBtn, &QPushButton::clicked, this, &TLogin_Form::CancelBtnClick);
  connect(btnBharMreshimatHaovdim, &QPushButton::clicked, this, Guarded([this] { btnBharMreshimatHaovdimClick(); }));
  connect(Timer10Min, &QTimer::timeout, this, &TLogin_Form::Timer10MinTimer);
  connect(TimerIdleNotice, &QTimer::timeout, this, &TLogin_Form::TimerIdleNoticeTimer);

  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  EditPassword->setFocus();
}

void TLogin_Form::RestartIdleTimer() {
  // Both timers count again from zero, and a notice already shown is withdrawn.
  Timer10Min->stop();
  Timer10Min->setInterval(kIdleMilliseconds);
  Timer10Min->start();
  TimerIdleNotice->start();
  if (noticeShown_) {
    noticeShown_ = false;
    if (ctx_.idleNotice) ctx_.idleNotice(false);
  }
}

void TLogin_Form::TimerIdleNoticeTimer() {
  // Only the report screen closes for inactivity; the login window (shown
  // before the login) only forgets a typed password.
  if (isVisible() || !ctx_.idleNotice) return;
  noticeShown_ = true;
  ctx_.idleNotice(true);
}

void TLogin_Form::ShowWorker(int worker) {
  WorkerView w = ctx_.session.settings.Worker(worker);
  LabelWorkerName->setText(QString::fromStdString(w.Name()));
  LabelCodeMiun->setText(QString::number(w.SortCode()));
}

void TLogin_Form::PreselectRemembered() {
  LabelWorkerName->clear();
  LabelCodeMiun->clear();
  const Settings& settings = ctx_.session.settings;
  int number = ctx_.config.LastLoginNumber;
  int worker = WorkerOfLoginNumber(settings, number);
  ctx_.session.CurrentWorker = worker;
  // Both -1 (cancelled) and -2 (unknown) leave the labels empty and ask for the chooser;
  // CurrentWorker keeps the negative value, which CheckPassword refuses.
  if (worker > 0) {
    // The name comes from the card lookup, not from the worker entry.
    LabelWorkerName->setText(QString::fromStdString(NameOfLoginNumber(settings, number)));
    LabelCodeMiun->setText(QString::number(settings.Worker(worker).SortCode()));
  } else {
    state_.openChooser = true;
  }
}

void TLogin_Form::FormActivate() {
  activationQueued_ = false;
  // The flag asks for one opening of the chooser, on the next activation.
  if (!state_.openChooser || !isVisible()) return;
  state_.openChooser = false;
  btnBharMreshimatHaovdimClick();
}

bool TLogin_Form::event(QEvent* event) {
  // activationQueued_ keeps repeated activations from queuing more than one FormActivate;
  // FormActivate clears it.
  if (event->type() == QEvent::WindowActivate && state_.openChooser && !activationQueued_) {
    // Never open a modal window from inside the activation itself.
    activationQueued_ = true;
    QMetaObject::invokeMethod(this, &TLogin_Form::FormActivate, Qt::QueuedConnection);
  }
  return QDialog::event(event);
}

void TLogin_Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  EditPassword->setFocus();
  // The first showing counts as an activation, whatever the window system does.
  if (state_.openChooser && !activationQueued_) {
    activationQueued_ = true;
    QMetaObject::invokeMethod(this, &TLogin_Form::FormActivate, Qt::QueuedConnection);
  }
}

bool TLogin_Form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) RestartIdleTimer();
  if (watched == EditPassword && event->type() == QEvent::FocusIn) SelectHebrewKeyboard(ctx_.platform);
  return QDialog::eventFilter(watched, event);
}

void TLogin_Form::btnBharMreshimatHaovdimClick() {
  EditPassword->clear();
  int current = ctx_.session.CurrentWorker;
  // A worker above the maximum preselects worker 1; 0 or negative preselects nobody.
  int preselect = current > kMaxWorkers ? 1 : current;
  // The labels change only when a worker is chosen; otherwise CurrentWorker and the labels stay as
  // they were.
  if (ctx_.chooser.ShowChooser(preselect)) ShowWorker(ctx_.session.CurrentWorker);
  // Whatever the chooser did, the next key typed belongs to the password.
  if (isVisible()) {
    activateWindow();
    EditPassword->setFocus();
  }
}

void TLogin_Form::RefuseAndRetry() {
  EditPassword->clear();
  EditPassword->setFocus();
  // After a refusal that asks for another worker, the chooser opens as the
  // login window becomes active again.
  if (state_.openChooser && isVisible() && !activationQueued_) {
    activationQueued_ = true;
    QMetaObject::invokeMethod(this, &TLogin_Form::FormActivate, Qt::QueuedConnection);
  }
}

void TLogin_Form::OKBtnClick() {
  Session& s = ctx_.session;
  // CurrentWorker goes by reference and may come back as 0.
  PasswordCheck check = CheckPassword(s.settings, s.CurrentWorker, EditPassword->text().toStdString(), state_);
  switch (check.outcome) {
    case PasswordOutcome::Accepted:
      // The worker's first card number is remembered; a failed write is reported but does not stop
      // the login.
      ctx_.config.LastLoginNumber = LoginNumberOf(s.settings, s.CurrentWorker);
      if (!WriteRemoteIni(ctx_.config, false)) ctx_.dialogs.ShowOk(RemoteIniNotWrittenText(ctx_.config));
      ChooseMonthAndOpen();
      return;
    case PasswordOutcome::WrongFinal:
      ctx_.dialogs.ShowOk(check.message);
      EditPassword->clear();
      // terminate is called before the rejection, and loginResult_ false makes RunLogin return
      // false.
      if (ctx_.terminate) ctx_.terminate();
      loginResult_ = false;
      reject();
      return;
    default:
      ctx_.dialogs.ShowOk(check.message);
      RefuseAndRetry();
      return;
  }
}

void TLogin_Form::ChooseMonthAndOpen() {
  // Without a chooseMonth callback, or when it declines, the login stays open with the password
  // cleared.
  if (!ctx_.chooseMonth || !ctx_.chooseMonth()) {
    EditPassword->clear();
    EditPassword->setFocus();
    return;
  }
  // Hidden before the month view opens, so the idle notice, which acts only while hidden, can
  // fire; closeMainWindow runs last, after accept.
  hide();
  if (ctx_.openMonthView) ctx_.openMonthView(ctx_.session.ChosenMonth, ctx_.session.ChosenYear);
  loginResult_ = true;
  accept();
  if (ctx_.closeMainWindow) ctx_.closeMainWindow();
}

void TLogin_Form::CancelBtnClick() { reject(); }

void TLogin_Form::Timer10MinTimer() {
  Timer10Min->stop();
  TimerIdleNotice->stop();
  if (noticeShown_) {
    noticeShown_ = false;
    if (ctx_.idleNotice) ctx_.idleNotice(false);
  }
  if (ctx_.closeReportScreen) ctx_.closeReportScreen();
  EditPassword->clear();
}

bool RunLogin(LoginContext& context) {
  // Nobody to log in: the chooser's own list says so.
  if (!context.chooser.FillList(0)) {
    context.dialogs.ShowOk(kNoRemoteWorkersText);
    return false;
  }
  TLogin_Form login(context);
  // context.login points at this stack object only while it runs and is cleared before it goes.
  context.login = &login;
  login.PreselectRemembered();
  login.setWindowTitle(kLoginCaption);
  ModalHooks::Exec(login);
  context.login = nullptr;
  return login.LoginResult();
}

}  // namespace dz
