// The monthly report screen: what the grid and the totals show, sizes by
// screen class, the month combo, the automatic refresh and its guards, the
// inactivity timer, leaving, and the opening by OpenMonthView.
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "report/ui/month_painter.h"
#include "report/ui/month_window.h"
#include "shell/ui/program.h"
#include "store/report_catalogue.h"
#include "store/settings.h"
#include "store/tx_index.h"
#include "support/fixture_builder.h"
#include "ui_test.h"
#include "widgets/message_dialogs.h"
#include "widgets/modal_hooks.h"
#include "widgets/slot_guard.h"

namespace dz {

namespace {

namespace fs = std::filesystem;
using test::PunchFields;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

PunchFields P(char kind, std::string date, std::string time) {
  return test::PunchOf(kind, "0007", std::move(date), std::move(time));
}

// The real files, except that asking whether a file exists throws while
// `failing` is set (a core call that throws).
class ThrowingFiles : public FileAccess {
 public:
  bool failing = false;
  std::unique_ptr<ReadableFile> OpenRead(const fs::path& path) override { return real_.OpenRead(path); }
  int64_t SizeOf(const fs::path& path) override { return real_.SizeOf(path); }
  bool Exists(const fs::path& path) override {
    if (failing) throw std::runtime_error("disk gone");
    return real_.Exists(path);
  }
  AppendResult Append(const fs::path& path, std::string_view bytes, std::string* error) override {
    return real_.Append(path, bytes, error);
  }
  bool Overwrite(const fs::path& path, int64_t position, std::string_view bytes) override {
    return real_.Overwrite(path, position, bytes);
  }
  bool Remove(const fs::path& path) override { return real_.Remove(path); }

 private:
  FileAccess& real_ = DefaultFileAccess();
};

// A data directory, a session on a fixed day (15/01/14) and the screen.
struct ScreenHarness {
  test::FixtureBuilder fx;
  Session session;
  FixedClock clock{{2014, 1, 15}};
  std::unique_ptr<Tform_browse_specific_worker> screen;
  int idleRestarts = 0;
  int shown = 0;

  ScreenHarness() {
    fx.Worker(1).Name("דוד כהן").Card1("7").Card2("77").Active().Password("1").UpdateRights(1);
    fx.Worker(2).Name("רות לוי").Card1("8").Active().Password("2").UpdateRights(0);
    fx.SetByte(zv::kShowPhoneMark, 1);
  }

  // Loads the settings and creates the screen (as at program start).
  bool Create() {
    session.clock = &clock;
    if (!fx.Load(session.settings).ok) return false;
    screen = std::make_unique<Tform_browse_specific_worker>(session);
    screen->restartIdle = [this] { ++idleRestarts; };
    QObject::connect(screen.get(), &Tform_browse_specific_worker::monthShown, [this] { ++shown; });
    return true;
  }
  // Opens the screen on a month as OpenMonthView does.
  bool Open(int month, int year, int worker = 1, int screenClass = -1) {
    if (!screen && !Create()) return false;
    if (screenClass >= 0) screen->ApplyScreenClass(screenClass, false);
    session.CurrentWorker = worker;
    ChooseMonth(session, month, year);
    screen->PrepareOpen(session.settings.Worker(worker).UpdateRights() == 0);
    screen->show();
    screen->ShowWorkerMonth({.firstOpen = true});
    return true;
  }
  QTableWidget* Grid() const { return uitest::Find<QTableWidget>(screen, "sg_file_list"); }
  // The text of a cell by grid row (row 0 is the header).
  QString Cell(int row, int col) const {
    if (row == 0) return Grid()->horizontalHeaderItem(col)->text();
    QTableWidgetItem* item = Grid()->item(row - 1, col);
    return item ? item->text() : QString("<none>");
  }
  QTableWidgetItem* Item(int row, int col) const { return Grid()->item(row - 1, col); }
  fs::path Marker(const std::string& card) const { return fx.Dir() / ("C" + card + ".upd"); }
  void WriteMarker(const std::string& card) { std::ofstream(Marker(card)) << ""; }
};

// The month of the grid tests: January 2014 starts on a Wednesday, so the
// separators follow the rows of the 4th, 11th, 18th and 25th.
int RowOfJanuaryDay(int day) { return day + (day > 4) + (day > 11) + (day > 18) + (day > 25); }

// Every cell of the table against the model: text, colours, frame marks, hints.
void CompareWithModel(const QTableWidget& table, const ReportGrid& grid) {
  QCOMPARE(table.rowCount(), grid.RowCount() - 1);
  for (int c = 0; c < kGridColumns; ++c) QCOMPARE(table.horizontalHeaderItem(c)->text(), Q(grid.Text(0, c)));
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int c = 0; c < kGridColumns; ++c) {
      const QTableWidgetItem* item = table.item(row - 1, c);
      QVERIFY(item);
      const CellLook& look = grid.looks[size_t(row)][size_t(c)];
      const QString where = QString("row %1 col %2").arg(row).arg(c);
      QVERIFY2(item->text() == Q(grid.Text(row, c)), qPrintable(where));
      QVariant fg = item->data(Qt::ForegroundRole), bg = item->data(Qt::BackgroundRole);
      QVERIFY2(fg.isValid() == look.text.has_value(), qPrintable(where));
      QVERIFY2(bg.isValid() == look.background.has_value(), qPrintable(where));
      if (look.text) QVERIFY2(fg.value<QBrush>().color() == QColor(look.text->r, look.text->g, look.text->b), qPrintable(where));
      if (look.background)
        QVERIFY2(bg.value<QBrush>().color() == QColor(look.background->r, look.background->g, look.background->b),
                 qPrintable(where));
      QVERIFY2(item->data(kFrameRole).toBool() == look.frame, qPrintable(where));
      QVERIFY2(item->data(kTopBorderRole).toBool() == look.topBorder, qPrintable(where));
      QVERIFY2(item->data(kGradientRole).toBool() == look.gradient, qPrintable(where));
      QVERIFY2(item->data(kHintTitleRole).toString() == Q(look.hintTitle), qPrintable(where));
      QVERIFY2(item->data(kHintTextRole).toString() == Q(look.hintText), qPrintable(where));
      QVERIFY2(item->toolTip().isEmpty() == (look.hintTitle.empty() && look.hintText.empty()), qPrintable(where));
      QVERIFY2(item->data(kLeftToRightRole).toBool() == (c >= 2 && c <= 7), qPrintable(where));
    }
  }
}

// The delegate's option for a cell, as the view would paint it.
class ProbeDelegate : public ReportGridDelegate {
 public:
  using ReportGridDelegate::initStyleOption;
  using ReportGridDelegate::ReportGridDelegate;
};

