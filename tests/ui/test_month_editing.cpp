// Editing the month from the report screen with real keys and clicks: Delete,
// copy and paste with the after-midnight question, the right-click swap, the
// absence report chooser (F3, double-click, the button), the day remark
// editor (F6), the correction fields, and a worker who may only view. Every
// test looks at the bytes of the month file and at what the grid shows.
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editing/cell_edit.h"
#include "editing/edit_context.h"
#include "editing/ui/editing_dialogs.h"
#include "editing/ui/status_editor.h"
#include "report/ui/month_editing.h"
#include "report/ui/month_painter.h"
#include "report/ui/month_window.h"
#include "store/agreement.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"
#include "ui_test.h"
#include "widgets/bidi_text.h"
#include "widgets/message_dialogs.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

namespace fs = std::filesystem;
using test::PunchFields;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// April 2013: the 1st is a Monday; the separator rows follow Saturdays 6,
// 13, 20 and 27.
int RowOf(int day) { return day + (day > 6) + (day > 13) + (day > 20) + (day > 27); }
constexpr const char* kApril = "01/04/13";

PunchFields P(char kind, std::string date, std::string time, bool manual = true) {
  PunchFields p;
  p.kind = kind;
  p.card = "0007";
  p.date = std::move(date);
  p.time = std::move(time);
  p.manual = manual;
  p.value24 = manual ? 1 : 0;
  return p;
}

// The records (30 characters each) of a month file, in order.
std::vector<std::string> Records(const fs::path& file) {
  std::string bytes = test::ReadWholeFile(file);
  std::vector<std::string> lines;
  for (size_t i = 0; i + 30 <= bytes.size(); i += 32) lines.push_back(bytes.substr(i, 30));
  return lines;
}

struct EditHarness {
  test::FixtureBuilder fx;
  Session session;
  FixedClock clock{{2013, 5, 15}};
  std::unique_ptr<Tform_browse_specific_worker> screen;

  EditHarness() {
    fx.Worker(1).Name("דוד כהן").Card1("7").Active().Password("1").Start("010113").UpdateRights(1);
    fx.Worker(2).Name("רות לוי").Card1("8").Active().Password("2").Start("010113").UpdateRights(0);
    fx.Set().AutoRefresh(true);
  }
  bool Open(int worker = 1) {
    session.clock = &clock;
    if (!fx.Load(session.settings).ok) return false;
    screen = std::make_unique<Tform_browse_specific_worker>(session);
    session.CurrentWorker = worker;
    ChooseMonth(session, 4, 2013);
    screen->PrepareOpen(session.settings.Worker(worker).UpdateRights() == 0);
    screen->show();
    if (!QTest::qWaitForWindowExposed(screen.get())) return false;
    screen->ShowWorkerMonth({.firstOpen = true});
    Grid()->setFocus();
    return true;
  }
  QTableWidget* Grid() const { return uitest::Find<QTableWidget>(screen, "sg_file_list"); }
  QString Cell(int row, int col) const {
    QTableWidgetItem* item = Grid()->item(TableRowOfGridRow(row), col);
    return item ? item->text() : QString("<none>");
  }
  // Makes (row, col) the current cell with a click, as the user does.
  void ClickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
    QTableWidget* g = Grid();
    QTableWidgetItem* item = g->item(TableRowOfGridRow(row), col);
    QVERIFY(item);
    g->scrollToItem(item);
    QTest::mouseClick(g->viewport(), button, {}, g->visualItemRect(item).center());
  }
  QPoint CellCentre(int row, int col) const {
    return Grid()->visualItemRect(Grid()->item(TableRowOfGridRow(row), col)).center();
  }
  QString RowText(int row) const {
    QStringList cells;
    for (int c = 0; c < Grid()->columnCount(); ++c) cells << Cell(row, c);
    return cells.join('|');
  }
  std::vector<std::string> File() const { return Records(fx.MonthFile(kApril)); }
  QTimer* Timer() const { return uitest::Find<QTimer>(screen, "AutoRefreshTimer"); }
};

}  // namespace

class MonthEditingTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  void deleteWithdrawsThePunchAndKeepsTheGridPosition() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00"));
    h.fx.Punch(P('E', "02/04/13", "16:00"));
    QVERIFY(h.Open());
    const int row = RowOf(2);
    QCOMPARE(h.Cell(row, 3), QString("*16:00"));
    h.ClickCell(row, 3);
    QTest::keyClick(h.Grid(), Qt::Key_Delete);

    const auto file = h.File();
    QCOMPARE(int(file.size()), 2);
    QCOMPARE(file[1], std::string("0100000070000102-04-130111600D"));  // withdrawn, its time kept
    QCOMPARE(h.Cell(row, 3), QString("-"));
    QCOMPARE(h.screen->CurrentGridRow(), row);
    QCOMPARE(h.screen->CurrentGridColumn(), 3);
    // The automatic refresh runs again after the edit.
    QVERIFY(h.Timer()->isActive());
    uitest::Screenshot(*h.screen, "edit_delete");

    // Delete on the day column and on the remark column leaves them as they were.
    const QString dayText = h.Cell(row, 0);
    h.ClickCell(row, 0);
    QTest::keyClick(h.Grid(), Qt::Key_Delete);
    QCOMPARE(h.Cell(row, 0), dayText);
    QCOMPARE(h.File(), file);
  }

  void deleteOfAClockPunchBeepsAndChangesNothing() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00", false));
    QVERIFY(h.Open());
    const auto before = h.File();
    h.ClickCell(RowOf(2), 2);
    QTest::keyClick(h.Grid(), Qt::Key_Delete);
    QCOMPARE(h.File(), before);
    QCOMPARE(h.Cell(RowOf(2), 2), QString("08:00"));
  }

  // Ctrl+C on a time, Ctrl+V into an empty exit cell of another day: with
  // the after-midnight option the question comes; its answer decides the date.
  void pasteAsksTheShiftDateAndWritesTheAnsweredDate_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<bool>("closesTheNight");  // shown as the exit of the 2nd's pair
    QTest::newRow("next date (preselected)") << "btnIshur" << -1 << "0100000070000103-04-130110200E" << true;
    QTest::newRow("same date") << "btnIshur" << 0 << "0100000070000102-04-130110200E" << false;
    QTest::newRow("do not change") << "btnIshur" << 2 << "" << false;
    QTest::newRow("cancel") << "btnBitul" << -1 << "" << false;
  }
  void pasteAsksTheShiftDateAndWritesTheAnsweredDate() {
    QFETCH(QString, button);
    QFETCH(int, item);
    QFETCH(QString, appended);
    QFETCH(bool, closesTheNight);
    EditHarness h;
    h.fx.Agreement(1).Byte('M', ag::kAfterMidnight, 1).Time('M', ag::kAfterMidnightHour, 6, 0);
    h.fx.Worker(1).Agreement(1);
    h.fx.Punch(P('B', "02/04/13", "22:00"));
    h.fx.Punch(P('B', "05/04/13", "02:00"));
    QVERIFY(h.Open());
    const auto before = h.File();

    h.ClickCell(RowOf(5), 2);
    QTest::keyClick(h.Grid(), Qt::Key_C, Qt::ControlModifier);
    h.ClickCell(RowOf(2), 3);
    bool asked = false;
    ModalHooks::SetNext("frmAskMishmarot", [&](QDialog& d) {
      asked = true;
      QCOMPARE(d.windowTitle(), QString("DI ded"));
      QCOMPARE(uitest::Find<QLabel>(d, "Label1")->text(), QString("באיזה תאריך לרשום את השעה"));
      QCOMPARE(uitest::Find<QLabel>(d, "lblShaa")->text(), QString("02:00?"));
      auto* i0 = uitest::Find<QRadioButton>(d, "rgBhira_0");
      auto* i1 = uitest::Find<QRadioButton>(d, "rgBhira_1");
      auto* i2 = uitest::Find<QRadioButton>(d, "rgBhira_2");
      QCOMPARE(i0->text(), QString("יום ג' 02/04/13 - בוקר של שלישי"));
      QCOMPARE(i1->text(), QString("יום ד' 03/04/13 - לילה של שלישי אחרי חצות"));
      QCOMPARE(i2->text(), QString("לא לשנות את השעה"));
      QVERIFY(i1->isChecked());
      uitest::Screenshot(d, "edit_shift_date_question");
      if (item >= 0) {
        // On the item's circle (the right end, the window reads right to left).
        auto* radio = uitest::Find<QRadioButton>(d, QString("rgBhira_%1").arg(item));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->width() - 8, radio->height() / 2));
        QVERIFY(radio->isChecked());
      }
      QTest::mouseClick(uitest::Find<QPushButton>(d, button), Qt::LeftButton);
    });
    QTest::keyClick(h.Grid(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(asked);

    auto after = h.File();
    if (appended.isEmpty()) {
      QCOMPARE(after, before);
    } else {
      QCOMPARE(int(after.size()), int(before.size()) + 1);
      QCOMPARE(Q(after.back()), appended);
      if (closesTheNight) {
        QVERIFY2(h.Cell(RowOf(2), 3).contains("02:00"), qPrintable(h.Cell(RowOf(2), 3)));
        uitest::Screenshot(*h.screen, "edit_paste_night_exit");
      }
    }
  }

  void pasteIntoAFilledCellAndCopyOfAnEmptyCell() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00"));
    h.fx.Punch(P('B', "03/04/13", "09:00"));
    QVERIFY(h.Open());
    const auto before = h.File();
    h.ClickCell(RowOf(2), 2);
    QTest::keyClick(h.Grid(), Qt::Key_C, Qt::ControlModifier);
    h.ClickCell(RowOf(3), 2);
    QTest::keyClick(h.Grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.File(), before);

    ModalHooks::SetNext("FormMessageOk", [](QDialog& d) {
      QCOMPARE(uitest::Find<QLabel>(d, "Label1")->text(), QString("לא ניתן להעביר/להעתיק תא ריק"));
      QTest::keyClick(&d, Qt::Key_Return);
    });
    h.ClickCell(RowOf(4), 2);
    QTest::keyClick(h.Grid(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard is empty now: a paste does nothing.
    h.ClickCell(RowOf(5), 2);
    QTest::keyClick(h.Grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.File(), before);

    // A copy into an empty cell of another day adds the entry there.
    h.ClickCell(RowOf(2), 2);
    QTest::keyClick(h.Grid(), Qt::Key_C, Qt::ControlModifier);
    h.ClickCell(RowOf(9), 2);
    QTest::keyClick(h.Grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.File().back(), std::string("0100000070000109-04-130110800B"));
    QCOMPARE(h.Cell(RowOf(9), 2), QString("*08:00"));
    QCOMPARE(h.screen->CurrentGridRow(), RowOf(9));
  }

  void rightClickMenuSwapsAnEntryIntoAnExit() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00"));
    QVERIFY(h.Open());
    auto* menu = uitest::Find<QMenu>(h.screen, "AdvPopupMenu1");
    // No menu on an empty cell.
    h.ClickCell(RowOf(2), 4, Qt::RightButton);
    QVERIFY(!menu->isVisible());

    h.ClickCell(RowOf(2), 2, Qt::RightButton);
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QAction* action = menu->findChild<QAction*>("mnuMoveCellEntryExit");
    QVERIFY(action);
    QCOMPARE(action->text(), QString("         העברה ליציאה"));
    uitest::Screenshot(*menu, "edit_swap_menu");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());

    QCOMPARE(h.File().front(), std::string("0100000070000102-04-130110800E"));
    QVERIFY2(h.Cell(RowOf(2), 3).contains("08:00"), qPrintable(h.Cell(RowOf(2), 3)));
    QCOMPARE(h.Cell(RowOf(2), 2), QString("-"));

    // On the exit column the item turns it back.
    h.ClickCell(RowOf(2), 3, Qt::RightButton);
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QCOMPARE(action->text(), QString("         העברה לכניסה"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QCOMPARE(h.File().front(), std::string("0100000070000102-04-130110800B"));
  }

  // F3 on an empty cell, a double-click on one, and the button: the chooser
  // lists the codes in their fixed order; the report and the day status
  // with option 0x02 are written.
  void absenceReportsThroughTheChooser() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00"));
    h.fx.Punch(P('E', "02/04/13", "12:00"));
    QVERIFY(h.Open());

    // F3 on the 3rd: vacation (position 1, top left).
    h.ClickCell(RowOf(3), 2);
    ModalHooks::SetNext("frmChooseReport", [&](QDialog& d) {
      QCOMPARE(d.windowTitle(), QString("בחירת דיווח"));
      auto* table = uitest::Find<QTableWidget>(d, "sg_ReportsTable");
      QCOMPARE(table->columnCount(), 4);
      QCOMPARE(table->rowCount(), 20);
      QVERIFY(table->item(0, 0)->text().startsWith("1.  "));
      QVERIFY(table->item(0, 1)->text().startsWith("21.  "));
      QVERIFY(table->item(10, 3)->text().startsWith("71.  "));
      QVERIFY(table->item(11, 3)->text().isEmpty());
      QCOMPARE(uitest::Find<QPushButton>(d, "btn_Choose_Com")->text(), QString("&בחר דיווח"));
      QCOMPARE(uitest::Find<QPushButton>(d, "Button1")->text(), QString("&צא"));
      // No automatic refresh while the edit runs.
      QVERIFY(!h.Timer()->isActive());
      uitest::Screenshot(d, "edit_report_chooser");
      // An empty cell chooses nothing and keeps the window open.
      uitest::DoubleClick(table->viewport(), table->visualItemRect(table->item(15, 3)).center());
      QVERIFY(d.isVisible());
      uitest::DoubleClick(table->viewport(), table->visualItemRect(table->item(0, 0)).center());
    });
    QTest::keyClick(h.Grid(), Qt::Key_F3);
    auto file = h.File();
    QCOMPARE(int(file.size()), 4);
    QCOMPARE(file[2], std::string("0100000070000103-04-130118803B"));
    QCOMPARE(file[3].substr(28), std::string("NS"));
    QCOMPARE(file[3].substr(12, 2), std::string("02"));  // no break deduction
    QVERIFY2(h.RowText(RowOf(3)).contains("חופש"), qPrintable(h.RowText(RowOf(3))));
    QCOMPARE(h.screen->CurrentGridRow(), RowOf(3));
    QVERIFY(h.Timer()->isActive());
    uitest::Screenshot(*h.screen, "edit_report_vacation");

    // The same report again on that day is told.
    h.ClickCell(RowOf(3), 5);
    ModalHooks::SetNext("frmChooseReport", [](QDialog& d) {
      auto* table = uitest::Find<QTableWidget>(d, "sg_ReportsTable");
      uitest::DoubleClick(table->viewport(), table->visualItemRect(table->item(0, 0)).center());
    });
    ModalHooks::SetNext("FormMessageOk", [](QDialog& d) {
      QCOMPARE(uitest::Find<QLabel>(d, "Label1")->text(), QString("דיווח זה כבר קיים"));
      QTest::keyClick(&d, Qt::Key_Return);
    });
    QTest::keyClick(h.Grid(), Qt::Key_F3);
    QCOMPARE(int(h.File().size()), 4);

    // A double-click on an empty cell of the 4th; code 65 is position 28
    // (second column, eighth row), chosen with the button.
    ModalHooks::SetNext("frmChooseReport", [](QDialog& d) {
      auto* table = uitest::Find<QTableWidget>(d, "sg_ReportsTable");
      QVERIFY(table->item(7, 1)->text().startsWith("28.  "));
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(7, 1)).center());
      QTest::mouseClick(uitest::Find<QPushButton>(d, "btn_Choose_Com"), Qt::LeftButton);
    });
    h.Grid()->scrollToItem(h.Grid()->item(TableRowOfGridRow(RowOf(4)), 3));
    uitest::DoubleClick(h.Grid()->viewport(), h.CellCentre(RowOf(4), 3));
    file = h.File();
    QCOMPARE(int(file.size()), 6);
    QCOMPARE(file[4], std::string("0100000070000104-04-130118865B"));
    QCOMPARE(file[5].substr(28), std::string("NS"));

    // A double-click on the remarks column goes to the first entry.
    h.Grid()->scrollToItem(h.Grid()->item(TableRowOfGridRow(RowOf(5)), 8));
    uitest::DoubleClick(h.Grid()->viewport(), h.CellCentre(RowOf(5), 8));
    QCOMPARE(h.screen->CurrentGridColumn(), 2);
    QCOMPARE(h.screen->CurrentGridRow(), RowOf(5));

    // The button on the 5th, left with "&צא": nothing written.
    h.ClickCell(RowOf(5), 2);
    ModalHooks::SetNext("frmChooseReport",
                        [](QDialog& d) { QTest::mouseClick(uitest::Find<QPushButton>(d, "Button1"), Qt::LeftButton); });
    QTest::mouseClick(uitest::Find<QPushButton>(h.screen, "btnChooseReport"), Qt::LeftButton);
    QCOMPARE(int(h.File().size()), 6);

    // F3 on a cell that holds a time is told.
    h.ClickCell(RowOf(2), 2);
    ModalHooks::SetNext("FormMessageOk", [](QDialog& d) {
      QCOMPARE(uitest::Find<QLabel>(d, "Label1")->text(), QString("ניתן להגדיר דיווח לתא ריק בלבד"));
      QTest::keyClick(&d, Qt::Key_Return);
    });
    QTest::keyClick(h.Grid(), Qt::Key_F3);
    QCOMPARE(int(h.File().size()), 6);
  }

  void chooserSizesAndFontsByScreenClass() {
    EditHarness h;
    Settings settings;
    QVERIFY(h.fx.Load(settings).ok);
    settings.SetFontSize(Settings::FontField::List, 4);
    settings.SetFontSize(Settings::FontField::Large, 14);
    TfrmChooseReport small(settings, 1);
    QCOMPARE(small.sg_ReportsTable->font().pointSize(), 8);  // kept within 8..32
    TfrmChooseReport large(settings, 3);
    QCOMPARE(large.sg_ReportsTable->font().pointSize(), 14);
    QVERIFY(large.width() >= 540 && large.height() >= 538);
    QVERIFY(large.sg_ReportsTable->verticalHeader()->defaultSectionSize() >
            small.sg_ReportsTable->verticalHeader()->defaultSectionSize());
  }

  void f6OpensTheRemarkEditorAndEnterSaves() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00"));
    h.fx.Punch(P('E', "02/04/13", "16:00", false));
    h.fx.Set().ProjectsInUse(true);
    QVERIFY(h.Open());
    auto* editor = uitest::Find<TFormStatus>(h.screen, "FormStatus");
    int hebrewSelected = 0;
    editor->selectHebrewKeyboard = [&] { ++hebrewSelected; };

    // A punch read from a clock was not updated here.
    h.ClickCell(RowOf(2), 3);
    ModalHooks::SetNext("FormMessageOk", [](QDialog& d) {
      QCOMPARE(uitest::Find<QLabel>(d, "Label1")->text(), QString("חובה לבחור תא שעודכן\nכדי לכתוב הערה ליום"));
      QTest::keyClick(&d, Qt::Key_Return);
    });
    QTest::keyClick(h.Grid(), Qt::Key_F6);
    QVERIFY(!editor->isVisible());

    h.ClickCell(RowOf(2), 2);
    QTest::keyClick(h.Grid(), Qt::Key_F6);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), QString("02/04/13 יום שלישי"));
    QVERIFY(uitest::Find<QLabel>(editor, "lblYadani")->isVisible());
    QCOMPARE(uitest::Find<QLabel>(editor, "lblYadani")->text(), QString("*נתון הוקלד באופן ידני"));
    QVERIFY(!uitest::Find<QCheckBox>(editor, "cbForceTeken")->isVisible());
    // The projects feature is on: the (empty) project grid is shown.
    auto* projects = uitest::Find<QTableWidget>(editor, "sg_ProjectHoursPerDay");
    QVERIFY(projects->isVisible());
    QCOMPARE(projects->columnCount(), 6);
    QCOMPARE(projects->columnWidth(0), 75);
    QCOMPARE(projects->columnWidth(1), 35);
    QCOMPARE(projects->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The editor does not block the report screen.
    QVERIFY(!editor->isModal());
    QVERIFY(h.screen->isEnabled());
    // Placed 30 pixels right of the screen's left edge; the 2nd lies near
    // the top of the grid, so the editor sits low.
    QCOMPARE(editor->x(), h.screen->frameGeometry().left() + 30);
    QCOMPARE(editor->y(), h.screen->frameGeometry().top() + h.screen->frameGeometry().height() - editor->height() - 20);

    auto* field = uitest::Find<QLineEdit>(editor, "EditStatus");
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(hebrewSelected >= 1);                  // entering the remark selects the Hebrew layout
    uitest::TypeText(field, "רופא שיניים ומעבר");  // 17 characters: the first 12 are kept
    uitest::Screenshot(*editor, "edit_remark_editor");
    QTest::keyClick(field, Qt::Key_Return);

    QVERIFY(!editor->isVisible());
    const auto file = h.File();
    QCOMPARE(int(file.size()), 3);
    const std::string& st = file[2];
    QCOMPARE(st.substr(28), std::string("NS"));
    QCOMPARE(st.substr(5, 4), std::string("0007"));
    QVERIFY2(h.Cell(RowOf(2), 8).contains("רופא שיניים"), qPrintable(h.Cell(RowOf(2), 8)));
    QCOMPARE(h.screen->CurrentGridRow(), RowOf(2));
    QCOMPARE(h.screen->CurrentGridColumn(), 2);
    uitest::Screenshot(*h.screen, "edit_remark_saved");

    // Escape saves as well (the same record is overwritten); the close box
    // hides without saving.
    QTest::keyClick(h.Grid(), Qt::Key_F6);
    QVERIFY(editor->isVisible());
    // The stored remark ends with a blank; entering the field trims it.
    QTRY_COMPARE(field->text(), QString("רופא שיניים"));
    field->setText("תור");
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(int(h.File().size()), 3);
    QVERIFY2(h.Cell(RowOf(2), 8).contains("תור"), qPrintable(h.Cell(RowOf(2), 8)));
    const auto saved = h.File();
    QTest::keyClick(h.Grid(), Qt::Key_F6);
    field->setText("לא נשמר");
    editor->close();
    QVERIFY(!editor->isVisible());
    QCOMPARE(h.File(), saved);
  }

  // A row far below the grid's top: the editor sits near the top of the
  // screen. Leaving the screen closes it without saving.
  void remarkEditorPlacementAndLeavingTheScreen() {
    EditHarness h;
    h.fx.Punch(P('B', "25/04/13", "08:00"));
    QVERIFY(h.Open());
    auto* editor = uitest::Find<TFormStatus>(h.screen, "FormStatus");
    h.ClickCell(RowOf(25), 2);
    QVERIFY(h.Grid()->rowAt(0) + 11 <= TableRowOfGridRow(RowOf(25)));
    QTest::keyClick(h.Grid(), Qt::Key_F6);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), QString("25/04/13 יום חמישי"));
    // Without the projects feature there is no project grid.
    QVERIFY(!uitest::Find<QTableWidget>(editor, "sg_ProjectHoursPerDay")->isVisible());
    QCOMPARE(editor->y(), h.screen->frameGeometry().top() + 20);
    const auto before = h.File();
    uitest::Find<QLineEdit>(editor, "EditStatus")->setText("לא נשמר");
    QTest::mouseClick(uitest::Find<QPushButton>(h.screen, "btnExit1"), Qt::LeftButton);
    QVERIFY(!h.screen->isVisible());
    QVERIFY(!editor->isVisible());
    QCOMPARE(h.File(), before);
  }

  void correctionFieldSavesWhenLeft() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00"));
    h.fx.Punch(P('E', "02/04/13", "16:00"));
    test::FixFields fix;
    fix.card = "0007";
    fix.month = 4;
    fix.fix100 = 600;
    fix.fix125 = 60;
    h.fx.Fix(kApril, fix);
    QVERIFY(h.Open());
    auto* field = uitest::Find<QLineEdit>(h.screen, "edFixHours125");
    QVERIFY(field->isVisible());
    QVERIFY(!field->isReadOnly());
    QCOMPARE(field->text(), QString("001:00"));
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lblTikunDarga1")->text(), QString("נוספות 125%:"));
    QVERIFY(uitest::Find<QLineEdit>(h.screen, "edFixHoursHoserMonthly")->text().startsWith("-"));
    const auto before = h.File();

    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, "00730");
    QCOMPARE(field->text(), QString("007:30"));
    // Leaving the field saves.
    h.ClickCell(RowOf(3), 2);
    const auto after = h.File();
    QCOMPARE(after.size(), before.size());                 // overwritten in place
    QCOMPARE(after[2].substr(9, 4), std::string("01C2"));  // 450 minutes
    QCOMPARE(after[2].substr(1, 4), std::string("0258"));  // 600 kept
    QCOMPARE(field->text(), QString("007:30"));
    QCOMPARE(h.screen->CurrentGridRow(), RowOf(3));
    uitest::Screenshot(*h.screen, "edit_corrections");

    // A field beyond 255 hours is told and nothing is written.
    auto* f100 = uitest::Find<QLineEdit>(h.screen, "edFixHours100");
    QTest::mouseClick(f100, Qt::LeftButton);
    f100->selectAll();
    QTest::keyClicks(f100, "30000");
    ModalHooks::SetNext("FormMessageOk", [](QDialog& d) {
      QCOMPARE(WithoutIsolates(uitest::Find<QLabel>(d, "Label1")->text()),
               QString("ערך התיקון חייב להיות עד 255 שעות ו-255 דקות"));
      QTest::keyClick(&d, Qt::Key_Return);
    });
    h.ClickCell(RowOf(3), 2);
    QCOMPARE(h.File(), after);
  }

  void viewOnlyWorkerChangesNothing() {
    EditHarness h;
    PunchFields p = P('B', "02/04/13", "08:00");
    p.card = "0008";
    h.fx.Punch(p);
    PunchFields exit = P('E', "02/04/13", "16:00");
    exit.card = "0008";
    h.fx.Punch(exit);
    test::FixFields fix;
    fix.card = "0008";
    fix.month = 4;
    fix.fix100 = 60;
    h.fx.Fix(kApril, fix);
    QVERIFY(h.Open(2));
    auto* f100 = uitest::Find<QLineEdit>(h.screen, "edFixHours100");
    QVERIFY(f100->isVisible());
    QVERIFY(f100->isReadOnly());
    QVERIFY(!uitest::Find<QPushButton>(h.screen, "btnChooseReport")->isVisible());
    QVERIFY(!uitest::Find<QLabel>(h.screen, "lblF6Key")->isVisible());
    const auto before = h.File();
    h.ClickCell(RowOf(2), 2);
    QTest::keyClick(h.Grid(), Qt::Key_Delete);
    QTest::keyClick(h.Grid(), Qt::Key_F3);  // no chooser (test mode would record it)
    QTest::keyClick(h.Grid(), Qt::Key_F6);
    QVERIFY(!uitest::Find<TFormStatus>(h.screen, "FormStatus")->isVisible());
    // He may copy, but a paste writes nothing.
    QTest::keyClick(h.Grid(), Qt::Key_C, Qt::ControlModifier);
    h.ClickCell(RowOf(3), 2);
    QTest::keyClick(h.Grid(), Qt::Key_V, Qt::ControlModifier);
    // The swap is refused to him too.
    h.ClickCell(RowOf(2), 2, Qt::RightButton);
    auto* menu = uitest::Find<QMenu>(h.screen, "AdvPopupMenu1");
    if (QTest::qWaitFor([&] { return menu->isVisible(); }, 500)) {
      QAction* action = menu->findChild<QAction*>("mnuMoveCellEntryExit");
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    QCOMPARE(h.File(), before);
    for (const ModalHooks::Run& run : ModalHooks::Runs())
      QVERIFY2(false, qPrintable("a window opened: " + run.objectName));
  }

  // A mouse press and leaving the grid refill a grid marked dirty by a key;
  // the hint pause triples while the grid has the focus.
  void hintPauseAndDirtyGrid() {
    EditHarness h;
    h.fx.Punch(P('B', "02/04/13", "08:00"));
    QVERIFY(h.Open());
    auto& editing = *uitest::Find<MonthEditing>(h.screen, "MonthEditing");
    h.Grid()->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return h.Grid()->hasFocus(); }));
    QCOMPARE(editing.HintHidePause(), 3 * 2500);
    h.ClickCell(RowOf(2), 2);
    QTest::keyClick(h.Grid(), Qt::Key_A);
    QVERIFY(editing.State().gridDirty);
    QCOMPARE(h.screen->CurrentGridColumn(), 2);  // a typed letter moves nothing
    h.ClickCell(RowOf(3), 2);
    QVERIFY(!editing.State().gridDirty);
    QCOMPARE(editing.State().lastKey, 13);
    uitest::Find<QPushButton>(h.screen, "btnExit1")->setFocus();
    QCOMPARE(editing.HintHidePause(), 2500);
  }
};

DZ_UI_TEST(MonthEditingTest);

}  // namespace dz

#include "test_month_editing.moc"
