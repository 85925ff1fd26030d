// The login, the worker chooser and the month picker, driven with real key
// and mouse events.
#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <sstream>

#include "access/ui/choose_worker.h"
#include "access/ui/login_form.h"
#include "report/ui/month_picker.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"
#include "ui_test.h"
#include "widgets/message_dialogs.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

using test::ReadWholeFile;

// The workers of these tests.
void AddWorkers(test::FixtureBuilder& fx) {
  // Worker 1 carries card 7, the number Build(7) remembers, so most tests start with this worker.
  // Its sort code 101 is what LabelCodeMiun shows.
  fx.Worker(1).Name("דוד כהן").Card1("7").Active().Password("Abc1").SortCode(101);
  // Worker 3 has no card number. The chooser's button refuses it with a card-number message, while
  // Enter takes it anyway.
  fx.Worker(3).Name("ללא כרטיס").Active().Password("p").SortCode(303);
  // Status '0' makes this worker cancelled. It is left out of the chooser list, and Build(40)
  // points the remembered login at it.
  fx.Worker(4).Name("משה מבוטל").Card1("40").Status('0').Password("m");
  // Worker 5 has an empty password. It is not listed in the chooser (the grid has three rows), and
  // logging in as it is refused.
  fx.Worker(5).Name("אין סיסמה").Card1("50").Active().Password("");
  // Worker 6's card 60 is what the login remembers after choosing it from the list. Its password
  // is not Latin, which checks that non-ASCII text is typed and compared correctly.
  fx.Worker(6).Name("רות לוי").Card1("60").Active().Password("שלום").SortCode(606);
}

// Everything the login works with, built from a fixture; the report screen,
// the main window and the end of the program are recorded.
struct LoginHarness {
  // Tests may change workers and settings through fx before Build, because Build is what loads the
  // fixture into the session.
  test::FixtureBuilder fx;
  Session session;
  // A fixed clock makes the picker's four month choices and their periods the same on every run.
  FixedClock clock{{2014, 1, 15}};
  LocalConfig config;
  QtDialogs dialogs;
  uitest::FakePlatform platform;
  // Each harness gets its own temporary folder for remote.ini. Writes from one test never reach
  // another, and the folder goes away with the harness.
  QTemporaryDir exeDir;
  // The chooser and picker are held by pointer because they need the session and dialogs. They can
  // only be built inside Build, after the fixture is loaded.
  std::unique_ptr<Tform_choose_worker> chooser;
  std::unique_ptr<Tform_get_month_year> picker;
  std::unique_ptr<LoginContext> ctx;
  // Each (month, year) pair the login asked the report screen to open, in order.
  std::vector<std::pair<int, int>> opened;
  // Counters bumped by the callbacks handed to LoginContext, so tests can check how often each
  // exit path ran.
  int reportCloses = 0, mainCloses = 0, terminations = 0, idleRestarts = 0;
  // Stays -1 unless termination happens. When it does, it records how many FormMessageOk texts had
  // been shown by then.
  int messagesAtTermination = -1;

  LoginHarness() { AddWorkers(fx); }

  // Returns false only when the fixture fails to load. The clock is set first so that loading and
  // everything built afterwards see the fixed date.
  bool Build(int lastLogin) {
    session.clock = &clock;
    if (!fx.Load(session.settings).ok) return false;
    // remote.ini goes into the temporary folder, so the login's remembered worker is written and
    // read there.
    config.iniPath = RemoteIniPath(exeDir.path().toStdString());
    config.ComputerName = "PC1";
    config.UserName = "anna";
    // The remembered login is a card number, not a worker number: 7 finds worker 1, 60 finds
    // worker 6, and 0 remembers nothing.
    config.LastLoginNumber = lastLogin;
    // The chooser must exist before the context, because the context keeps a reference to
    // *chooser.
    chooser = std::make_unique<Tform_choose_worker>(session, dialogs, platform);
    chooser->restartIdle = [this] { ++idleRestarts; };
    picker = std::make_unique<Tform_get_month_year>(session);
    // The callbacks capture this, so the harness must outlive ctx. It does, because ctx is a
    // member of the harness and is destroyed with it.
    ctx = std::make_unique<LoginContext>(LoginContext{
        session, config, dialogs, platform, *chooser, [this] { return picker->ShowMonthPicker(); },
        [this](int m, int y) { opened.emplace_back(m, y); }, [this] { ++reportCloses; }, [this] { ++mainCloses; },
        [this] {
          // Termination is only counted; the test process keeps running.
          ++terminations;
          // Taking the message count at this moment shows whether the last refusal was displayed
          // before the program was ended.
          messagesAtTermination = int(ModalHooks::TextsOf("FormMessageOk").size());
        },
        nullptr, {}});
    return true;
  }
};

// The static_cast holds only because hooks registered under "Login_Form" receive the login dialog
// itself.
TLogin_Form& AsLogin(QDialog& d) { return static_cast<TLogin_Form&>(d); }

void TypePassword(TLogin_Form& login, const QString& text) {
  // Focus is set first so that the typed keys reach the password field and key-driven handlers see
  // the field as active.
  uitest::Find<QLineEdit>(login, "EditPassword")->setFocus();
  uitest::TypeText(uitest::Find<QLineEdit>(login, "EditPassword"), text);
}