QColor PixelAt(const QImage& image, QPoint p) { return image.pixelColor(p); }
bool Near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class ReportScreenTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  // ---- the grid ----

  void gridShowsTheMonthWithMarksAndColours() {
    ScreenHarness h;
    PunchFields manual = P('B', "05/01/14", "08:00");
    manual.manual = true;
    h.fx.Punch(manual).Punch(P('E', "05/01/14", "16:00"));
    PunchFields phone = P('B', "06/01/14", "07:30");
    phone.flags = 0x40;
    h.fx.Punch(phone).Punch(P('E', "06/01/14", "15:30"));
    PunchFields pinned = P('B', "07/01/14", "08:00");
    pinned.slot = 1;
    h.fx.Punch(pinned).Punch(P('E', "07/01/14", "17:00"));
    h.fx.Punch(P('B', "08/01/14", "08:00"));  // no exit
    h.fx.Punch(P('B', "09/01/14", "88:07"));  // an absence report in place of the entry
    QVERIFY(h.Open(1, 2014));
    uitest::Screenshot(*h.screen, "report_screen_january");

    // Whatever the model says is what the table holds, cell by cell.
    CompareWithModel(*h.Grid(), h.screen->View().grid);

    // And the model is the month of the files.
    struct Expect {
      int row, col;
      QString text;
    };
    const std::string report = ReportName(7);
    const std::vector<Expect> cells = {
        {0, 0, "שגיאות"},
        {0, 1, "יום"},
        {0, 2, "כניסה"},
        {0, 8, "הערות"},
        {1, 1, "[01/01] ד"},
        {4, 1, "[04/01] ש"},
        {5, 0, Q(kSeparatorText)},
        {5, 8, Q(kSeparatorText)},
        {RowOfJanuaryDay(5), 2, "*08:00"},
        {RowOfJanuaryDay(5), 3, "16:00"},
        {RowOfJanuaryDay(5), 4, "-"},
        {RowOfJanuaryDay(6), 2, "~07:30"},
        {RowOfJanuaryDay(7), 2, "!08:00"},
        {RowOfJanuaryDay(8), 0, "חסר יציאה"},
        {RowOfJanuaryDay(8), 3, "-"},
        {RowOfJanuaryDay(9), 2, Q(report)},
        {RowOfJanuaryDay(31), 1, "[31/01] ו"},
    };
    for (const Expect& e : cells) QCOMPARE(h.Cell(e.row, e.col), e.text);
    QCOMPARE(h.Grid()->rowCount(), RowOfJanuaryDay(31));

    // The missing exit: white on red, with the error hint and its picture.
    QTableWidgetItem* error = h.Item(RowOfJanuaryDay(8), 0);
    QCOMPARE(error->foreground().color(), QColor(255, 255, 255));
    QCOMPARE(error->background().color(), QColor(255, 0, 0));
    QCOMPARE(error->data(kHintTitleRole).toString(), QString("  08/01 שגיאה ביום    "));
    QVERIFY(error->data(kHintPictureRole).toBool());
    QVERIFY(error->toolTip().contains("data:image/png;base64,"));
    QVERIFY(error->toolTip().contains("חסרה שעת כניסה או יציאה"));
    QVERIFY(h.Item(RowOfJanuaryDay(8), 1)->toolTip().contains("שגיאה ביום"));
    QVERIFY(h.Item(RowOfJanuaryDay(9), 0)->toolTip().isEmpty());
    // Resting the mouse on the cell shows the hint.
    QVERIFY(QTest::qWaitForWindowExposed(h.screen.get()));
    h.Grid()->scrollToItem(error);
    const QPoint at = h.Grid()->visualItemRect(error).center();
    QHelpEvent help(QEvent::ToolTip, at, h.Grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(h.Grid()->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The date inside the Hebrew title is isolated left to right.
    QVERIFY(QToolTip::text().contains(uitest::Isolated("08/01") + " שגיאה ביום"));
    QToolTip::hideText();
    // The report name in place of the first entry: blue on white.
    QTableWidgetItem* name = h.Item(RowOfJanuaryDay(9), 2);
    QCOMPARE(name->foreground().color(), QColor(0, 0, 255));
    QCOMPARE(name->background().color(), QColor(255, 255, 255));
    // The error label of the month.
    QVERIFY(uitest::Find<QLabel>(h.screen, "lbl_err_time")->isVisible());
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lbl_err_time")->text(), QString("  שגיאות כניסה/יציאה  "));
    QCOMPARE(h.screen->windowTitle(), QString("דוד כהן"));
  }

  void monthWithoutErrorsHidesTheErrorLabel() {
    ScreenHarness h;
    h.fx.Punch(P('B', "05/01/14", "08:00")).Punch(P('E', "05/01/14", "16:00"));
    QVERIFY(h.Open(1, 2014));
    QVERIFY(!uitest::Find<QLabel>(h.screen, "lbl_err_time")->isVisible());
    QVERIFY(uitest::Find<QLabel>(h.screen, "lbl_err_time")->text().isEmpty());
  }

  void noMonthShowsTheLockedMark() {
    // This system keeps no month locks: the mark stays hidden for every
    // month the screen opens, the year turn included.
    ScreenHarness h;
    for (auto [month, year] : {std::pair{1, 2014}, std::pair{12, 1999}, std::pair{1, 2000}}) {
      QVERIFY(h.Open(month, year));
      QVERIFY2(uitest::Find<QLabel>(h.screen, "lblHodeshNaul")->isHidden(), qPrintable(QString::number(month)));
      QVERIFY(!h.screen->View().totals.monthLocked);
    }
  }

  void projectColoursFollowTheModel() {
    ScreenHarness h;
    h.fx.Set().ProjectsInUse(true).Project(1, 11, true, "בניין", 0x000080).Project(2, 12, true, "גינון", 0xC0FFFF);
    PunchFields a = P('B', "05/01/14", "08:00"), b = P('E', "05/01/14", "12:00");
    a.project = 11, b.project = 12;
    h.fx.Punch(a).Punch(b);
    QVERIFY(h.Open(1, 2014));
    CompareWithModel(*h.Grid(), h.screen->View().grid);
    const int row = RowOfJanuaryDay(5);
    // Dark red project: white text; light yellow project: black text.
    QCOMPARE(h.Item(row, 2)->background().color(), QColor(0x80, 0, 0));
    QCOMPARE(h.Item(row, 2)->foreground().color(), QColor(255, 255, 255));
    QCOMPARE(h.Item(row, 3)->background().color(), QColor(0xFF, 0xFF, 0xC0));
    QCOMPARE(h.Item(row, 3)->foreground().color(), QColor(0, 0, 0));
    QVERIFY(h.Item(row, 2)->toolTip().contains("בניין פרויקט"));
    // Two projects in one pair mark the day.
    QCOMPARE(h.Cell(row, 0), Q(kProjectMixText));
  }

  void framesGradientsAndColoursArePainted() {
    // A grid of three day rows with every kind of look, painted and grabbed.
    ReportGrid grid;
    grid.rows.assign(4, GridRow{});
    grid.rows[0] = HeaderRow();
    for (int r = 1; r < 4; ++r) grid.rows[size_t(r)] = {"", "[01/01] ד", "08:00", "16:00", "-", "-", "-", "-", ""};
    grid.looks.assign(4, RowLooks{});
    grid.comments.assign(4, GridRow{});
    CellLook framed;
    framed.frame = framed.gradient = true;
    grid.looks[1][2] = framed;
    grid.looks[2][2].topBorder = true;
    grid.looks[1][4].background = Rgb{0, 128, 0};
    grid.looks[1][4].text = kWhite;
    grid.looks[1][0].background = kRed;
    grid.looks[1][0].hintTitle = "  01/01 שגיאה ביום    ";
    grid.looks[1][0].hintText = "\r\n  line one \r\n";
    grid.looks[1][0].hintPicture = true;

    QTableWidget table(0, kGridColumns);
    table.setItemDelegate(new ReportGridDelegate(&table));
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(24);
    table.resize(700, 160);
    PaintGridHeader(table, grid.rows[0]);
    PaintReportGrid(table, grid);
    CompareWithModel(table, grid);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const QImage image = table.viewport()->grab().toImage();
    uitest::Screenshot(table, "report_grid_looks");

    const QRect f = table.visualItemRect(table.item(0, 2));
    const QColor red(255, 0, 0);
    QCOMPARE(PixelAt(image, {f.center().x(), f.top()}), red);        // top border
    // (the grid line takes the outer pixel on the left of a right-to-left table)
    QCOMPARE(PixelAt(image, {f.left() + 1, f.center().y() + 3}), red);  // left border
    QCOMPARE(PixelAt(image, {f.right(), f.center().y() + 3}), red);     // right border
    // The gradient: light red at the top, white at the bottom (away from the text).
    QVERIFY(Near(PixelAt(image, {f.left() + 4, f.top() + 3}), QColor(255, 80, 80), 40));
    QVERIFY(Near(PixelAt(image, {f.left() + 4, f.bottom() - 1}), QColor(255, 255, 255), 40));
    // The cell below the framed one closes the frame with its top border.
    const QRect below = table.visualItemRect(table.item(1, 2));
    QCOMPARE(PixelAt(image, {below.center().x(), below.top()}), red);
    QVERIFY(PixelAt(image, {below.left() + 1, below.center().y() + 3}) != red);
    // Backgrounds.
    const QRect green = table.visualItemRect(table.item(0, 4));
    QCOMPARE(PixelAt(image, {green.left() + 3, green.top() + 3}), QColor(0, 128, 0));
    const QRect plain = table.visualItemRect(table.item(2, 4));
    QCOMPARE(PixelAt(image, {plain.left() + 3, plain.top() + 3}), QColor(255, 255, 255));

    // Hints: title, picture and text with its line breaks; none elsewhere.
    const QString hint = table.item(0, 0)->toolTip();
    QVERIFY(hint.contains("<b>  " + uitest::Isolated("01/01") + " שגיאה ביום    </b>"));
    QVERIFY(hint.contains("<img src=\"data:image/png;base64,"));
    QVERIFY(hint.contains("<br>  line one <br>"));
    QVERIFY(table.item(0, 1)->toolTip().isEmpty());
  }

  void timeCellsReadLeftToRight() {
    QTableWidget table(0, kGridColumns);
    table.setLayoutDirection(Qt::RightToLeft);
    ReportGrid grid;
    grid.rows = {HeaderRow(), {"שגיאה -->", "[01/01] ד", "*08:00", "^05:40", "!08:00", "~07:00", "-", "-", "הערה"}};
    grid.looks.assign(2, RowLooks{});
    grid.comments.assign(2, GridRow{});
    PaintReportGrid(table, grid);
    ProbeDelegate probe;
    for (int c = 0; c < kGridColumns; ++c) {
      QStyleOptionViewItem option;
      option.direction = Qt::RightToLeft;
      probe.initStyleOption(&option, table.model()->index(0, c));
      QCOMPARE(option.direction, (c >= 2 && c <= 7) ? Qt::LeftToRight : Qt::RightToLeft);
    }
  }

  // ---- the totals ----

  void absenceTableScrollBarRule() {
    struct Case {
      int rows;
      bool bar;
    };
    for (Case c : {Case{5, false}, Case{6, true}, Case{10, true}}) {
      AbsenceTable absence;
      absence.rows.assign(size_t(c.rows), {"name", "1"});
      absence.rows[0] = {"חופש", "2.5"};
      absence.scrollBar = c.bar;
      QTableWidget table;
      PaintAbsenceTable(table, absence);
      QCOMPARE(table.rowCount(), c.rows);
      QCOMPARE(table.item(0, 0)->text(), QString("חופש"));
      QCOMPARE(table.item(0, 1)->text(), QString("2.5"));
      QCOMPARE(table.verticalScrollBarPolicy(), c.bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
  }

  void totalsPanelShowsTheModel() {
    ScreenHarness h;
    h.fx.Worker(1).ShowWage(true).HourlyWage(Money(40)).DailyWage(Money(300)).FixedRemark("עובד במשמרות");
    // Four report kinds besides vacation and sickness: six rows and a bar.
    int day = 5;
    for (const char* code : {"88:04", "88:05", "88:06", "88:07"}) h.fx.Punch(P('B', MakeDate(day++, 1, 14), code));
    QVERIFY(h.Open(1, 2014, 1, 3));
    const TotalsPanel& totals = h.screen->View().totals;
    QVERIFY2(totals.absence.rows.size() == 6, "the month lists four report kinds");
    QTableWidget* absence = uitest::Find<QTableWidget>(h.screen, "sg_worker_monthly_divuhim_tbl");
    QCOMPARE(absence->rowCount(), 6);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 2; ++c) QCOMPARE(absence->item(r, c)->text(), Q(totals.absence.rows[size_t(r)][size_t(c)]));
    QCOMPARE(absence->item(0, 0)->text(), QString("חופש"));
    QCOMPARE(absence->item(1, 0)->text(), QString("מחלה"));
    QCOMPARE(absence->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(absence->verticalScrollBar()->isVisible());
    // The wage labels as the model has them.
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lblNameSaharLeshaYomi")->isVisible(), totals.wageLabels.visible);
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lblSaharLeshaYomi")->isVisible(), totals.wageLabels.visible);
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lblNameSaharLeshaYomi")->text(), Q(totals.wageLabels.caption));
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lblSaharLeshaYomi")->text(), Q(totals.wageLabels.value));
    // The fixed remark shows on the large screen.
    QVERIFY(uitest::Find<QLabel>(h.screen, "lblWorkerFixedRemark")->isVisible());
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lblWorkerFixedRemark")->text(), QString("עובד במשמרות"));
    uitest::Screenshot(*h.screen, "report_screen_totals");
  }

  void wageLabelsShowWhatTheModelSays() {
    QWidget parent;
    QLabel& caption = *new QLabel("old", &parent);
    QLabel& value = *new QLabel("old", &parent);
    parent.show();
    for (const WageLabels& labels : {WageLabels{true, "שכר יומי/לשעה:", "₪ 300.00/₪ 40.00"},
                                     WageLabels{false, "שכר לשעה:", "₪ 40.00"}, WageLabels{}}) {
      PaintWageLabels(caption, value, labels);
      QCOMPARE(caption.isVisible(), labels.visible);
      QCOMPARE(value.isVisible(), labels.visible);
      QCOMPARE(caption.text(), Q(labels.caption));
      QCOMPARE(value.text(), Q(labels.value));
    }
  }

  void fixedRemarkAndWageLabelsHidden() {
    ScreenHarness h;
    // No show-wage flag: the labels never show, whatever the rates.
    h.fx.Worker(1).ShowWage(false).HourlyWage(Money(40)).DailyWage(Money(300)).FixedRemark("הערה");
    h.fx.Punch(P('B', "05/01/14", "08:00")).Punch(P('E', "05/01/14", "20:00"));
    QVERIFY(h.Open(1, 2014, 1, 0));
    QVERIFY(!uitest::Find<QLabel>(h.screen, "lblNameSaharLeshaYomi")->isVisible());
    QVERIFY(!uitest::Find<QLabel>(h.screen, "lblSaharLeshaYomi")->isVisible());
    // On the smallest screen class the fixed remark stays hidden.
    QVERIFY(!uitest::Find<QLabel>(h.screen, "lblWorkerFixedRemark")->isVisible());
    QVERIFY(uitest::Find<QLabel>(h.screen, "lblWorkerFixedRemark")->text().isEmpty());
  }

  void viewOnlyWorkerHasNoReportButtonNorF6() {
    ScreenHarness h;
    QVERIFY(h.Open(1, 2014, 2));
    QVERIFY(!uitest::Find<QPushButton>(h.screen, "btnChooseReport")->isVisible());
    QVERIFY(!uitest::Find<QLabel>(h.screen, "lblF6Key")->isVisible());
    QVERIFY(uitest::Find<QPushButton>(h.screen, "btn_print_specific_worker")->isVisible());
    QVERIFY(uitest::Find<QPushButton>(h.screen, "btnExit1")->isVisible());
    QVERIFY(uitest::Find<QLabel>(h.screen, "lblLegendPhone")->isVisible());
    QCOMPARE(uitest::Find<QPushButton>(h.screen, "btn_print_specific_worker")->text(), QString("הד&פסה"));
    QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnExit1")->text(), QString("י&ציאה"));
    // The same screen opened for a worker who may update shows both.
    h.session.CurrentWorker = 1;
    h.screen->PrepareOpen(false);
    QVERIFY(uitest::Find<QPushButton>(h.screen, "btnChooseReport")->isVisible());
    QVERIFY(uitest::Find<QLabel>(h.screen, "lblF6Key")->isVisible());
    QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnChooseReport")->text(), QString("דיווח היעדרות"));
    QCOMPARE(uitest::Find<QLabel>(h.screen, "lblF6Key")->text(), QString("F6-הערה ליום"));
  }

  // ---- sizes ----

  void screenClassOfTheDisplay() {
    struct Case {
      QSize work, screen;
      int screenClass;
    };
    const std::vector<Case> cases = {
        {{800, 560}, {800, 600}, 0},    {{800, 728}, {800, 768}, 1},     {{799, 728}, {800, 768}, 0},
        {{1024, 728}, {1024, 768}, 2},  {{949, 728}, {1024, 768}, 1},    {{1280, 984}, {1280, 1024}, 3},
        {{1280, 920}, {1280, 960}, 3},  {{1280, 900}, {1280, 959}, 2},   {{1920, 1040}, {1920, 1080}, 3},
    };
    for (const Case& c : cases)
      QCOMPARE(Tform_browse_specific_worker::ScreenClassFor(c.work, c.screen), c.screenClass);
  }

  void sizesByScreenClass() {
    struct Case {
      int screenClass;
      bool narrow;
      QSize window, grid;  // growth over the designed sizes
      int columnDelta, rowHeight;
    };
    const std::vector<Case> cases = {
        {0, true, {0, 0}, {0, 0}, 0, 16},        {0, false, {141, 0}, {141, 0}, 0, 16},
        {1, false, {141, 0}, {141, 0}, 0, 16},   {2, false, {141, 160}, {141, 160}, 0, 16},
        {2, true, {110, 160}, {102, 160}, 0, 16}, {3, false, {280, 303}, {272, 304}, 9, 20},
    };
    ScreenHarness h;
    QVERIFY(h.Create());
    for (const Case& c : cases) {
      h.screen->ApplyScreenClass(c.screenClass, c.narrow);
      QCOMPARE(h.screen->size(), Tform_browse_specific_worker::DesignWindowSize() + c.window);
      QCOMPARE(h.Grid()->size(), Tform_browse_specific_worker::DesignGridSize() + c.grid);
      QCOMPARE(h.screen->ColumnDelta(), c.columnDelta);
      QCOMPARE(h.Grid()->columnWidth(0), kGridColumnWidths[0] + c.columnDelta);
      QCOMPARE(h.Grid()->verticalHeader()->defaultSectionSize(), c.rowHeight);
      // The buttons stand in their column on the right, as wide as each other.
      QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnExit1")->x(), h.screen->width() - 132);
      QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnUndo")->x(), h.screen->width() - 132);
      QCOMPARE(uitest::Find<QPushButton>(h.screen, "btn_print_specific_worker")->y(), 330);
      QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnExit1")->y(), 365);
      QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnChooseReport")->y(), 50);
      // Nothing overlaps the grid or leaves the window.
      for (QWidget* w : {static_cast<QWidget*>(uitest::Find<QComboBox>(h.screen, "cbDate")),
                         static_cast<QWidget*>(uitest::Find<QPushButton>(h.screen, "btnExit1")),
                         static_cast<QWidget*>(uitest::Find<QTableWidget>(h.screen, "sg_worker_monthly_divuhim_tbl")),
                         static_cast<QWidget*>(uitest::Find<QLabel>(h.screen, "lbl_err_time")),
                         static_cast<QWidget*>(uitest::Find<QLabel>(h.screen, "lblF6Key"))}) {
        QVERIFY2(!w->geometry().intersects(h.Grid()->geometry()), qPrintable(w->objectName()));
        QVERIFY2(h.screen->rect().contains(w->geometry()), qPrintable(w->objectName()));
      }
      QVERIFY(h.screen->rect().contains(h.Grid()->geometry()));
    }
    // The large font of the settings on the largest class.
    h.screen->ApplyScreenClass(3, false);
    QCOMPARE(h.Grid()->font().pointSize(), 11);
  }

  void wholeMonthWithoutScrollingOnLargeScreens() {
    // March 2014 starts on a Saturday: 31 days and five separators.
    for (int screenClass : {2, 3}) {
      ScreenHarness h;
      PunchFields report = P('B', "03/03/14", "88:37");
      h.fx.Punch(report).Punch(P('B', "04/03/14", "08:00"));
      QVERIFY(h.Open(3, 2014, 1, screenClass));
      QCOMPARE(h.Grid()->rowCount(), 36);
      QVERIFY(QTest::qWaitForWindowExposed(h.screen.get()));
      QCOMPARE(h.Grid()->verticalScrollBar()->maximum(), 0);
      QCOMPARE(h.Grid()->horizontalScrollBar()->maximum(), 0);
      const QRect last = h.Grid()->visualItemRect(h.Grid()->item(35, 8));
      QVERIFY(h.Grid()->viewport()->rect().contains(last));
      // No text is wider than its column (separators are meant to run on).
      const QFontMetrics fm(h.Grid()->font());
      for (int row = 1; row <= 36; ++row) {
        if (h.screen->View().grid.IsSeparatorRow(row)) continue;
        for (int c = 0; c < kGridColumns; ++c) {
          const int need = fm.horizontalAdvance(h.Cell(row, c)) + 6;
          QVERIFY2(need <= h.Grid()->columnWidth(c), qPrintable(QString("row %1 col %2: %3").arg(row).arg(c).arg(h.Cell(row, c))));
        }
      }
      uitest::Screenshot(*h.screen, QString("report_screen_class%1").arg(screenClass));
    }
  }

  void enlargedWindowGrowsTheGridAndKeepsTheColumnOnTheRight() {
    ScreenHarness h;
    QVERIFY(h.Open(3, 2014, 1, 1));
    QVERIFY(QTest::qWaitForWindowExposed(h.screen.get()));
    QVERIFY(h.screen->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(h.screen->minimumSize() != h.screen->maximumSize());
    const QSize window = h.screen->size();
    const QSize grid = h.Grid()->size();
    // On class 1 the longest month does not fit without scrolling...
    QVERIFY(h.Grid()->verticalScrollBar()->maximum() > 0);
    // ... until the window is enlarged: the grid takes all it gained.
    h.screen->resize(window + QSize(300, 260));
    QTRY_COMPARE(h.Grid()->size(), grid + QSize(300, 260));
    QCOMPARE(h.Grid()->verticalScrollBar()->maximum(), 0);
    QCOMPARE(h.Grid()->verticalHeader()->defaultSectionSize(), 16);  // rows keep their rule
    // The buttons, the totals and the month stay by the right edge, clear of the grid.
    QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnExit1")->x(), h.screen->width() - 132);
    QCOMPARE(uitest::Find<QTableWidget>(h.screen, "sg_worker_monthly_divuhim_tbl")->x(), h.screen->width() - 132);
    for (QWidget* w : {static_cast<QWidget*>(uitest::Find<QComboBox>(h.screen, "cbDate")),
                       static_cast<QWidget*>(uitest::Find<QPushButton>(h.screen, "btnExit1")),
                       static_cast<QWidget*>(uitest::Find<QTableWidget>(h.screen, "sg_worker_monthly_divuhim_tbl"))}) {
      QVERIFY2(!w->geometry().intersects(h.Grid()->geometry()), qPrintable(w->objectName()));
      QVERIFY2(h.screen->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    uitest::Screenshot(*h.screen, "report_screen_enlarged");
    // Back to the starting size: everything where it started.
    h.screen->resize(window);
    QTRY_COMPARE(h.Grid()->size(), grid);
  }

  void gridFontNotSmallerThanTheControls() {
    ScreenHarness h;
    h.fx.Set().Int32(zv::kListFont, 6);
    QVERIFY(h.Open(1, 2014, 1, 2));
    QVERIFY(QFontInfo(h.Grid()->font()).pointSize() >=
            QFontInfo(uitest::Find<QPushButton>(h.screen, "btnExit1")->font()).pointSize());
  }

  // ---- the cursor and today ----

  void cursorNeverRestsOnASeparator() {
    ScreenHarness h;
    QVERIFY(h.Open(1, 2014));
    QVERIFY(QTest::qWaitForWindowExposed(h.screen.get()));
    QTableWidget* grid = h.Grid();
    grid->setFocus();
    // Down from the 4th (a Saturday) goes over the separator to the 5th.
    grid->setCurrentCell(RowOfJanuaryDay(4) - 1, 2);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(h.screen->CurrentGridRow(), RowOfJanuaryDay(5));
    // Up from the 5th goes back over it to the 4th.
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(h.screen->CurrentGridRow(), RowOfJanuaryDay(4));
    // A click on a separator lands on the day after it (coming from above).
    const int separator = RowOfJanuaryDay(11) + 1;
    QVERIFY(h.screen->View().grid.IsSeparatorRow(separator));
    grid->scrollToItem(grid->item(separator - 1, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(separator - 1, 3)).center());
    QCOMPARE(h.screen->CurrentGridRow(), RowOfJanuaryDay(12));
    QCOMPARE(h.screen->CurrentGridColumn(), 3);
    // From below, a click on it lands on the day before it.
    const int lower = RowOfJanuaryDay(18) + 1;
    grid->setCurrentCell(RowOfJanuaryDay(20) - 1, 2);
    grid->scrollToItem(grid->item(lower - 1, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(lower - 1, 2)).center());
    QCOMPARE(h.screen->CurrentGridRow(), RowOfJanuaryDay(18));
    // Page keys and End never stop on one either.
    for (int key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}) {
      QTest::keyClick(grid, Qt::Key(key), key == Qt::Key_End || key == Qt::Key_Home ? Qt::ControlModifier : Qt::NoModifier);
      QVERIFY2(!h.screen->View().grid.IsSeparatorRow(h.screen->CurrentGridRow()), qPrintable(QString::number(key)));
    }
  }

  void todaysRowIsFramed() {
    ScreenHarness h;  // today is 15/01/14
    QVERIFY(h.Open(1, 2014));
    QVERIFY(QTest::qWaitForWindowExposed(h.screen.get()));
    const int today = RowOfJanuaryDay(15);
    for (int row = 1; row <= h.Grid()->rowCount(); ++row)
      for (int c = 0; c < kGridColumns; ++c)
        QCOMPARE(h.Item(row, c)->data(kTodayRole).toBool(), row == today);
    // Painted in its own colour, also while the cursor is elsewhere.
    h.Grid()->setCurrentCell(0, 2);
    const QImage image = h.Grid()->viewport()->grab().toImage();
    const QRect cell = h.Grid()->visualItemRect(h.Item(today, 4));
    QCOMPARE(image.pixelColor(cell.center().x(), cell.top()), kTodayFrameColour);
    QCOMPARE(image.pixelColor(cell.center().x(), cell.bottom()), kTodayFrameColour);
    const QRect other = h.Grid()->visualItemRect(h.Item(today + 1, 4));
    QVERIFY(image.pixelColor(other.center().x(), other.bottom()) != kTodayFrameColour);
    uitest::Screenshot(*h.screen, "report_screen_today");
    // Another month has no today's row.
    h.screen->findChild<QComboBox*>("cbDate");
    ChooseMonth(h.session, 12, 2013);
    h.screen->ShowWorkerMonth();
    for (int row = 1; row <= h.Grid()->rowCount(); ++row) QVERIFY(!h.Item(row, 1)->data(kTodayRole).toBool());
  }

  void reportButtonsHaveHintsAndTabReadsRightToLeft() {
    ScreenHarness h;
    QVERIFY(h.Open(1, 2014));
    for (QPushButton* b : h.screen->findChildren<QPushButton*>()) {
      QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
      QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
    }
    QCOMPARE(uitest::Find<QPushButton>(h.screen, "btnExit1")->accessibleName(), QString("יציאה"));
    QCOMPARE(uitest::Find<QComboBox>(h.screen, "cbDate")->accessibleName(), QString("חודש"));
    QVERIFY(!h.Grid()->accessibleName().isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(h.screen.get()));
    uitest::Find<QComboBox>(h.screen, "cbDate")->setFocus();
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
      visited << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // (The ignore-errors check box and the correction fields are hidden here.)
    QCOMPARE(visited,
             (QStringList{"cbDate", "btnChooseReport", "btn_print_specific_worker", "btnExit1", "sg_file_list"}));
  }

  // ---- the month combo ----

  void monthComboOffersTheMonthsAroundToday() {
    ScreenHarness h;
    QVERIFY(h.Open(12, 2013));
    QComboBox* combo = uitest::Find<QComboBox>(h.screen, "cbDate");
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(0), QString("11/2013 נובמבר"));
    QCOMPARE(combo->itemText(1), QString("12/2013 דצמבר"));
    QCOMPARE(combo->itemText(2), QString("01/2014 ינואר"));
    QCOMPARE(combo->itemText(3), QString("02/2014 פברואר"));
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(uitest::Find<QComboBox>(h.screen, "cb_month_from")->currentIndex(), 11);
    QCOMPARE(uitest::Find<QComboBox>(h.screen, "cb_month_from")->itemText(0), QString("01_ינואר"));
    QCOMPARE(uitest::Find<QSpinBox>(h.screen, "SpinEditYear")->value(), 2013);
    QCOMPARE(uitest::Find<QLineEdit>(h.screen, "me_day_from")->text(), QString("01"));
    // Filling the controls did not load the month a second time.
    QCOMPARE(h.shown, 1);
    // A month that is not among the four leaves the previous month selected.
    ScreenHarness other;
    QVERIFY(other.Open(6, 2013));
    QCOMPARE(uitest::Find<QComboBox>(other.screen, "cbDate")->currentIndex(), 1);
  }

  void choosingAMonthShowsIt() {
    ScreenHarness h;
    h.fx.Set().AutoRefresh(true);
    h.fx.Punch(P('B', "04/11/13", "07:15")).Punch(P('E', "04/11/13", "15:15"));
    QVERIFY(h.Open(1, 2014));
    h.WriteMarker("0007");
    h.WriteMarker("0099");
    h.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.screen.get()));
    h.WriteMarker("0099");
    const int before = h.shown;
    uitest::Find<QComboBox>(h.screen, "cbDate")->setFocus();
    QTest::keyClick(uitest::Find<QComboBox>(h.screen, "cbDate"), Qt::Key_Up);  // 12/2013
    QTest::keyClick(uitest::Find<QComboBox>(h.screen, "cbDate"), Qt::Key_Up);  // 11/2013
    QCOMPARE(h.shown, before + 2);
    QCOMPARE(uitest::Find<QComboBox>(h.screen, "cbDate")->currentIndex(), 0);
    QCOMPARE(h.session.ChosenMonth, 11);
    QCOMPARE(h.session.ChosenYear, 13);
    QCOMPARE(QString::fromStdString(h.session.period.start), QString("01/11/13"));
    QCOMPARE(QString::fromStdString(h.session.period.end), QString("30/11/13"));
    QCOMPARE(uitest::Find<QComboBox>(h.screen, "cb_month_from")->currentIndex(), 10);
    QCOMPARE(uitest::Find<QSpinBox>(h.screen, "SpinEditYear")->value(), 2013);
    // November 2013 starts on a Friday; the 4th is a Monday on row 5.
    QCOMPARE(h.Cell(1, 1), QString("[01/11] ו"));
    QCOMPARE(h.Cell(5, 2), QString("07:15"));
    QCOMPARE(h.Cell(5, 3), QString("15:15"));
    QCOMPARE(h.Grid()->rowCount(), 30 + 4);
    // Another month starts at its first row; the grid has the focus.
    QCOMPARE(h.screen->CurrentGridRow(), 1);
    QVERIFY(h.Grid()->hasFocus());
    // The refresh is rearmed: every marker deleted, the timer running.
    QVERIFY(!fs::exists(h.Marker("0099")));
    QVERIFY(!fs::exists(h.Marker("0007")));
    QVERIFY(uitest::Find<QTimer>(h.screen, "AutoRefreshTimer")->isActive());
  }

  // ---- the automatic refresh ----

  // A month file that is there but cannot be read is said so in the window,
  // not shown as a month without punches.
  void unreadableMonthFileIsShownAsAnError() {
    ScreenHarness h;
    const fs::path file = h.fx.MonthFile("10/01/14");
    fs::create_directories(file);
    QVERIFY(h.Open(1, 2014));
    const QString message = DialogText(std::string(kMonthErrorsCaption) + "\r\n" + file.string() + ": not a regular file");
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{message});
  }

  void loadErrorIsShownOnceAndAgainAfterAGoodLoad() {
    ScreenHarness h;
    ThrowingFiles files;
    h.session.files = &files;
    h.fx.Punch(P('B', "10/01/14", "08:00"));
    files.failing = true;
    QVERIFY(h.Open(1, 2014));
    const QString message = DialogText(std::string(kMonthErrorsCaption) + "\r\ndisk gone");
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{message});
    QVERIFY(h.screen->isEnabled());
    // The same failure on the next load (the automatic refresh) is not repeated.
    h.screen->ShowWorkerMonth({});
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk").size(), 1);
    // A good load shows the month; a new failure is told again.
    files.failing = false;
    h.screen->ShowWorkerMonth({});
    QCOMPARE(h.Cell(RowOfJanuaryDay(10), 2), QString("08:00"));
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk").size(), 1);
    files.failing = true;
    h.screen->ShowWorkerMonth({});
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), (QStringList{message, message}));
  }

  void coreFailureInASlotIsShownAndTheScreenGoesOn() {
    ScreenHarness h;
    ThrowingFiles files;
    h.session.files = &files;
    h.fx.Set().AutoRefresh(true);
    QVERIFY(h.Open(1, 2014));
    h.screen->RearmAutoRefresh();
    files.failing = true;
    // The refresh tick asks for the worker's marker: the core throws.
    QTimer* timer = uitest::Find<QTimer>(h.screen, "AutoRefreshTimer");
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{DialogText(SlotFailureText("disk gone"))});
    QVERIFY(h.screen->isVisible());
    QVERIFY(h.screen->isEnabled());
    // Once the files answer again the screen works as before.
    files.failing = false;
    h.fx.Punch(P('B', "10/01/14", "08:00"));
    h.WriteMarker("0007");
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    QCOMPARE(h.Cell(RowOfJanuaryDay(10), 2), QString("08:00"));
  }

  void refreshReloadsOnTheWorkersMarker() {
    struct Case {
      const char* what;
      std::string marker;  // "" none
      bool hidden;
      bool reloads;
    };
    const std::vector<Case> cases = {
        {"first card", "0007", false, true},
        {"second card", "0077", false, true},
        {"another worker's card", "0008", false, false},
        {"no marker", "", false, false},
        {"screen hidden", "0007", true, false},
    };
    for (const Case& c : cases) {
      ScreenHarness h;
      h.fx.Set().AutoRefresh(true);
      h.fx.Punch(P('B', "10/01/14", "08:00"));
      QVERIFY(h.Open(1, 2014));
      h.screen->RearmAutoRefresh();
      QVERIFY2(uitest::Find<QTimer>(h.screen, "AutoRefreshTimer")->isActive(), c.what);
      QCOMPARE(uitest::Find<QTimer>(h.screen, "AutoRefreshTimer")->interval(), 5000);
      // Stand on a later row: a reload of the same month keeps it.
      h.Grid()->setCurrentCell(RowOfJanuaryDay(20) - 1, 5);
      // New clock data arrive, then the main program's marker.
      h.fx.Punch(P('E', "10/01/14", "17:45"));
      if (!c.marker.empty()) h.WriteMarker(c.marker);
      if (c.hidden) h.screen->hide();
      const int before = h.shown;
      h.screen->AutoRefreshTimerTimer();
      QVERIFY2(h.shown == before + (c.reloads ? 1 : 0), c.what);
      QCOMPARE(h.Cell(RowOfJanuaryDay(10), 3), c.reloads ? QString("17:45") : QString("-"));
      if (!c.marker.empty()) QVERIFY2(fs::exists(h.Marker(c.marker)) == !c.reloads, c.what);
      QVERIFY2(uitest::Find<QTimer>(h.screen, "AutoRefreshTimer")->isActive(), c.what);
      if (c.reloads) {
        QCOMPARE(h.screen->CurrentGridRow(), RowOfJanuaryDay(20));
        QCOMPARE(h.screen->CurrentGridColumn(), 5);
      }
    }
  }

  void refreshOffNeverReloadsAndActivationDeletesAllMarkers() {
    ScreenHarness h;
    h.fx.Set().AutoRefresh(false);
    QVERIFY(h.Open(1, 2014));
    h.WriteMarker("0007");
    h.WriteMarker("0099");
    h.WriteMarker("12345");
    h.fx.WriteFile("keep.upd", "");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(h.screen.get(), &activate);
    QVERIFY(!fs::exists(h.Marker("0007")));
    QVERIFY(!fs::exists(h.Marker("0099")));
    QVERIFY(!fs::exists(h.Marker("12345")));
    QVERIFY(fs::exists(h.fx.Dir() / "keep.upd"));
    QVERIFY(!uitest::Find<QTimer>(h.screen, "AutoRefreshTimer")->isActive());

    // The same with the setting on: deleted, and the timer runs.
    ScreenHarness on;
    on.fx.Set().AutoRefresh(true);
    QVERIFY(on.Open(1, 2014));
    on.WriteMarker("0008");
    QApplication::sendEvent(on.screen.get(), &activate);
    QVERIFY(!fs::exists(on.Marker("0008")));
    QVERIFY(uitest::Find<QTimer>(on.screen, "AutoRefreshTimer")->isActive());
  }

  void nothingStartsASecondLoadWhileTheMonthLoads() {
    ScreenHarness h;
    h.fx.Set().AutoRefresh(true);
    // Enough records that the loader lets the interface work in between.
    for (int day = 1; day <= 31; ++day)
      for (const char* t : {"07:00", "09:00", "11:00", "13:00"}) h.fx.Punch(P('B', MakeDate(day, 1, 14), t));
    QVERIFY(h.Open(1, 2014));
    h.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.screen.get()));
    h.WriteMarker("0007");

    int pumps = 0;
    bool disabledThroughout = true, guarded = true;
    h.session.pump = [&] {
      ++pumps;
      disabledThroughout = disabledThroughout && !h.screen->isEnabled() && h.screen->ViewBusy();
      guarded = guarded && h.screen->EventGuard();
      // A tick, a month key and a change of the hidden month control arrive now.
      h.screen->AutoRefreshTimerTimer();
      QTest::keyClick(uitest::Find<QComboBox>(h.screen, "cbDate"), Qt::Key_Up);
      h.screen->cbDateChange();
      h.screen->cb_month_fromChange();
      uitest::Find<QComboBox>(h.screen, "cb_month_from")->setCurrentIndex(5);
      QCoreApplication::processEvents();
    };
    const int before = h.shown;
    h.screen->ShowWorkerMonth();
    h.session.pump = nullptr;
    QVERIFY(pumps > 0);
    QVERIFY(disabledThroughout);
    QVERIFY(guarded);
    QCOMPARE(h.shown, before + 1);
    QCOMPARE(h.session.ChosenMonth, 1);
    QCOMPARE(QString::fromStdString(h.session.period.start), QString("01/01/14"));
    QVERIFY(h.screen->isEnabled());
    QVERIFY(!h.screen->ViewBusy());
    QVERIFY(!h.screen->EventGuard());
    // The marker waits for the next tick.
    QVERIFY(fs::exists(h.Marker("0007")));
  }

  // ---- inactivity and leaving ----

  void mouseMovesAndKeysRestartTheIdleTimer() {
    ScreenHarness h;
    QVERIFY(h.Open(1, 2014));
    QVERIFY(QTest::qWaitForWindowExposed(h.screen.get()));
    int before = h.idleRestarts;
    QTest::mouseMove(h.Grid()->viewport(), QPoint(30, 30));
    QVERIFY(h.idleRestarts > before);
    before = h.idleRestarts;
    QTest::mouseMove(h.screen.get(), QPoint(h.screen->width() - 20, h.screen->height() - 10));
    QVERIFY(h.idleRestarts > before);
    before = h.idleRestarts;
    QTest::keyClick(h.Grid(), Qt::Key_Down);
    QVERIFY(h.idleRestarts > before);
  }

  void exitButtonHidesTheScreenAndStopsTheRefresh() {
    ScreenHarness h;
    h.fx.Set().AutoRefresh(true);
    QVERIFY(h.Open(1, 2014));
    h.screen->RearmAutoRefresh();
    QVERIFY(uitest::Find<QTimer>(h.screen, "AutoRefreshTimer")->isActive());
    QTest::mouseClick(uitest::Find<QPushButton>(h.screen, "btnExit1"), Qt::LeftButton);
    QVERIFY(!h.screen->isVisible());
    QVERIFY(!uitest::Find<QTimer>(h.screen, "AutoRefreshTimer")->isActive());
    QCOMPARE(h.screen->ScreenResult(), 1);

    // Closing the window stops the timer and resets the font deltas.
    ScreenHarness large;
    large.fx.Set().AutoRefresh(true);
    QVERIFY(large.Open(1, 2014, 1, 3));
    large.screen->RearmAutoRefresh();
    QCOMPARE(large.screen->ColumnDelta(), 9);
    QVERIFY(large.screen->close());
    QVERIFY(!uitest::Find<QTimer>(large.screen, "AutoRefreshTimer")->isActive());
    QCOMPARE(large.screen->ColumnDelta(), 0);
    QCOMPARE(large.screen->RowDelta(), 0);
  }

  void workerOutsideTheTableChangesNothing() {
    ScreenHarness h;
    h.fx.Punch(P('B', "05/01/14", "08:00"));
    QVERIFY(h.Open(1, 2014));
    const QString before = h.Cell(RowOfJanuaryDay(5), 2);
    const int shown = h.shown;
    for (int worker : {0, 201}) {
      h.session.CurrentWorker = worker;
      h.session.period = Period{"01/02/14", "28/02/14"};
      h.screen->ShowWorkerMonth();
      QCOMPARE(h.shown, shown);
      QCOMPARE(h.Cell(RowOfJanuaryDay(5), 2), before);
      QVERIFY(h.screen->isEnabled());
    }
  }

  // ---- opening through the program ----

  void openMonthViewStandsOnTodayWithTheGridFocused() {
    QTemporaryDir exeDir, work;
    test::FixtureBuilder fx;
    fx.Worker(1).Name("דוד כהן").Card1("7").Active().Password("1").UpdateRights(1).FixedRemark("קבוע");
    fx.Punch(P('B', "15/01/14", "08:00"));
    uitest::FakePlatform platform;
    FixedClock clock{{2014, 1, 15}};
    ProgramOptions o;
    o.executableDir = exeDir.path().toStdString();
    o.workingDir = work.path().toStdString();
    o.lockPath = work.filePath("dadezu.lock");
    o.platform = &platform;
    o.clock = &clock;
    o.terminate = [](int) {};
    Program program(o);
    QVERIFY(fx.Load(program.session().settings).ok);
    program.CreateWindows();
    program.session().CurrentWorker = 1;
    Tform_browse_specific_worker* screen = program.reportScreen();
    // Looked at while OpenMonthView waits, then left.
    bool waited = false;
    int row = 0, column = 0;
    QString dayText;
    Tform_browse_specific_worker::GridPosition saved;
    QWidget* focus = nullptr;
    QMetaObject::invokeMethod(
        screen,
        [&] {
          waited = screen->isVisible();
          row = screen->CurrentGridRow();
          column = screen->CurrentGridColumn();
          dayText = uitest::Find<QTableWidget>(screen, "sg_file_list")->item(row - 1, 1)->text();
          saved = screen->SavedGridPosition();
          focus = screen->focusWidget();
          QTest::mouseClick(uitest::Find<QPushButton>(screen, "btnExit1"), Qt::LeftButton);
        },
        Qt::QueuedConnection);
    program.OpenMonthView(1, 2014);  // returns once the screen is left
    QVERIFY(waited);
    // 15/01/14 is on row 17 (two separators above it), column 2.
    QCOMPARE(row, 17);
    QCOMPARE(column, 2);
    QCOMPARE(dayText, QString("[15/01] ד"));
    QCOMPARE(saved.row, 17);
    QCOMPARE(saved.col, 2);
    QCOMPARE(focus, static_cast<QWidget*>(uitest::Find<QTableWidget>(screen, "sg_file_list")));
    QVERIFY(!screen->isVisible());
    QVERIFY(!program.session().ExitRequested);
  }
};
DZ_UI_TEST(ReportScreenTest);

}  // namespace dz

#include "test_report_screen.moc"
