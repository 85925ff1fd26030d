// A new user's walk through editing on the demo data (dadezu-report
// demo-data), run by hand on a display:
//   dadezu-report demo-data --out DIR --today 13/12/26
//   DZ_DEMO_DIR=DIR DZ_SCREENSHOT_DIR=SHOTS DZ_UI_TEST_CLASS=DemoWalkthrough
//     QT_QPA_PLATFORM=xcb xvfb-run -a build/bin/test_ui
// Without DZ_DEMO_DIR it is skipped. Each step is done with keys and clicks
// on the report screen, prints the records it wrote, checks the screen and
// the month file, and leaves a picture of the screen.
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editing/edit_context.h"
#include "editing/ui/status_editor.h"
#include "report/ui/month_painter.h"
#include "report/ui/month_window.h"
#include "store/cp1255.h"
#include "support/read_file.h"
#include "ui_test.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

namespace fs = std::filesystem;

// The records of a month file by position.
std::map<size_t, std::string> Records(const fs::path& file) {
  std::string bytes = test::ReadWholeFile(file);
  std::map<size_t, std::string> records;
  for (size_t i = 0; i + 30 <= bytes.size(); i += 32) records[i] = bytes.substr(i, 30);
  return records;
}

// What changed between two readings: "position: record" per line.
QStringList Changes(const std::map<size_t, std::string>& before, const std::map<size_t, std::string>& after) {
  QStringList lines;
  for (const auto& [pos, rec] : after) {
    auto it = before.find(pos);
    if (it == before.end())
      lines << QString("appended at %1: %2").arg(pos).arg(QString::fromStdString(FromStored(rec)));
    else if (it->second != rec)
      lines << QString("rewritten at %1: %2 (was %3)")
                   .arg(pos)
                   .arg(QString::fromStdString(FromStored(rec)), QString::fromStdString(FromStored(it->second)));
  }
  return lines;
}

}  // namespace

class DemoWalkthrough : public QObject {
  Q_OBJECT

  Session session_;
  std::unique_ptr<FixedClock> clock_;
  std::unique_ptr<Tform_browse_specific_worker> screen_;
  fs::path file_;
  std::map<size_t, std::string> before_;
  int step_ = 0;

