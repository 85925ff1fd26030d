// The login: the remembered worker or one from the chooser, the password,
// then the month picker and the report screen. One login per run.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "access/eligible.h"
#include "access/ui/choose_worker.h"
#include "session/dialogs.h"
#include "session/session.h"
#include "shell/platform.h"
#include "shell/remote_ini.h"

namespace dz {

inline constexpr const char* kLoginCaption = " DIRavov Dadezu V1.06";
constexpr int kIdleMilliseconds = 600000;
// The quiet notice comes this long before the inactivity timer ends the session.
constexpr int kIdleNoticeLeadMilliseconds = 60000;
inline constexpr const char* kIdleNoticeText =
    "המסך ייסגר בעוד דקה אם לא תהיה פעילות. כל הקשה או תזוזת עכבר ישאירו אותו פתוח.";

class TLogin_Form;

// What the login works with; all owned by the program.
struct LoginContext {
  Session& session;
  LocalConfig& config;
  Dialogs& dialogs;
  Platform& platform;
  Tform_choose_worker& chooser;
  // Runs the month picker; true when a month was chosen (the program passes
  // the report's picker, so the login needs no other window folder).
  std::function<bool()> chooseMonth;
  // Opens the report screen on a month and returns when it has been left.
  std::function<void(int month, int year)> openMonthView;
  // Closes the report screen (the inactivity timer).
  std::function<void()> closeReportScreen;
  // Closes the hidden main window after the report screen was left.
  std::function<void()> closeMainWindow;
  // Ends the program at once (the fifth wrong password). When it returns
  // (tests), the login window closes with a false result.
  std::function<void()> terminate;
  // The login window while it exists (its timer is restarted from other screens).
  TLogin_Form* login = nullptr;
  // Shows (true) or hides (false) the quiet notice that the report screen
  // will close for inactivity in a minute.
  std::function<void(bool shown)> idleNotice;
};

class TLogin_Form : public QDialog {
  Q_OBJECT
 public:
  explicit TLogin_Form(LoginContext& context, QWidget* parent = nullptr);

  // The remembered worker of this computer and user, or the open-chooser flag.
  void PreselectRemembered();
  bool LoginResult() const { return loginResult_; }
  const LoginState& State() const { return state_; }
  void RestartIdleTimer();

  QLabel* Label1;
  QLabel* LabelWorkerName;
  QLabel* LabelCodeMiun;
  QLabel* Label2;
  QLineEdit* EditPassword;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* btnBharMreshimatHaovdim;
  QTimer* Timer10Min;
  // Fires a minute before Timer10Min: the quiet notice while the report screen is open.
  QTimer* TimerIdleNotice;

 public slots:
  void OKBtnClick();
  void CancelBtnClick();
  void btnBharMreshimatHaovdimClick();
  void Timer10MinTimer();
  void TimerIdleNoticeTimer();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormActivate();
  void ShowWorker(int worker);
  void ChooseMonthAndOpen();
  void RefuseAndRetry();

  LoginContext& ctx_;
  LoginState state_;
  bool loginResult_ = false;
  bool activationQueued_ = false;
  bool noticeShown_ = false;
};

// The whole login: false when nobody may log in, when the user leaves, or
// after a fifth wrong password; true once a worker has been in the report
// screen and left it.
bool RunLogin(LoginContext& context);

}  // namespace dz
