// A new user's first day, from the first start to leaving the report: the
// data-directory chooser, the chooser of workers, the password, the month,
// the report screen at its starting size and maximised. Pictures of every
// window go to $DZ_SCREENSHOT_DIR when it is set (run it under a real X
// server at several screen sizes and scalings to look at them).
#include <QApplication>
#include <QFileSystemModel>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <fstream>

#include "shell/ui/program.h"
#include "shell/ui/select_dir.h"
#include "support/fixture_builder.h"
#include "ui_test.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

namespace fs = std::filesystem;

// The window's frame lies on the screen's work area.
bool OnScreen(QWidget& w) {
  QScreen* screen = w.screen();
  return screen && screen->availableGeometry().contains(w.geometry());
}

}  // namespace

class FirstUseWalkTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  void newUserFromFirstStartToTheReport() {
    QTemporaryDir exeDir, work;
    test::FixtureBuilder fx;
    fx.Worker(1).Name("דוד כהן").Card1("7").Active().Password("Abc1").SortCode(101).UpdateRights(1);
    fx.Worker(2).Name("רות לוי").Card1("8").Active().Password("שלום").SortCode(202).UpdateRights(1);
    for (int day : {2, 3, 5, 6, 9, 10, 12, 13}) {
      const std::string date = (day < 10 ? "0" : "") + std::to_string(day) + "/03/14";
      fx.Punch({.card = "0008", .date = date, .time = "08:00"});
      fx.Punch({.kind = 'E', .card = "0008", .date = date, .time = "16:30"});
    }
    fx.Punch({.card = "0008", .date = "11/03/14", .time = "08:10"});  // a day without its exit
    fx.WriteSettings();
    uitest::FakePlatform platform;
    FixedClock clock{{2014, 3, 15}};
    ProgramOptions o;
    o.executableDir = exeDir.path().toStdString();
    o.workingDir = work.path().toStdString();
    o.lockPath = work.filePath("dadezu.lock");
    o.platform = &platform;
    o.clock = &clock;
    o.terminate = [](int) {};
    const QString dataDir = QString::fromStdString(fx.Dir().string());

    // First start: no remote.ini. The message, then the chooser opened in
    // the data directory's parent; the data directory is chosen.
    {
      uitest::WorkingDirectory here(QString::fromStdString(fx.Dir().parent_path().string()));
      ModalHooks::SetNext("FormMessageOk", [](QDialog& d) {
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        uitest::Screenshot(d, "walk_1_no_data_directory");
        QTest::keyClick(&d, Qt::Key_Return);
      });
      ModalHooks::SetNext("frmSelectDir", [&](QDialog& d) {
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(OnScreen(d));
        auto* tree = uitest::Find<QTreeView>(d, "DirectoryListBoxEx1");
        auto* model = uitest::Find<QFileSystemModel>(d, "DirectoryModel");
        const QModelIndex index = model->index(dataDir);
        QTRY_VERIFY(model->rowCount(index.parent()) > 0);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        uitest::Screenshot(d, "walk_2_directory_chooser");
        QTest::mouseClick(uitest::Find<QPushButton>(d, "btnSelectDir"), Qt::LeftButton);
      });
      Program first(o);
      QCOMPARE(first.Run(), 0);
      QCOMPARE(ModalHooks::TextsOf("FormMessageOk").size(), 1);
      ModalHooks::ClearRuns();
    }

    // Second start: nobody remembered, the chooser opens by itself.
    Program program(o);
    bool reportSeen = false;
    ModalHooks::SetNext("form_choose_worker", [](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      QVERIFY(OnScreen(d));
      QTableWidget* grid = uitest::Find<QTableWidget>(d, "sg_workers_params");
      QVERIFY(grid->selectionModel()->isRowSelected(0));
      uitest::Screenshot(d, "walk_3_worker_chooser");
      QTest::keyClick(grid, Qt::Key_Down);
      QTest::mouseClick(uitest::Find<QPushButton>(d, "btn_selected"), Qt::LeftButton);
    });
    ModalHooks::SetNext("form_get_month_year", [](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      uitest::Screenshot(d, "walk_5_month_picker");
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(uitest::Find<QRadioButton>(d, "monthChoice1")));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // from February to March
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ModalHooks::SetNext("Login_Form", [&](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      QTRY_COMPARE(uitest::Find<QLabel>(d, "LabelWorkerName")->text(), QString("רות לוי"));
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(uitest::Find<QLineEdit>(d, "EditPassword")));
      uitest::TypeText(QApplication::focusWidget(), "שלום");
      uitest::Screenshot(d, "walk_4_login");
      Tform_browse_specific_worker* screen = program.reportScreen();
      // Looked at once the month is shown and the program waits.
      QObject::connect(screen, &Tform_browse_specific_worker::monthShown, screen, [&, screen] {
        QMetaObject::invokeMethod(
          screen,
          [&, screen] {
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            reportSeen = true;
            QVERIFY(OnScreen(*screen));
            QCOMPARE(screen->windowTitle(), QString("רות לוי"));
            uitest::Screenshot(*screen, "walk_6_report");
            // A minute before the inactivity timeout: the quiet notice over the screen.
            QTimer* noticeTimer = uitest::Find<QTimer>(program.loginContext()->login, "TimerIdleNotice");
            QMetaObject::invokeMethod(noticeTimer, "timeout", Qt::DirectConnection);
            QVERIFY(program.idleNotice()->isVisible());
            QVERIFY(screen->frameGeometry().contains(program.idleNotice()->geometry()));
            QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(screen));
            uitest::Screenshot(*program.idleNotice(), "walk_6b_idle_notice");
            QTest::mouseMove(uitest::Find<QTableWidget>(screen, "sg_file_list")->viewport(), QPoint(40, 40));
            QVERIFY(!program.idleNotice()->isVisible());
            // Enlarged to the whole work area (as maximising does), the whole
            // month is in view whatever the starting size.
            const QRect start = screen->geometry();
            screen->setGeometry(screen->screen()->availableGeometry());
            QTableWidget* grid = uitest::Find<QTableWidget>(screen, "sg_file_list");
            // (A logical screen lower than the longest month, 1920 x 1080 at
            // 200 %, keeps a scroll bar.)
            if (screen->screen()->availableGeometry().height() >= 700)
              QTRY_COMPARE(grid->verticalScrollBar()->maximum(), 0);
            uitest::Screenshot(*screen, "walk_7_report_enlarged");
            screen->setGeometry(start);
            QTest::mouseClick(uitest::Find<QPushButton>(screen, "btnExit1"), Qt::LeftButton);
          },
          Qt::QueuedConnection);
      }, Qt::SingleShotConnection);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(program.Run(), 0);
    QVERIFY(reportSeen);
    QCOMPARE(program.session().CurrentWorker, 2);
    QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
  }
};
DZ_UI_TEST(FirstUseWalkTest);

}  // namespace dz

#include "test_walk.moc"