  QTableWidget* Grid() { return uitest::Find<QTableWidget>(screen_, "sg_file_list"); }
  int Row(const char* date) { return GridRowOfDate(screen_->View().grid, date); }
  QString Cell(const char* date, int col) {
    QTableWidgetItem* item = Grid()->item(TableRowOfGridRow(Row(date)), col);
    return item ? item->text() : QString();
  }
  QString RowText(const char* date) {
    QStringList cells;
    for (int c = 0; c < 9; ++c) cells << Cell(date, c);
    return cells.join(" | ");
  }
  void Click(const char* date, int col, Qt::MouseButton button = Qt::LeftButton) {
    QTableWidgetItem* item = Grid()->item(TableRowOfGridRow(Row(date)), col);
    QVERIFY2(item, date);
    Grid()->scrollToItem(item);
    QTest::mouseClick(Grid()->viewport(), button, {}, Grid()->visualItemRect(item).center());
  }
  void Open(int worker, int month, int year) {
    screen_ = std::make_unique<Tform_browse_specific_worker>(session_);
    session_.CurrentWorker = worker;
    ChooseMonth(session_, month, year);
    screen_->PrepareOpen(session_.settings.Worker(worker).UpdateRights() == 0);
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
    screen_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
    screen_->ShowWorkerMonth({.firstOpen = true});
    Grid()->setFocus();
    file_ = fs::path(qEnvironmentVariable("DZ_DEMO_DIR").toStdString()) /
            ("m" + std::to_string(year % 100) + (month < 10 ? "0" : "") + std::to_string(month) + ".wrk");
    before_ = Records(file_);
  }
  // The records the step wrote; the screen's picture.
  QStringList EndStep(const QString& name) {
    auto after = Records(file_);
    QStringList changes = Changes(before_, after);
    before_ = std::move(after);
    ++step_;
    qInfo().noquote() << QString("step %1 %2:").arg(step_).arg(name) << (changes.isEmpty() ? "nothing written" : "");
    for (const QString& line : changes) qInfo().noquote() << "   " << line;
    QTest::qWait(50);
    uitest::Screenshot(*screen_, QString("walk_%1_%2").arg(step_, 2, 10, QChar('0')).arg(name));
    return changes;
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DZ_DEMO_DIR")) QSKIP("DZ_DEMO_DIR is not set");
    QVERIFY(LoadSettingsFiles(session_.settings, qEnvironmentVariable("DZ_DEMO_DIR").toStdString()).ok);
    clock_ = std::make_unique<FixedClock>(CivilDate{2026, 12, 13});
    session_.clock = clock_.get();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  void dayWorkerEditsHisNovember() {
    Open(1, 11, 2026);
    uitest::Screenshot(*screen_, "walk_00_opened");

    // 1. Withdraw the entry typed by hand on 05/11.
    QCOMPARE(Cell("05/11/26", 2), QString("*08:06"));
    Click("05/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_Delete);
    QCOMPARE(Cell("05/11/26", 2), QString("-"));
    QStringList w = EndStep("withdraw");
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].startsWith("rewritten") && w[0].contains("D (was"));

    // 2. Copy 08:05 of 02/11 and paste it into the empty entry of 05/11.
    Click("02/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    Click("05/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Cell("05/11/26", 2), QString("*08:05"));
    w = EndStep("paste_entry");
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].contains("05-11-26") && w[0].endsWith("0805B"));

    // 3. The forgotten exit of 15/11: 17:25 copied from 16/11.
    Click("16/11/26", 3);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    Click("15/11/26", 3);
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Cell("15/11/26", 3), QString("*17:25"));
    w = EndStep("paste_forgotten_exit");
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].endsWith("1725E"));

    // 4. Friday 13/11: 16:50 put into the entry column by mistake, then the
    //    right-click menu turns it into an exit, and 07:42 goes in front.
    Click("01/11/26", 3);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    Click("13/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Cell("13/11/26", 2), QString("*16:50"));
    EndStep("paste_into_entry_by_mistake");
    auto* menu = uitest::Find<QMenu>(screen_, "AdvPopupMenu1");
    Click("13/11/26", 2, Qt::RightButton);
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
    uitest::Screenshot(*screen_, "walk_swap_menu_open");
    uitest::Screenshot(*menu, "walk_swap_menu");
    QAction* action = menu->findChild<QAction*>("mnuMoveCellEntryExit");
    QCOMPARE(action->text(), QString("         העברה ליציאה"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QVERIFY2(Cell("13/11/26", 3).contains("16:50"), qPrintable(RowText("13/11/26")));
    w = EndStep("swap_entry_to_exit");
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].contains("1650E (was"));
    Click("01/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    Click("13/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Cell("13/11/26", 2), QString("*07:42"));
    EndStep("paste_entry_before_the_exit");

    // 5. Vacation on Friday 06/11 with F3 (position 1 of the chooser).
    Click("06/11/26", 2);
    ModalHooks::SetNext("frmChooseReport", [](QDialog& d) {
      auto* table = uitest::Find<QTableWidget>(d, "sg_ReportsTable");
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      uitest::Screenshot(d, "walk_report_chooser");
      uitest::DoubleClick(table->viewport(), table->visualItemRect(table->item(0, 0)).center());
    });
    QTest::keyClick(Grid(), Qt::Key_F3);
    QVERIFY2(RowText("06/11/26").contains("חופש"), qPrintable(RowText("06/11/26")));
    w = EndStep("vacation");
    QCOMPARE(w.size(), 2);  // the report punch and the day status (no break deduction)
    QVERIFY(w[0].endsWith("8803B") && w[1].endsWith("NS"));

    // 6. Report code 65 on Friday 20/11 with the button (position 28).
    Click("20/11/26", 2);
    ModalHooks::SetNext("frmChooseReport", [](QDialog& d) {
      auto* table = uitest::Find<QTableWidget>(d, "sg_ReportsTable");
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(7, 1)).center());
      QTest::mouseClick(uitest::Find<QPushButton>(d, "btn_Choose_Com"), Qt::LeftButton);
    });
    QTest::mouseClick(uitest::Find<QPushButton>(screen_, "btnChooseReport"), Qt::LeftButton);
    qInfo().noquote() << "   20/11 shows:" << RowText("20/11/26");
    w = EndStep("report_65");
    QCOMPARE(w.size(), 2);
    QVERIFY(w[0].endsWith("8865B"));

    // 7. F6 on the exit pasted into 15/11: a remark for the day.
    Click("15/11/26", 3);
    QTest::keyClick(Grid(), Qt::Key_F6);
    auto* editor = uitest::Find<TFormStatus>(screen_, "FormStatus");
    QVERIFY(editor->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto* field = uitest::Find<QLineEdit>(editor, "EditStatus");
    field->selectAll();
    uitest::TypeText(field, "יציאה הוספה");
    QTest::qWait(50);
    uitest::Screenshot(*editor, "walk_remark_editor");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QVERIFY2(Cell("15/11/26", 8).contains("יציאה הוספה"), qPrintable(RowText("15/11/26")));
    w = EndStep("remark");
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].startsWith("rewritten") && w[0].contains("NS (was"));  // the day's status record overwritten

    // 8. The month has no errors now: the correction is in force, 125 % to 012:30.
    QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
    auto* f125 = uitest::Find<QLineEdit>(screen_, "edFixHours125");
    QVERIFY2(f125->isVisible(), "the correction fields are hidden");
    qInfo().noquote() << "   125% before:" << f125->text();
    QTest::mouseClick(f125, Qt::LeftButton);
    f125->selectAll();
    QTest::keyClicks(f125, "01230");
    Click("29/11/26", 2);
    QCOMPARE(f125->text(), QString("012:30"));
    w = EndStep("correction_125");
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].contains("02EE"));  // 750 minutes
  }

  void nightWorkerAddsAnExitAfterMidnight() {
    Open(3, 11, 2026);
    // Friday 13/11: the entry 21:50 copied from 08/11, then its exit 05:42.
    Click("08/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    Click("13/11/26", 2);
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    EndStep("night_entry");
    Click("08/11/26", 3);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    Click("13/11/26", 3);
    ModalHooks::SetNext("frmAskMishmarot", [](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      uitest::Screenshot(d, "walk_shift_date_question");
      QVERIFY(uitest::Find<QRadioButton>(d, "rgBhira_1")->isChecked());
      QTest::mouseClick(uitest::Find<QPushButton>(d, "btnIshur"), Qt::LeftButton);
    });
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(Cell("13/11/26", 3).contains("05:42"), qPrintable(RowText("13/11/26")));
    QStringList w = EndStep("night_exit_after_midnight");
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].contains("14-11-26") && w[0].endsWith("0542E"));
  }
};

DZ_UI_TEST(DemoWalkthrough);

}  // namespace dz

#include "test_demo_walkthrough.moc"
