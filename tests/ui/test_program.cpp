// The program from start to end: first start, second copy, a whole run, and
// the wait while the report screen is open.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

#include "shell/ui/program.h"
#include "shell/ui/select_dir.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"
#include "ui_test.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

using test::ReadWholeFile;

namespace fs = std::filesystem;

// A program folder, a data directory and a lock of their own.
struct ProgramHarness {
  // Stands for the program's folder. remote.ini is read and written there (IniPath).
  QTemporaryDir exeDir;
  // The working folder: it holds the lock file and the log.
  QTemporaryDir work;
  test::FixtureBuilder fx;
  // The fake platform counts keyboard-layout activations, checked at the end of wholeRun.
  uitest::FakePlatform platform;
  // Today is 10/12/13. wholeRun punches on that day, and
  // openMonthViewWaitsUntilTheMainWindowIsClosed expects the cursor on its row.
  FixedClock clock{{2013, 12, 10}};
  // Statuses passed to terminate are recorded here instead of ending the process, so Run can still
  // return and be checked.
  std::vector<int> terminations;

  // Worker 1 may update. Worker 2 has update rights 0 and is the view-only worker used below.
  ProgramHarness() {
    fx.Worker(1).Name("דוד כהן").Card1("7").Active().Password("Abc1").SortCode(101).UpdateRights(1);
    fx.Worker(2).Name("צופה").Card1("8").Active().Password("v").UpdateRights(0);
  }
  // Each call builds new options pointing at the same folders and lock. Two Program objects in one
  // test therefore share the ini and the lock.
  ProgramOptions Options() {
    ProgramOptions o;
    o.executableDir = exeDir.path().toStdString();
    o.workingDir = work.path().toStdString();
    o.lockPath = work.filePath("dadezu.lock");
    o.platform = &platform;
    o.clock = &clock;
    // This captures the harness, which must outlive every Program built from these options.
    o.terminate = [this](int status) { terminations.push_back(status); };
    return o;
  }
  fs::path IniPath() const { return fs::path(exeDir.path().toStdString()) / "remote.ini"; }
  // Writes the settings into the fixture folder, then an ini pointing DATADIR at it with the given
  // Login value. The program writes the ini back in "KEY = value" form, with spaces, which is what
  // the tests search for later.
  void WriteIni(int lastLogin) {
    fx.WriteSettings();
    std::ofstream(IniPath()) << "[DIR]\nDATADIR=" << fx.Dir().string() << "\n[Login]\nPC1_anna=" << lastLogin << "\n";
  }
};

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  // There is no ini here. The program shows the message, opens the directory chooser and ends
  // without a login. It saves the chosen folder and a Login value of 0.
  void firstStartAsksForTheDirectoryAndEnds() {
    ProgramHarness h;
    h.fx.WriteSettings();
    QString dataDir = QString::fromStdString(h.fx.Dir().string());
    // The working directory is set to the data folder's parent.
    uitest::WorkingDirectory workingDir(QFileInfo(dataDir).absolutePath());
    ModalHooks::SetNext("frmSelectDir", [&](QDialog& d) {
      auto* model = uitest::Find<QFileSystemModel>(d, "DirectoryModel");
      auto* tree = uitest::Find<QTreeView>(d, "DirectoryListBoxEx1");
      auto* select = uitest::Find<QPushButton>(d, "btnSelectDir");
      QModelIndex index = model->index(dataDir);
      QModelIndex parent = index.parent();
      tree->expand(parent);
      // QFileSystemModel fills itself asynchronously. The test waits up to 10 seconds for the
      // children, then asks for the index again, because the one taken before loading may be
      // stale.
      QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(parent) > 0, 10000);
      index = model->index(dataDir);
      tree->scrollTo(index);
      // The select button is checked as enabled only after this click on the row.
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
      QVERIFY(select->isEnabled());
      QTest::mouseClick(select, Qt::LeftButton);
    });
    {
      Program program(h.Options());
      QCOMPARE(program.Run(), 0);
    }
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"),
             QStringList{"ספרית נתונים לא מוגדרת\nאו לא נכונה\nהמשיכו לבחירת ספרית נתונים"});
    QVERIFY(ModalHooks::TextsOf("Login_Form").isEmpty());
    std::string ini = ReadWholeFile(h.IniPath());
    QVERIFY2(ini.find("DATADIR = " + h.fx.Dir().string()) != std::string::npos, ini.c_str());
    QVERIFY2(ini.find("PC1_anna = 0") != std::string::npos, ini.c_str());

    // The second start goes straight to the login.
    ModalHooks::ClearRuns();
    ModalHooks::SetNext("Login_Form", [](QDialog& d) {
      auto& login = static_cast<TLogin_Form&>(d);
      QTest::mouseClick(uitest::Find<QPushButton>(login, "CancelBtn"), Qt::LeftButton);
    });
    Program second(h.Options());
    QCOMPARE(second.Run(), 0);
    QCOMPARE(ModalHooks::TextsOf("Login_Form").size(), 1);
    QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
  }

  void secondCopyEndsWithoutTheLogin() {
    ProgramHarness h;
    h.WriteIni(7);
    // This test holds the lock itself, so the Program below finds another copy running. Run still
    // returns 0 after the message.
    SingleInstance first(h.Options().lockPath);
    QVERIFY(!first.AnotherInstance());
    Program second(h.Options());
    QCOMPARE(second.Run(), 0);
    QVERIFY(second.AnotherInstance());
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{" תוכנת שעון נוכחות כבר טעונה בזיכרון ! "});
    QVERIFY(ModalHooks::TextsOf("Login_Form").isEmpty());
  }

  void unreachableDirectoryEndsAfterItsMessage() {
    ProgramHarness h;
    std::ofstream(h.IniPath()) << "[DIR]\nDATADIR=/no/such/dir\n";
    Program program(h.Options());
    QCOMPARE(program.Run(), 0);
    // The path reads as written inside the right-to-left message.
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"),
             QStringList{"שגיאה בגישה לספרית נתונים\n\n" + uitest::Isolated("/no/such/dir")});
    QVERIFY(ModalHooks::TextsOf("Login_Form").isEmpty());
  }

  // Punches on today's date with the ini's Login value 7. An old log in the working folder must be
  // gone after the run.
  void wholeRun() {
    ProgramHarness h;
    h.fx.Punch({.card = "0007", .date = "10/12/13", .time = "08:00"});
    h.fx.Punch({.kind = 'E', .card = "0007", .date = "10/12/13", .time = "16:30"});
    h.WriteIni(7);
    fs::path oldLog = fs::path(h.work.path().toStdString()) / "zv_log.log";
    std::ofstream(oldLog) << "old";
    Program program(h.Options());
    bool sawScreen = false;
    // Hooks are keyed by window name. The month picker's hook applies whenever the picker opens,
    // and it chooses December 2013.
    ModalHooks::SetNext("form_get_month_year", [](QDialog& d) {
      auto& picker = static_cast<Tform_get_month_year&>(d);
      QTest::mouseClick(uitest::Find<QRadioButton>(picker, "monthChoice2"), Qt::LeftButton);  // December 2013
      QTest::mouseClick(uitest::Find<QPushButton>(picker, "btn_select"), Qt::LeftButton);
    });
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      auto& login = static_cast<TLogin_Form&>(d);
      QCOMPARE(uitest::Find<QLabel>(login, "LabelWorkerName")->text(), QString("דוד כהן"));
      uitest::Find<QLineEdit>(login, "EditPassword")->setFocus();
      QTest::keyClicks(uitest::Find<QLineEdit>(login, "EditPassword"), "Abc1");
      // Looked at, then left, once the screen is up.
      Tform_browse_specific_worker* screen = program.reportScreen();
      // Posted to the event loop and run once the program is waiting on the open report screen. It
      // checks that the screen is shown and the main window disabled, then presses Exit.
      QMetaObject::invokeMethod(
          screen,
          [&, screen] {
            sawScreen = screen->isVisible();
            QVERIFY(!program.mainWindow()->isEnabled());
            QTest::mouseClick(uitest::Find<QPushButton>(screen, "btnExit1"), Qt::LeftButton);
          },
          Qt::QueuedConnection);
      // Return submits the password. The posted call is already queued and runs during the later
      // wait.
      QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
    });
    QCOMPARE(program.Run(), 0);
    QVERIFY(sawScreen);
    QVERIFY(!fs::exists(oldLog));
    // The run ended normally and terminate was never called.
    QVERIFY(h.terminations.empty());
    QCOMPARE(program.session().ChosenMonth, 12);
    QCOMPARE(QString::fromStdString(program.session().period.start), QString("01/12/13"));
    QVERIFY(!program.reportScreen()->isVisible());
    QVERIFY(h.platform.defaultActivations >= 1);  // the keyboard is restored at the end
    // The month's grid: the header and one row per day (with separators).
    QTableWidget* grid = uitest::Find<QTableWidget>(program.reportScreen(), "sg_file_list");
    QVERIFY(grid->rowCount() >= 31);
    // The login value written back is the one read at start, now in spaced form.
    QVERIFY(ReadWholeFile(h.IniPath()).find("PC1_anna = 7") != std::string::npos);
  }

  // Five wrong passwords give five failure messages and one call to terminate with EXIT_FAILURE.
  // Run still returns 0 because that call is only recorded.
  void fifthWrongPasswordTerminates() {
    ProgramHarness h;
    h.WriteIni(7);
    Program program(h.Options());
    ModalHooks::SetNext("Login_Form", [](QDialog& d) {
      auto& login = static_cast<TLogin_Form&>(d);
      for (int i = 0; i < 5; ++i) {
        uitest::Find<QLineEdit>(login, "EditPassword")->setFocus();
        QTest::keyClicks(uitest::Find<QLineEdit>(login, "EditPassword"), "x");
        QTest::keyClick(uitest::Find<QLineEdit>(login, "EditPassword"), Qt::Key_Return);
      }
    });
    QCOMPARE(program.Run(), 0);
    QCOMPARE(h.terminations, std::vector<int>{EXIT_FAILURE});
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk").size(), 5);
  }

  // Drives OpenMonthView without Run. The settings and clock are set by hand and CreateWindows
  // builds the screens first. Worker 2 can only view.
  void openMonthViewWaitsUntilTheMainWindowIsClosed() {
    ProgramHarness h;
    Program program(h.Options());
    QVERIFY(h.fx.Load(program.session().settings).ok);
    program.session().clock = &h.clock;
    program.CreateWindows();
    program.session().CurrentWorker = 2;  // view only
    Tform_browse_specific_worker* screen = program.reportScreen();
    uitest::Find<QCheckBox>(screen, "cb_hitalem_mishgiot_knisa_lelo_yetsia")->setChecked(true);
    // Queued, so the close happens while OpenMonthView waits. The call then returns with
    // ExitRequested set and the screen still shown.
    QMetaObject::invokeMethod(program.mainWindow(), &QWidget::close, Qt::QueuedConnection);
    program.OpenMonthView(12, 2013);
    QVERIFY(program.session().ExitRequested);
    QVERIFY(screen->isVisible());
    // Opening clears the check box that was set before it.
    QVERIFY(!uitest::Find<QCheckBox>(screen, "cb_hitalem_mishgiot_knisa_lelo_yetsia")->isChecked());
    QVERIFY(!uitest::Find<QPushButton>(screen, "btnChooseReport")->isVisible());
    QVERIFY(!uitest::Find<QLabel>(screen, "lblF6Key")->isVisible());
    // The session keeps the year in two digits.
    QCOMPARE(program.session().ChosenYear, 13);
    // Today (10/12/13) is in the period: the grid stands on its row, column 2.
    QTableWidget* grid = uitest::Find<QTableWidget>(screen, "sg_file_list");
    QCOMPARE(grid->currentColumn(), 2);
    QVERIFY(grid->item(grid->currentRow(), 1)->text().contains("10/12"));
    uitest::Screenshot(*screen, "month_window");
    // OpenMonthView returned with the screen still shown, so the test hides it.
    screen->hide();
  }

  void captionsAreExactlyTheWindowsOwn() {
    ProgramHarness h;
    h.WriteIni(7);
    std::vector<std::pair<QString, QString>> seen;  // object name, caption as the window system gets it
    auto record = [&seen](QWidget& w) {
      // The window handle's title is what the window system receives. A widget with no handle yet
      // falls back to its own title.
      seen.emplace_back(w.objectName(), w.windowHandle() ? w.windowHandle()->title() : w.windowTitle());
    };
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      record(d);
      // Escape closes the login, so the run records only this one caption and then ends.
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    Program program(h.Options());
    QCOMPARE(program.Run(), 0);
    QCOMPARE(seen, (std::vector<std::pair<QString, QString>>{{"Login_Form", " DIRavov Dadezu V1.06"}}));
    // The program names itself without a display name: the window system
    // adds a display name to every caption, the application's name to none.
    QCOMPARE(QCoreApplication::applicationName(), QString("DIRavov Dadezu נוכחות"));
    // The name is swapped for a moment. With no display name set, Qt's display name follows the
    // application name, so reading "probe" shows none was set. The name is then restored.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("probe");
    const QString display = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(name);
    QCOMPARE(display, QString("probe"));
  }

  // Calling OpenMonthView with 0 and 0 takes the month and year from the session's period, here
  // March 2014. The queued hide ends its wait, with no exit requested.
  void openMonthViewOfTheCurrentPeriod() {
    ProgramHarness h;
    Program program(h.Options());
    QVERIFY(h.fx.Load(program.session().settings).ok);
    program.CreateWindows();
    program.session().CurrentWorker = 1;
    program.session().period = {"01/03/14", "31/03/14"};
    Tform_browse_specific_worker* screen = program.reportScreen();
    QMetaObject::invokeMethod(screen, &QWidget::hide, Qt::QueuedConnection);
    program.OpenMonthView(0, 0);
    QVERIFY(!program.session().ExitRequested);
    QCOMPARE(program.session().ChosenMonth, 3);
    QCOMPARE(program.session().ChosenYear, 14);
    QVERIFY(uitest::Find<QPushButton>(screen, "btnChooseReport")->isVisibleTo(screen));
    QCOMPARE(program.chooser()->SelectedRow(), 1);
  }
};
DZ_UI_TEST(ProgramTest);

}  // namespace dz

#include "test_program.moc"
