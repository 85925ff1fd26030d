#include "shell/ui/program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "engine/month_model.h"
#include "report/ui/month_editing.h"
#include "shell/startup.h"
#include "shell/ui/select_dir.h"
#include "widgets/idle_notice.h"

namespace dz {

namespace {
constexpr int kWaitStepMilliseconds = 100;
}

Tform_main::Tform_main(bool* exitRequested, QWidget* parent) : QWidget(parent), exitRequested_(exitRequested) {
  setObjectName("form_main");
  setWindowTitle(kMainWindowCaption);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
  setFixedSize(1, 1);
}

void Tform_main::closeEvent(QCloseEvent* event) {
  if (exitRequested_) *exitRequested_ = true;
  QWidget::closeEvent(event);
}

Program::Program(ProgramOptions options)
    : options_(std::move(options)), platform_(options_.platform ? *options_.platform : SystemPlatform()) {
  if (options_.clock) session_.clock = options_.clock;
  // Long reads (the index scan, the month loader) keep the windows alive.
  session_.pump = [] { QCoreApplication::processEvents(); };
  config_.iniPath = RemoteIniPath(options_.executableDir);
}

Program::~Program() = default;

void Program::CreateWindows() {
  main_ = std::make_unique<Tform_main>(&session_.ExitRequested);
  // The single-copy check belongs to the main window's creation.
  instance_ = std::make_unique<SingleInstance>(options_.lockPath);
  anotherInstance_ = instance_->AnotherInstance();
  main_->show();
  main_->hide();

  report_ = std::make_unique<Tform_browse_specific_worker>(session_);
  report_->restartIdle = [this] { RestartIdleTimer(); };
  // The remark is typed in Hebrew.
  report_->Editing().FormStatus->selectHebrewKeyboard = [this] { SelectHebrewKeyboard(platform_); };
  chooser_ = std::make_unique<Tform_choose_worker>(session_, dialogs_, platform_);
  chooser_->restartIdle = [this] { RestartIdleTimer(); };
  picker_ = std::make_unique<Tform_get_month_year>(session_);
  picker_->enableMainWindow = [this] { EnableMainWindow(); };
  idleNotice_ = std::make_unique<IdleNotice>(QString::fromUtf8(kIdleNoticeText));

  login_ = std::make_unique<LoginContext>(LoginContext{session_, config_, dialogs_, platform_, *chooser_,
                                                       [this] { return picker_->ShowMonthPicker(); },
                                                       [this](int m, int y) { OpenMonthView(m, y); },
                                                       [this] { report_->close(); },
                                                       [this] { main_->close(); },
                                                       [this] { Terminate(EXIT_FAILURE); }, nullptr,
                                                       [this](bool shown) {
                                                         if (shown) idleNotice_->ShowOver(report_.get());
                                                         else idleNotice_->hide();
                                                       }});
}

void Program::Terminate(int status) {
  if (options_.terminate) {
    options_.terminate(status);
    return;
  }
  instance_.reset();
  RestoreDefaultKeyboard(platform_);
  std::fflush(nullptr);
  std::_Exit(status);
}

void Program::EnableMainWindow() {
  if (main_ && !main_->isEnabled()) main_->setEnabled(true);
}

void Program::RestartIdleTimer() {
  if (login_ && login_->login) login_->login->RestartIdleTimer();
}

int Program::Run() {
  anotherInstance_ = false;
  ApplyFormatSettings();
  QLocale::setDefault(QLocale(QLocale::Hebrew, QLocale::Israel));
  // The application's name, not its display name: a display name would be
  // added by the window system to every window's caption.
  QCoreApplication::setApplicationName(kApplicationTitle);
  EraseOldLog(options_.workingDir);
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  // The program never waits in the main message loop; closing the last
  // visible window (a message before the directory chooser) must not end
  // the modal windows that follow.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  InitSessionState(session_, config_, platform_);

  CreateWindows();
  // The session's end closes the program like closing the main window.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { session_.ExitRequested = true; });

  ClampCurrentWorker(session_);
  SelectEnglishKeyboard(platform_);
  SelectHebrewKeyboard(platform_);

  LoadDataFiles(session_, config_, dialogs_, RunDirChooser);

  if (anotherInstance_) {
    dialogs_.ShowOk(kAlreadyRunningText);
    config_.DataDir.clear();
    session_.DataDir.clear();
  }

  // The whole visible work happens inside the login; when it returns the
  // report screen has been left and the main window closed, so the main
  // message loop would end at once.
  if (!session_.DataDir.empty()) RunLogin(*login_);

  RestoreDefaultKeyboard(platform_);
  instance_.reset();
  return 0;
}

void Program::OpenMonthView(int month, int year) {
  main_->setEnabled(false);
  ResetDayTables(session_.month);
  ClampCurrentWorker(session_);
  bool viewOnly = session_.settings.Worker(session_.CurrentWorker).UpdateRights() == 0;
  report_->PrepareOpen(viewOnly);
  if (month == 0 || year == 0) chooser_->FillList(session_.CurrentWorker);
  SelectViewMonth(session_, month, year);

  report_->show();
  report_->raise();
  report_->activateWindow();
  report_->ShowWorkerMonth({.firstOpen = true});
  if (TodayInPeriod(session_)) report_->MoveToDate(session_.Today().TodayText(), 2);
  else report_->MoveToDate(std::string(), 2);
  report_->SaveGridPosition();
  report_->sg_file_list->setFocus();

  // Wait, keeping every screen and timer alive, until the screen is left or
  // the main window is asked to close.
  if (session_.ExitRequested || !report_->isVisible()) return;
  QEventLoop loop;
  QTimer step;
  step.setInterval(kWaitStepMilliseconds);
  connect(&step, &QTimer::timeout, &loop, [&] {
    if (session_.ExitRequested || !report_->isVisible()) loop.quit();
  });
  step.start();
  loop.exec();
}

}  // namespace dz