// The picker answers with choice `index`.
void PickMonth(int index) {
  // The handler is queued for the next month-picker dialog. It checks radio button
  // monthChoice<index>, then presses btn_select. Index 0 is two months before the clock's month, 1
  // the month before, 2 the clock's month, and 3 the next one.
  ModalHooks::SetNext("form_get_month_year", [index](QDialog& d) {
    auto& picker = static_cast<Tform_get_month_year&>(d);
    QTest::mouseClick(uitest::Find<QRadioButton>(picker, "monthChoice" + QString::number(index)), Qt::LeftButton);
    QTest::mouseClick(uitest::Find<QPushButton>(picker, "btn_select"), Qt::LeftButton);
  });
}

// Lets the window's queued work (the chooser opening on activation) run.
void Settle() {
  // Work queued while handling events can post more events, so a few passes are run rather than
  // one.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

// Each test runs RunLogin on a fresh harness. Code queued through ModalHooks plays the user in
// each modal window, and afterwards the test checks the harness's counters, the session and
// remote.ini.
class LoginTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    // Handlers left queued and texts recorded by an earlier test are dropped, so each test sees
    // only its own windows.
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  // The login must succeed even when remote.ini cannot be written: the user is told once and the
  // month still opens.
  void loginThatCannotBeRememberedIsToldAndGoesOn() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    // remote.ini's place is taken by a folder: the login cannot be stored.
    QVERIFY(QDir().mkpath(QString::fromStdString(h.config.iniPath.string())));
    PickMonth(1);
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      QVERIFY(QTest::qWaitForWindowExposed(&login));
      Settle();
      TypePassword(login, "Abc1");
      QTest::mouseClick(uitest::Find<QPushButton>(login, "OKBtn"), Qt::LeftButton);
    });
    QVERIFY(RunLogin(*h.ctx));
    // Only the not-written message is expected. No password refusal comes before it.
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{DialogText(RemoteIniNotWrittenText(h.config))});
    QCOMPARE(h.session.CurrentWorker, 1);
    QCOMPARE(h.opened.size(), size_t(1));
  }

  // This is the main path: the remembered card 7 picks worker 1 without the chooser, the right
  // password is accepted, and the month is opened.
  void rememberedWorkerAndRightPasswordOpenTheMonth() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    PickMonth(2);
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      QVERIFY(QTest::qWaitForWindowExposed(&login));
      Settle();
      // The login window's fixed title and field limits are checked, together with the remembered
      // worker's name and sort code.
      QCOMPARE(login.windowTitle(), QString(" DIRavov Dadezu V1.06"));
      QCOMPARE(uitest::Find<QLabel>(login, "LabelWorkerName")->text(), QString("דוד כהן"));
      QCOMPARE(uitest::Find<QLabel>(login, "LabelCodeMiun")->text(), QString("101"));
      QCOMPARE(uitest::Find<QLineEdit>(login, "EditPassword")->echoMode(), QLineEdit::Password);
      QCOMPARE(uitest::Find<QLineEdit>(login, "EditPassword")->maxLength(), 20);
      TypePassword(login, "Abc1");
      uitest::Screenshot(login, "login");
      QTest::mouseClick(uitest::Find<QPushButton>(login, "OKBtn"), Qt::LeftButton);
      // After a successful OK the login hides itself instead of closing, which the idle-notice
      // test relies on.
      QVERIFY(!login.isVisible());
    });
    QVERIFY(RunLogin(*h.ctx));
    QVERIFY(ModalHooks::TextsOf("form_choose_worker").isEmpty());  // no chooser: the worker was remembered
    // Picker choice 2 is the clock's own month, so the report screen opens with month 1 and the
    // two-digit year 14.
    QCOMPARE(h.opened, (std::vector<std::pair<int, int>>{{1, 14}}));
    QCOMPARE(h.session.CurrentWorker, 1);
    // The main window is closed exactly once when the report screen opens.
    QCOMPARE(h.mainCloses, 1);
    QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
    // The login is remembered for this computer and user; the password is written nowhere.
    std::string ini = ReadWholeFile(h.config.iniPath);
    // The key is ComputerName_UserName and the value is the card number. The whole file is printed
    // if the check fails.
    QVERIFY2(ini.find("PC1_anna = 7") != std::string::npos, ini.c_str());
    QVERIFY(ini.find("DATADIR") == std::string::npos);
    QVERIFY(ini.find("Abc1") == std::string::npos);
  }

  // Return in the password field accepts like the OK button. Card 60 preselects worker 6, and
  // choice 1 opens the month before the clock's month.
  void enterInThePasswordFieldIsTheOkButton() {
    LoginHarness h;
    QVERIFY(h.Build(60));
    PickMonth(1);
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      Settle();
      TypePassword(login, "שלום");
      QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
    });
    QVERIFY(RunLogin(*h.ctx));
    QCOMPARE(h.opened, (std::vector<std::pair<int, int>>{{12, 13}}));
  }

  // Each row gives the typed text and the one message expected. Comparison is exact for case and
  // blanks, and text made only of blanks counts as no password.
  void refusedPasswords_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letter case") << "abc1" << "סיסמה שגויה";
    QTest::newRow("trailing blank") << "Abc1 " << "סיסמה שגויה";
    QTest::newRow("leading blank") << " Abc1" << "סיסמה שגויה";
    QTest::newRow("other") << "Abc12" << "סיסמה שגויה";
    QTest::newRow("blanks only") << "   " << "חובה להקיש סיסמה";
    QTest::newRow("nothing") << "" << "חובה להקיש סיסמה";
  }
  // After any refusal the window stays open, the field is cleared and gets the focus back. Cancel
  // then ends RunLogin with false, without terminating and without writing remote.ini.
  void refusedPasswords() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    LoginHarness h;
    QVERIFY(h.Build(7));
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      Settle();
      TypePassword(login, typed);
      QTest::mouseClick(uitest::Find<QPushButton>(login, "OKBtn"), Qt::LeftButton);
      QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{message});
      QVERIFY(login.isVisible());
      QVERIFY(uitest::Find<QLineEdit>(login, "EditPassword")->text().isEmpty());
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(uitest::Find<QLineEdit>(login, "EditPassword")));
      QTest::mouseClick(uitest::Find<QPushButton>(login, "CancelBtn"), Qt::LeftButton);
    });
    QVERIFY(!RunLogin(*h.ctx));
    QVERIFY(h.opened.empty());
    QCOMPARE(h.terminations, 0);
    QVERIFY(!std::filesystem::exists(h.config.iniPath));
  }

  // Four wrong passwords in a row still allow a fifth try. Only the fourth refusal adds the
  // warning line.
  void fourWrongThenRightLogsIn() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    PickMonth(2);
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      Settle();
      for (int i = 0; i < 4; ++i) {
        TypePassword(login, "wrong");
        QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
      }
      TypePassword(login, "Abc1");
      QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
    });
    QVERIFY(RunLogin(*h.ctx));
    // The fourth refusal says that one more wrong password closes the program.
    const QString wrong = "סיסמה שגויה";
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"),
             (QStringList{wrong, wrong, wrong, wrong + "\nסיסמה שגויה נוספת תסגור את התוכנה"}));
    QCOMPARE(h.terminations, 0);
    QCOMPARE(h.opened.size(), size_t(1));
  }

  // Five wrong passwords end the program. The blank entry first shows its own message without
  // counting, so six messages exist when termination runs.
  void fifthWrongPasswordEndsTheProgram() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      Settle();
      // A refusal of another kind in between does not count.
      TypePassword(login, "  ");
      QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
      for (int i = 1; i <= 5; ++i) {
        // Termination must not have happened before the fifth wrong password.
        QCOMPARE(h.terminations, 0);
        TypePassword(login, "wrong" + QString::number(i));
        QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
      }
      QVERIFY(!login.isVisible());
    });
    QVERIFY(!RunLogin(*h.ctx));
    QCOMPARE(h.terminations, 1);
    // The fifth "wrong password" was shown before the end.
    QCOMPARE(h.messagesAtTermination, 6);
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk").last(), QString("סיסמה שגויה"));
    QVERIFY(h.opened.empty());
  }

  // Each row makes the remembered card useless: a cancelled worker's card, a card nobody holds, or
  // nothing remembered.
  void forgottenWorkerOpensTheChooserByItself_data() {
    QTest::addColumn<int>("lastLogin");
    QTest::newRow("cancelled worker") << 40;
    QTest::newRow("number nobody holds") << 999;
    QTest::newRow("nothing remembered") << 0;
  }
  // When no worker is found from the remembered card, the login opens the chooser once by itself
  // after it is shown. Choosing row index 2 then selects worker 6, and its card 60 is what gets
  // remembered.
  void forgottenWorkerOpensTheChooserByItself() {
    QFETCH(int, lastLogin);
    LoginHarness h;
    QVERIFY(h.Build(lastLogin));
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& chooser = static_cast<Tform_choose_worker&>(d);
      // Nothing preselected: the first row is the current and selected one.
      QCOMPARE(chooser.SelectedRow(), 1);
      QTableWidget* grid = uitest::Find<QTableWidget>(chooser, "sg_workers_params");
      // Model index (2, 1) is the name cell of the third row, worker 6.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
      QTest::mouseClick(uitest::Find<QPushButton>(chooser, "btn_selected"), Qt::LeftButton);
    });
    PickMonth(2);
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      // The name label is still empty before events are processed, because the chooser opens from
      // queued work when the window is activated.
      QVERIFY(uitest::Find<QLabel>(login, "LabelWorkerName")->text().isEmpty());
      Settle();
      QCOMPARE(ModalHooks::TextsOf("form_choose_worker").size(), 1);
      QCOMPARE(uitest::Find<QLabel>(login, "LabelWorkerName")->text(), QString("רות לוי"));
      QCOMPARE(uitest::Find<QLabel>(login, "LabelCodeMiun")->text(), QString("606"));
      TypePassword(login, "שלום");
      QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
    });
    QVERIFY(RunLogin(*h.ctx));
    QCOMPARE(h.session.CurrentWorker, 6);
    QVERIFY(ReadWholeFile(h.config.iniPath).find("PC1_anna = 60") != std::string::npos);
  }

  // After the login's list button picks a worker, focus must be back in the password field, so
  // keys sent to the focused widget become the password.
  void passwordTypedAfterChoosingFromTheListIsKept() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& chooser = static_cast<Tform_choose_worker&>(d);
      QVERIFY(QTest::qWaitForWindowExposed(&chooser));
      QTableWidget* grid = uitest::Find<QTableWidget>(chooser, "sg_workers_params");
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
      QTest::mouseClick(uitest::Find<QPushButton>(chooser, "btn_selected"), Qt::LeftButton);
    });
    PickMonth(2);
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      QVERIFY(QTest::qWaitForWindowExposed(&login));
      Settle();
      QTest::mouseClick(uitest::Find<QPushButton>(login, "btnBharMreshimatHaovdim"), Qt::LeftButton);
      QCOMPARE(uitest::Find<QLabel>(login, "LabelWorkerName")->text(), QString("רות לוי"));
      // The keys go where the focus is, and that is the password field.
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(uitest::Find<QLineEdit>(login, "EditPassword")));
      uitest::TypeText(QApplication::focusWidget(), "שלום");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(RunLogin(*h.ctx));
    QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
    QCOMPARE(h.session.CurrentWorker, 6);
    QCOMPARE(h.opened.size(), size_t(1));
  }

  // A remembered worker without a password is shown, but OK refuses it. After that the chooser
  // opens by itself, and it opens only once.
  void workerWithoutPasswordIsRefusedAndTheChooserOpens() {
    LoginHarness h;
    QVERIFY(h.Build(50));
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      Settle();
      QCOMPARE(uitest::Find<QLabel>(login, "LabelWorkerName")->text(), QString("אין סיסמה"));
      QVERIFY(ModalHooks::TextsOf("form_choose_worker").isEmpty());
      TypePassword(login, "x");
      QTest::mouseClick(uitest::Find<QPushButton>(login, "OKBtn"), Qt::LeftButton);
      QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{"לא ניתן לבחור עובד זה"});
      Settle();
      // Back in the login window, the chooser opened by itself (and was left).
      QCOMPARE(ModalHooks::TextsOf("form_choose_worker").size(), 1);
      Settle();
      // Further event passes must not open the chooser again.
      QCOMPARE(ModalHooks::TextsOf("form_choose_worker").size(), 1);  // once only
      QTest::keyClick(&login, Qt::Key_Escape);
    });
    QVERIFY(!RunLogin(*h.ctx));
  }

  // The login's list button clears whatever was typed and shows the worker picked with the
  // keyboard. The chosen worker stays in the session even though the login is then cancelled.
  void chooseButtonOfTheLogin() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& chooser = static_cast<Tform_choose_worker&>(d);
      QCOMPARE(chooser.SelectedRow(), 1);  // the current worker
      // Down moves from the current worker's row to the next row, worker 3. Return takes it
      // without the card-number check the button would make.
      QTest::keyClick(uitest::Find<QTableWidget>(chooser, "sg_workers_params"), Qt::Key_Down);
      QTest::keyClick(uitest::Find<QTableWidget>(chooser, "sg_workers_params"), Qt::Key_Return);
    });
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      Settle();
      TypePassword(login, "abc");
      QTest::mouseClick(uitest::Find<QPushButton>(login, "btnBharMreshimatHaovdim"), Qt::LeftButton);
      QVERIFY(uitest::Find<QLineEdit>(login, "EditPassword")->text().isEmpty());
      QCOMPARE(uitest::Find<QLabel>(login, "LabelWorkerName")->text(), QString("ללא כרטיס"));
      QCOMPARE(uitest::Find<QLabel>(login, "LabelCodeMiun")->text(), QString("303"));
      QTest::mouseClick(uitest::Find<QPushButton>(login, "CancelBtn"), Qt::LeftButton);
    });
    QVERIFY(!RunLogin(*h.ctx));
    QCOMPARE(h.session.CurrentWorker, 3);
  }

  // If the month picker is closed without a choice, the login is not finished: the window stays,
  // the password is cleared, and Escape then cancels.
  void leftPickerKeepsTheLoginOpen() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    ModalHooks::SetNext("form_get_month_year", [](QDialog& d) { d.close(); });
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      TLogin_Form& login = AsLogin(d);
      Settle();
      TypePassword(login, "Abc1");
      QTest::mouseClick(uitest::Find<QPushButton>(login, "OKBtn"), Qt::LeftButton);
      QVERIFY(login.isVisible());
      QVERIFY(uitest::Find<QLineEdit>(login, "EditPassword")->text().isEmpty());
      QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Escape);
    });
    QVERIFY(!RunLogin(*h.ctx));
    QVERIFY(h.opened.empty());
  }

  // The login is built directly here instead of through RunLogin, so its timers can be inspected
  // while it is shown.
  void inactivityTimer() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    TLogin_Form login(*h.ctx);
    login.PreselectRemembered();
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    // 600000 ms is ten minutes.
    QCOMPARE(uitest::Find<QTimer>(login, "Timer10Min")->interval(), 600000);
    QVERIFY(uitest::Find<QTimer>(login, "Timer10Min")->isActive());
    TypePassword(login, "Ab");
    // Emitting timeout directly runs its handlers at once, without waiting for the interval.
    QMetaObject::invokeMethod(uitest::Find<QTimer>(login, "Timer10Min"), "timeout", Qt::DirectConnection);
    QCOMPARE(h.reportCloses, 1);
    // The timeout closes the report screen, clears the password and stops the timer until there is
    // activity again.
    QVERIFY(uitest::Find<QLineEdit>(login, "EditPassword")->text().isEmpty());
    QVERIFY(!uitest::Find<QTimer>(login, "Timer10Min")->isActive());
    // Any key in the window starts it again.
    QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_A);
    QVERIFY(uitest::Find<QTimer>(login, "Timer10Min")->isActive());
    QCOMPARE(uitest::Find<QTimer>(login, "Timer10Min")->interval(), 600000);
  }

  // The notice timer is 540000 ms, one minute less than the ten-minute timer. It reports true when
  // the notice appears and false when it goes away.
  void quietNoticeAMinuteBeforeTheReportScreenCloses() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    std::vector<bool> notices;
    h.ctx->idleNotice = [&](bool shown) { notices.push_back(shown); };
    TLogin_Form login(*h.ctx);
    login.PreselectRemembered();
    QTimer* notice = uitest::Find<QTimer>(login, "TimerIdleNotice");
    QCOMPARE(notice->interval(), 540000);
    QVERIFY(notice->isActive());
    // Before the login nothing is about to close: no notice.
    login.show();
    // While the login is visible, no report screen is open, so the timeout is ignored.
    QMetaObject::invokeMethod(notice, "timeout", Qt::DirectConnection);
    QVERIFY(notices.empty());
    // With the report screen open (the login window hidden) it comes, and
    // the next key or mouse move anywhere takes it away.
    login.hide();
    QMetaObject::invokeMethod(notice, "timeout", Qt::DirectConnection);
    QCOMPARE(notices, std::vector<bool>{true});
    // The first restart after the notice hides it and starts the notice timer again. A second
    // restart emits nothing, because no notice is showing.
    login.RestartIdleTimer();
    QCOMPARE(notices, (std::vector<bool>{true, false}));
    QVERIFY(notice->isActive());
    login.RestartIdleTimer();
    QCOMPARE(notices.size(), size_t(2));
    // The timeout itself takes the notice away with the screen.
    QMetaObject::invokeMethod(notice, "timeout", Qt::DirectConnection);
    // The notice timeout shows the notice (true), and the ten-minute timeout then hides it (false)
    // while closing the report screen once.
    QMetaObject::invokeMethod(uitest::Find<QTimer>(login, "Timer10Min"), "timeout", Qt::DirectConnection);
    QCOMPARE(notices, (std::vector<bool>{true, false, true, false}));
    QCOMPARE(h.reportCloses, 1);
  }

  // Every button in the three windows needs an accessible name, push buttons also need a tooltip,
  // and line edits and item views need a name. The object name and class appear in each failure.
  void everyButtonHasAHintAndEveryControlAName() {
    LoginHarness h;
    QVERIFY(h.Build(7));
    TLogin_Form login(*h.ctx);
    std::vector<QWidget*> windows{&login, h.chooser.get(), h.picker.get()};
    for (QWidget* window : windows) {
      for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // The corner button of a QTableWidget is skipped.
        if (b->inherits("QTableCornerButton")) continue;  // hidden with the row header
        if (qobject_cast<QPushButton*>(b)) QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
        QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName() + " " + b->metaObject()->className()));
      }
      for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w)))
          QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName() + " " + w->metaObject()->className() + " in " + window->objectName()));
      }
    }
    QCOMPARE(uitest::Find<QLineEdit>(login, "EditPassword")->accessibleName(), QString("סיסמה"));
    QCOMPARE(uitest::Find<QPushButton>(login, "OKBtn")->accessibleName(), QString("המשך"));
    // Tab goes right to left: password, list button, continue, exit.
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    uitest::Find<QLineEdit>(login, "EditPassword")->setFocus();
    QStringList visited;
    // Four Tab presses record the focused widget before each press, which gives the expected
    // right-to-left order.
    for (int i = 0; i < 4; ++i) {
      visited << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, (QStringList{"EditPassword", "btnBharMreshimatHaovdim", "OKBtn", "CancelBtn"}));
  }

  // When no worker has a usable password (empty or blank, or cancelled), RunLogin fails with one
  // message and never shows the login window.
  void nobodyMayLogIn() {
    LoginHarness h;
    h.fx.Worker(1).Password("");
    h.fx.Worker(3).Password("");
    h.fx.Worker(6).Password(" ");
    QVERIFY(h.Build(7));
    QVERIFY(!RunLogin(*h.ctx));
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"),
             QStringList{"לא מוגדרים עובדים לצפיה/עדכון מרחוק\nאנא פנו לאחראי כדי להגדיר סיסמה"});
    QVERIFY(ModalHooks::TextsOf("Login_Form").isEmpty());
  }

  // When companies are in use and no worker belongs to the current one, the company message comes
  // first, followed by the same no-workers message.
  void nobodyInThisCompany() {
    LoginHarness h;
    h.fx.Set().CompaniesInUse(true).CurrentCompany(4);
    for (int n : {1, 3, 6}) h.fx.Worker(n).Company(2);
    QVERIFY(h.Build(7));
    QVERIFY(!RunLogin(*h.ctx));
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"),
             (QStringList{"אין עובדים בחברה זו", "לא מוגדרים עובדים לצפיה/עדכון מרחוק\nאנא פנו לאחראי כדי להגדיר סיסמה"}));
  }
};
DZ_UI_TEST(LoginTest);

class ChooserTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  // Colours are stored with red in the low byte, so 0x200000 shows as QColor(0x00, 0x00, 0x20) and
  // 0x80FFFF as (0xFF, 0xFF, 0x80). Dark backgrounds get white text and light ones get black text.
  void listTextsAndColours() {
    LoginHarness h;
    h.fx.Set().ColoursInitialised(true).Byte(zv::kColourByGroup, 1).Byte(zv::kListColouring, 1);
    h.fx.Set().GroupName(2, "הנהלה").GroupColour(2, 0x200000);  // dark blue
    h.fx.Set().CompaniesInUse(true).CurrentCompany(0).CompanyColour(3, 0x80FFFF);
    h.fx.Worker(1).GroupName("הנהלה");
    h.fx.Worker(6).Company(3);
    // With current company 0, worker 6 of company 3 is still listed, with its company's colour.
    QVERIFY(h.Build(0));
    Tform_choose_worker& c = *h.chooser;
    QVERIFY(c.FillList(0));
    QCOMPARE(c.windowTitle(), QString("בחירת עובד"));
    QTableWidget* grid = uitest::Find<QTableWidget>(c, "sg_workers_params");
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("קוד מיון"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("שם עובד"));
    // There are three rows: workers 1, 3 and 6 in sort-code order 101, 303, 606. The cancelled
    // worker and the one without a password are left out.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(0, 0)->text(), QString("101"));
    QCOMPARE(grid->item(0, 1)->text(), QString("דוד כהן"));
    QCOMPARE(grid->item(1, 1)->text(), QString("ללא כרטיס"));
    QCOMPARE(grid->item(2, 1)->text(), QString("רות לוי"));
    // Group colour (dark: white text), no colour (white), company colour (light: black text).
    QCOMPARE(grid->item(0, 1)->background().color(), QColor(0x00, 0x00, 0x20));
    QCOMPARE(grid->item(0, 1)->foreground().color(), QColor(Qt::white));
    QCOMPARE(grid->item(1, 0)->background().color(), QColor(Qt::white));
    QCOMPARE(grid->item(1, 0)->foreground().color(), QColor(Qt::black));
    QCOMPARE(grid->item(2, 1)->background().color(), QColor(0xFF, 0xFF, 0x80));
    QCOMPARE(grid->item(2, 1)->foreground().color(), QColor(Qt::black));
  }

  // ShowChooser's argument is a worker number to preselect: 3 selects the second row even though
  // worker 1 is current.
  void enterTakesTheRowTheButtonChecksIt() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    h.session.CurrentWorker = 1;
    // The button refuses a worker without a card number and the window stays.
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& c = static_cast<Tform_choose_worker&>(d);
      QVERIFY(QTest::qWaitForWindowExposed(&c));
      QCOMPARE(c.SelectedRow(), 2);  // preselected
      uitest::Screenshot(c, "chooser");
      QTest::mouseClick(uitest::Find<QPushButton>(c, "btn_selected"), Qt::LeftButton);
      QVERIFY(c.isVisible());
      QTest::keyClick(uitest::Find<QTableWidget>(c, "sg_workers_params"), Qt::Key_Escape);
      QVERIFY(!c.isVisible());
    });
    // Escape after the refusal returns false and leaves the current worker unchanged.
    QVERIFY(!h.chooser->ShowChooser(3));
    QCOMPARE(h.session.CurrentWorker, 1);
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"),
             QStringList{"שגיאה בהגדרת מספר כרטיס של העובד!\nמספר כרטיס ריק או " + uitest::Isolated("0000") + "."});
    // Enter takes the same worker without that check.
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& c = static_cast<Tform_choose_worker&>(d);
      QTest::keyClick(uitest::Find<QTableWidget>(c, "sg_workers_params"), Qt::Key_Return);
    });
    // Return chooses worker 3 without the card check. The chooser's activity also calls
    // restartIdle.
    QVERIFY(h.chooser->ShowChooser(3));
    QCOMPARE(h.session.CurrentWorker, 3);
    QVERIFY(h.idleRestarts > 0);
  }

  // The first click selects the third row, and the double-click on the same cell chooses worker 6.
  void doubleClickChooses() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& c = static_cast<Tform_choose_worker&>(d);
      QVERIFY(QTest::qWaitForWindowExposed(&c));
      QTableWidget* grid = uitest::Find<QTableWidget>(c, "sg_workers_params");
      QPoint at = grid->visualRect(grid->model()->index(2, 0)).center();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
      uitest::DoubleClick(grid->viewport(), at);
    });
    QVERIFY(h.chooser->ShowChooser(0));
    QCOMPARE(h.session.CurrentWorker, 6);
  }

  void preselectionNotInTheListSelectsTheFirstRow() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    // A cancelled worker is not in the list, so the first row is selected instead.
    QVERIFY(h.chooser->FillList(4));  // cancelled, not listed
    QCOMPARE(h.chooser->SelectedRow(), 1);
    // Nothing to preselect: the first row is current and selected.
    QVERIFY(h.chooser->FillList(0));
    QCOMPARE(h.chooser->SelectedRow(), 1);
    h.session.CurrentWorker = 6;
    // Key_Enter, the keypad key, also chooses. The chosen worker is row 1's worker 1, not the
    // current worker 6, because 0 preselects nothing.
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Enter); });
    QVERIFY(h.chooser->ShowChooser(0));
    QCOMPARE(h.session.CurrentWorker, 1);
  }

  // The current row and the selected row must always be the same row, so the button and Enter act
  // on the row the user sees selected.
  void currentRowIsTheSelectedRowForButtonAndEnter() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    // Nothing preselected: row 1 is shown selected, and the button takes it.
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& c = static_cast<Tform_choose_worker&>(d);
      QVERIFY(QTest::qWaitForWindowExposed(&c));
      QTableWidget* grid = uitest::Find<QTableWidget>(c, "sg_workers_params");
      QVERIFY(grid->selectionModel()->isRowSelected(0));
      QCOMPARE(grid->currentRow(), 0);
      QTest::mouseClick(uitest::Find<QPushButton>(c, "btn_selected"), Qt::LeftButton);
    });
    QVERIFY(h.chooser->ShowChooser(0));
    QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
    QCOMPARE(h.session.CurrentWorker, 1);
    // A key moves the current row and the selection together: the button
    // then checks the worker of that row (no card number), Enter takes it.
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& c = static_cast<Tform_choose_worker&>(d);
      QTableWidget* grid = uitest::Find<QTableWidget>(c, "sg_workers_params");
      QTest::keyClick(grid, Qt::Key_Down);
      QVERIFY(grid->selectionModel()->isRowSelected(1));
      QVERIFY(!grid->selectionModel()->isRowSelected(0));
      QTest::mouseClick(uitest::Find<QPushButton>(c, "btn_selected"), Qt::LeftButton);
      QVERIFY(c.isVisible());
      // A control-click on the selected row leaves it selected.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        grid->visualRect(grid->model()->index(1, 1)).center());
      QTRY_VERIFY(grid->selectionModel()->isRowSelected(1));
      QTest::keyClick(grid, Qt::Key_Return);
    });
    QVERIFY(h.chooser->ShowChooser(0));
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk").size(), 1);
    QCOMPARE(h.session.CurrentWorker, 3);
  }

  // The search mark's colour must differ from any background a row can already have, including a
  // group coloured like the usual mark.
  void searchMarksDifferFromEveryRowColour() {
    LoginHarness h;
    // A group coloured like the usual mark.
    h.fx.Set().ColoursInitialised(true).Byte(zv::kColourByGroup, 1).Byte(zv::kListColouring, 1);
    // 0x00FFFF with red in the low byte gives QColor(255, 255, 0).
    h.fx.Set().GroupName(1, "צהוב").GroupColour(1, 0x00FFFF);  // yellow (red in the low byte)
    h.fx.Worker(1).GroupName("צהוב");
    QVERIFY(h.Build(0));
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& c = static_cast<Tform_choose_worker&>(d);
      QTableWidget* grid = uitest::Find<QTableWidget>(c, "sg_workers_params");
      QCOMPARE(grid->item(0, 1)->background().color(), QColor(255, 255, 0));
      QTest::mouseClick(uitest::Find<QCheckBox>(c, "cbSearchMark"), Qt::LeftButton);
      uitest::TypeText(uitest::Find<QLineEdit>(c, "edSearch"), "לוי");
      // Only the third row matches the search text. Its name cell gets the mark colour and bold
      // font, and the other rows keep theirs.
      const QColor mark = grid->item(2, 1)->background().color();
      for (int r = 0; r < 2; ++r) QVERIFY(grid->item(r, 1)->background().color() != mark);
      QVERIFY(mark != QColor(255, 255, 0));
      QVERIFY(mark != QColor(Qt::white));
      QVERIFY(grid->item(2, 1)->font().bold());
      QVERIFY(!grid->item(0, 1)->font().bold());
      QTest::mouseClick(uitest::Find<QPushButton>(c, "btnExit1"), Qt::LeftButton);
    });
    QVERIFY(!h.chooser->ShowChooser(0));
  }

  // The dialog offers a maximize button, and the grid takes up all the extra size when the dialog
  // grows.
  void chooserCanBeEnlarged() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      QVERIFY(d.windowFlags() & Qt::WindowMaximizeButtonHint);
      QTableWidget* grid = uitest::Find<QTableWidget>(d, "sg_workers_params");
      const QSize before = grid->size();
      d.resize(d.size() + QSize(200, 150));
      QTRY_COMPARE(grid->size(), before + QSize(200, 150));
      QTest::keyClick(grid, Qt::Key_Escape);
    });
    QVERIFY(!h.chooser->ShowChooser(0));
  }

  // Typing moves the selection to the first matching row from the top. Forward and backward step
  // between matches and wrap round at the ends.
  void searchBar() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      auto& c = static_cast<Tform_choose_worker&>(d);
      QCOMPARE(uitest::Find<QPushButton>(c, "btnSearchForward")->text(), QString("קדימה"));
      QCOMPARE(uitest::Find<QPushButton>(c, "btnSearchBackward")->toolTip(), QString("חיפוש עובד קודם"));
      uitest::TypeText(uitest::Find<QLineEdit>(c, "edSearch"), "לוי");
      QCOMPARE(c.SelectedRow(), 3);
      uitest::Find<QLineEdit>(c, "edSearch")->clear();
      uitest::TypeText(uitest::Find<QLineEdit>(c, "edSearch"), "ו");  // in every name but the second
      // Row 3 still matches the new letter, so the selection stays there.
      QCOMPARE(c.SelectedRow(), 3);
      QTest::mouseClick(uitest::Find<QPushButton>(c, "btnSearchForward"), Qt::LeftButton);
      QCOMPARE(c.SelectedRow(), 1);  // wraps round
      QTest::mouseClick(uitest::Find<QPushButton>(c, "btnSearchBackward"), Qt::LeftButton);
      QCOMPARE(c.SelectedRow(), 3);
      QTest::mouseClick(uitest::Find<QCheckBox>(c, "cbSearchMark"), Qt::LeftButton);
      QVERIFY(uitest::Find<QTableWidget>(c, "sg_workers_params")->item(0, 1)->background().color() !=
              QColor(Qt::white));
      // Marking colours only the name column; the sort-code column stays white.
      QCOMPARE(uitest::Find<QTableWidget>(c, "sg_workers_params")->item(0, 0)->background().color(), QColor(Qt::white));
      QTest::mouseClick(uitest::Find<QPushButton>(c, "btnExit1"), Qt::LeftButton);
    });
    QVERIFY(!h.chooser->ShowChooser(0));
  }

  // When every worker is cancelled, ShowChooser returns false after one message and never shows
  // the window.
  void emptyListBeepsAndSaysSo() {
    LoginHarness h;
    for (int n : {1, 3, 6}) h.fx.Worker(n).Status('0');
    QVERIFY(h.Build(0));
    QVERIFY(!h.chooser->ShowChooser(1));
    QVERIFY(ModalHooks::TextsOf("form_choose_worker").isEmpty());
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk").size(), 1);
  }
};
DZ_UI_TEST(ChooserTest);

class PickerTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  // The picker offers two months back, the month before, the clock's month and the next month. The
  // month before is the default choice.
  void choicesRelativeToToday() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    Tform_get_month_year& p = *h.picker;
    QCOMPARE(p.windowTitle(), QString("בחירת חודש"));
    QStringList texts;
    for (int i = 0; i < 4; ++i) texts << uitest::Find<QRadioButton>(p, "monthChoice" + QString::number(i))->text();
    QCOMPARE(texts, (QStringList{"11/2013 נובמבר", "12/2013 דצמבר", "01/2014 ינואר", "02/2014 פברואר"}));
    QCOMPARE(p.ItemIndex(), 1);
  }

  // Index -1 means no click, so the default choice applies. With start day 21 a period runs from
  // the 21st to the 20th of the next month. NameByEnd names it by the month it ends in, so choice
  // 2 then covers from the 21st of the month before up to the 20th of the chosen month.
  void chosenMonthAndItsPeriod_data() {
    QTest::addColumn<int>("startDay");
    QTest::addColumn<bool>("byEnd");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("two months back") << 1 << false << 0 << 11 << 13 << "01/11/13" << "30/11/13";
    QTest::newRow("the month before (default)") << 1 << false << -1 << 12 << 13 << "01/12/13" << "31/12/13";
    QTest::newRow("next month") << 1 << false << 3 << 2 << 14 << "01/02/14" << "28/02/14";
    QTest::newRow("start day 21") << 21 << false << 2 << 1 << 14 << "21/01/14" << "20/02/14";
    QTest::newRow("start day 21 named by its end") << 21 << true << 2 << 1 << 14 << "21/12/13" << "20/01/14";
  }
  void chosenMonthAndItsPeriod() {
    QFETCH(int, startDay);
    QFETCH(bool, byEnd);
    QFETCH(int, index);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, start);
    QFETCH(QString, end);
    LoginHarness h;
    h.fx.MonthStartDay(startDay);
    h.fx.Set().NameByEnd(byEnd);
    QVERIFY(h.Build(0));
    int enables = 0;
    // enableMainWindow must be called once when a month is chosen.
    h.picker->enableMainWindow = [&] { ++enables; };
    ModalHooks::SetNext("form_get_month_year", [index](QDialog& d) {
      auto& p = static_cast<Tform_get_month_year&>(d);
      QVERIFY(QTest::qWaitForWindowExposed(&p));
      // The remember-month checkbox and the back button stay hidden and unchecked in this use of
      // the picker.
      QVERIFY(!uitest::Find<QCheckBox>(p, "cbRememberMonth")->isVisible());
      QVERIFY(!uitest::Find<QCheckBox>(p, "cbRememberMonth")->isChecked());
      QVERIFY(!uitest::Find<QPushButton>(p, "btnBack")->isVisible());
      if (index >= 0)
        QTest::mouseClick(uitest::Find<QRadioButton>(p, "monthChoice" + QString::number(index)), Qt::LeftButton);
      uitest::Screenshot(p, "month_picker");
      QTest::keyClick(&p, Qt::Key_Return);  // the default button
    });
    QVERIFY(h.picker->ShowMonthPicker());
    QCOMPARE(h.session.ChosenMonth, month);
    QCOMPARE(h.session.ChosenYear, year);
    QCOMPARE(QString::fromStdString(h.session.period.start), start);
    QCOMPARE(QString::fromStdString(h.session.period.end), end);
    QCOMPARE(enables, 1);
  }

  // The checked month gets the focus when the picker opens. Up then checks the choice above it at
  // once, and Return accepts that choice.
  void arrowKeysChooseAtOnce() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    ModalHooks::SetNext("form_get_month_year", [](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      // The checked month has the focus: the arrows move between the months.
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(uitest::Find<QRadioButton>(d, "monthChoice1")));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
      QVERIFY(uitest::Find<QRadioButton>(d, "monthChoice0")->isChecked());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(h.picker->ShowMonthPicker());
    QCOMPARE(h.session.ChosenMonth, 11);
    QCOMPARE(h.session.ChosenYear, 13);
  }

  // Closing the window after a click returns false and leaves the session's chosen month as it
  // was.
  void closedWithoutAChoice() {
    LoginHarness h;
    QVERIFY(h.Build(0));
    h.session.ChosenMonth = 5;
    ModalHooks::SetNext("form_get_month_year", [](QDialog& d) {
      QTest::mouseClick(uitest::Find<QRadioButton>(d, "monthChoice0"), Qt::LeftButton);
      d.close();
    });
    QVERIFY(!h.picker->ShowMonthPicker());
    QCOMPARE(h.session.ChosenMonth, 5);
  }
};
DZ_UI_TEST(PickerTest);

}  // namespace dz

#include "test_login.moc"
