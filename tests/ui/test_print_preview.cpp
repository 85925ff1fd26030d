// The print button of the report screen and the print preview: the preview
// of the month, its keys and wheel, printing through the printer dialog
// (cancelled, done, failed), the PDF button with the totals footer, and the
// automatic refresh stopped while the preview is open.
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <memory>

#include "report/print_report.h"
#include "report/ui/month_window.h"
#include "report/ui/pdf_writer.h"
#include "report/ui/preview_window.h"
#include "report/ui/print_painter.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"
#include "ui_test.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

namespace fs = std::filesystem;
using test::PunchFields;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Every punch built here carries card "0007", so the tests only choose its kind, its date and its
// time.
PunchFields P(char kind, std::string date, std::string time) {
  return test::PunchOf(kind, "0007", std::move(date), std::move(time));
}

// A worker with a January 2014 of punches, the screen open on it.
struct PrintHarness {
  test::FixtureBuilder fx;
  // A second fixture used only for its folder: the printed and saved PDFs go there, apart from the
  // data directory that fx loads.
  test::FixtureBuilder out;  // where printed files go
  Session session;
  // Today is fixed inside January 2014, the month that Open shows.
  FixedClock clock{{2014, 1, 15}};
  std::unique_ptr<Tform_browse_specific_worker> screen;
  // Counts monthShown signals. The tests compare counts taken before and after an action to tell
  // how many times the month was loaded.
  int shown = 0;

  // Worker 1 has full rights and automatic refresh is on. The 5th has a complete pair. The 6th has
  // an entry only, and that error makes the report's row 1 the errors warning.
  PrintHarness() {
    fx.Worker(1).Name("דוד כהן").Card1("7").Active().Password("1").UpdateRights(1);
    fx.Set().AutoRefresh(true);
    fx.Punch(P('B', "05/01/14", "08:00")).Punch(P('E', "05/01/14", "16:00"));
    fx.Punch(P('B', "06/01/14", "07:30"));  // no exit: the warning row
  }
  // The steps go in order. The clock is set and the settings are loaded before the screen is built
  // on the session. Worker and month are chosen before PrepareOpen and ShowWorkerMonth.
  // RearmAutoRefresh comes last, so the timer is already running when a test starts. Returns false
  // only if the fixture fails to load.
  bool Open() {
    session.clock = &clock;
    if (!fx.Load(session.settings).ok) return false;
    screen = std::make_unique<Tform_browse_specific_worker>(session);
    // Connected before the first ShowWorkerMonth, so the opening load is counted as well.
    QObject::connect(screen.get(), &Tform_browse_specific_worker::monthShown, [this] { ++shown; });
    session.CurrentWorker = 1;
    ChooseMonth(session, 1, 2014);
    screen->PrepareOpen(false);
    screen->show();
    screen->ShowWorkerMonth({.firstOpen = true});
    screen->RearmAutoRefresh();
    return true;
  }
  // The tests read what their "frmPreviewTMS" hook recorded right after this click. So the click
  // returns only once the preview has been handled.
  void ClickPrint() { QTest::mouseClick(uitest::Find<QPushButton>(screen, "btn_print_specific_worker"), Qt::LeftButton); }
};

// The preview scrolls its picture inside the scroll area named "AdvScrollBox1".
QScrollBar* Vertical(QDialog& d) { return uitest::Find<QScrollArea>(d, "AdvScrollBox1")->verticalScrollBar(); }

// Sends a wheel event straight to target at its centre, with only an angle delta. One notch is 120
// in Qt's units, and a negative delta scrolls down.
void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

}  // namespace

class PrintPreviewTest : public QObject {
  Q_OBJECT
 private slots:
  // Pending hooks and recorded message texts are cleared before each test, so TextsOf counts only
  // what that test produced.
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  void printButtonShowsThePreviewAndRecomputesAround() {
    PrintHarness h;
    QVERIFY(h.Open());
    // The timer runs before the click: Open rearmed it.
    QTimer* timer = uitest::Find<QTimer>(h.screen, "AutoRefreshTimer");
    QVERIFY(timer->isActive());
    const int shownBefore = h.shown;
    bool seen = false;
    // The hook runs while the preview is open and modal, so everything checked inside it describes
    // the open preview.
    ModalHooks::SetNext("frmPreviewTMS", [&](QDialog& d) {
      seen = true;
      QCOMPARE(d.windowTitle(), Q(kPreviewCaption));
      QCOMPARE(uitest::Find<QToolButton>(d, "AdvToolBarButton2")->text(), QString("הדפסה"));
      QCOMPARE(uitest::Find<QToolButton>(d, "AdvToolBarBtnExit")->text(), QString("יציאה"));
      QCOMPARE(uitest::Find<QToolButton>(d, "AdvToolBarBtnPdf")->text(), QString("PDF"));
      QVERIFY(!uitest::Find<QCheckBox>(d, "cbWithTotals")->isChecked());
      // The refresh rests while the preview is open; the month was shown once more before it.
      QVERIFY(!timer->isActive());
      QCOMPARE(h.shown, shownBefore + 1);
      // The cast holds because the window hooked under "frmPreviewTMS" is the preview. Report() is
      // the model its picture is drawn from.
      auto& preview = static_cast<TfrmPreviewTMS&>(d);
      const PrintReport& report = preview.Report();
      QCOMPARE(Q(report.Text(1, 0)), Q(kPrintErrorsWarning));
      QCOMPARE(Q(report.Text(2, 5)), QString("דוח שעות חודשי 01/14"));
      // The report holds kPrintHeadingRows heading rows and then one row for each row of the
      // screen's grid model.
      QCOMPARE(report.RowCount(), kPrintHeadingRows + h.screen->View().grid.RowCount());
      const QLabel* picture = uitest::Find<QLabel>(d, "ImageTMSPreview");
      QVERIFY(!picture->pixmap().isNull());
      QCOMPARE(picture->pixmap().width(), preview.PictureWidth());
      // A portrait page is taller than it is wide.
      QVERIFY(picture->pixmap().height() > picture->pixmap().width());  // an A4 page
      uitest::Screenshot(d, "print_preview");
      // Exit hides the dialog, which ends the modal run and lets ClickPrint return.
      QTest::mouseClick(uitest::Find<QToolButton>(d, "AdvToolBarBtnExit"), Qt::LeftButton);
      QVERIFY(!d.isVisible());
    });
    h.ClickPrint();
    QVERIFY(seen);
    // The month is loaded once more after the preview closes, and the timer runs again.
    QCOMPARE(h.shown, shownBefore + 2);  // and once after it
    QVERIFY(timer->isActive());
  }

  void keysAndWheelScrollThePicture() {
    PrintHarness h;
    QVERIFY(h.Open());
    ModalHooks::SetNext("frmPreviewTMS", [&](QDialog& d) {
      // Resizing to 600 by 500 makes the window smaller than the picture. processEvents lets the
      // scroll ranges update before maximum() is read.
      d.resize(600, 500);  // narrower than the picture: both bars
      QApplication::processEvents();
      QScrollBar* bar = Vertical(d);
      // With more than two pages of range, the two PageDown steps are not clamped by the maximum.
      QVERIFY(bar->maximum() > 2 * kPreviewPageLines * kPreviewLine);
      const int max = bar->maximum();
      struct Step {
        int key;
        int expected;
      };
      // Each step below is the value expected after the key, starting from 0. End moves
      // kPreviewEndLines lines on from the current value (page) and stops at max. It does not jump
      // to the bottom. Up at 0 stays at 0.
      const int page = kPreviewPageLines * kPreviewLine, arrow = kPreviewArrowLines * kPreviewLine;
      const Step steps[] = {
          {Qt::Key_PageDown, page},
          {Qt::Key_PageDown, 2 * page},
          {Qt::Key_Down, 2 * page + arrow},
          {Qt::Key_Up, 2 * page},
          {Qt::Key_PageUp, page},
          {Qt::Key_End, std::min(max, page + kPreviewEndLines * kPreviewLine)},
          {Qt::Key_Home, 0},
          {Qt::Key_Up, 0},
      };
      // The keys reach the window whichever control has the focus.
      for (QWidget* target : {static_cast<QWidget*>(&d), static_cast<QWidget*>(uitest::Find<QCheckBox>(d, "cbWithTotals"))}) {
        // Reset for each target. The second target is the check box, so the keys must still scroll
        // while a child control has the focus.
        bar->setValue(0);
        for (const Step& s : steps) {
          QTest::keyClick(target, Qt::Key(s.key));
          QCOMPARE(bar->value(), s.expected);
        }
      }
      // The wheel: lines of the system's count per notch; Shift turns it sideways.
      QWidget* viewport = uitest::Find<QScrollArea>(d, "AdvScrollBox1")->viewport();
      // One notch moves by the system's wheel line count times kPreviewLine. For example, 3 lines
      // make 3 × kPreviewLine.
      const int notch = QApplication::wheelScrollLines() * kPreviewLine;
      bar->setValue(0);
      Wheel(viewport, -120, Qt::NoModifier);
      QCOMPARE(bar->value(), notch);
      Wheel(viewport, 120, Qt::NoModifier);
      QCOMPARE(bar->value(), 0);
      QScrollBar* across = uitest::Find<QScrollArea>(d, "AdvScrollBox1")->horizontalScrollBar();
      // The horizontal range must exceed one notch, or the sideways step would be clamped.
      QVERIFY(across->maximum() > notch);
      across->setValue(0);
      Wheel(viewport, -120, Qt::ShiftModifier);
      QCOMPARE(across->value(), notch);
      // With Shift the whole notch goes sideways, and the vertical bar stays where it was.
      QCOMPARE(bar->value(), 0);
    });
    h.ClickPrint();
  }

  void cancelledPrinterDialogPrintsNothing() {
    PrintHarness h;
    QVERIFY(h.Open());
    ModalHooks::SetNext("frmPreviewTMS", [&](QDialog& d) {
      // Registered inside the preview hook, this handles the printer dialog that the print button
      // opens. reject() is a Cancel.
      ModalHooks::SetNext("PrinterSetupDialog1", [](QDialog& dialog) { dialog.reject(); });
      QTest::mouseClick(uitest::Find<QToolButton>(d, "AdvToolBarButton2"), Qt::LeftButton);
      // After a cancel the preview stays open, and neither a timed message nor a failure message
      // appears.
      QVERIFY(d.isVisible());
      QVERIFY(ModalHooks::TextsOf("FormMessage").isEmpty());
      QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
    });
    h.ClickPrint();
  }

  // The printer prints into a file here; its result is the month's page.
  void printingPaintsThePageAndShowsTheTimedMessage() {
    PrintHarness h;
    QVERIFY(h.Open());
    const fs::path printed = h.out.Dir() / "printed.pdf";
    // The "missing" subfolder is never created, so printing into it must fail.
    const fs::path nowhere = h.out.Dir() / "missing" / "printed.pdf";
    ModalHooks::SetNext("frmPreviewTMS", [&](QDialog& d) {
      auto* print = uitest::Find<QToolButton>(d, "AdvToolBarButton2");
      // Builds a hook that aims the dialog's printer at a PDF file and accepts, as a user pressing
      // Print. The cast assumes "PrinterSetupDialog1" is a QPrintDialog.
      auto printTo = [](const fs::path& file) {
        return [file](QDialog& dialog) {
          QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
          printer->setOutputFormat(QPrinter::PdfFormat);
          printer->setOutputFileName(QString::fromStdString(file.string()));
          dialog.done(QDialog::Accepted);
        };
      };
      ModalHooks::SetNext("PrinterSetupDialog1", printTo(printed));
      QTest::mouseClick(print, Qt::LeftButton);
      QVERIFY(fs::exists(printed));
      // "%PDF-" opens every PDF file, so the output is a real PDF and not just an empty file.
      QCOMPARE(QString::fromStdString(test::ReadWholeFile(printed).substr(0, 5)), QString("%PDF-"));
      QCOMPARE(ModalHooks::TextsOf("FormMessage"), QStringList{Q(kPrintingMessage)});
      QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
      // Printing() is false again once the print call returns.
      QVERIFY(!static_cast<TfrmPreviewTMS&>(d).Printing());
      QVERIFY(d.isVisible());

      // A printer that cannot be written to: the failure message, no timed message.
      ModalHooks::SetNext("PrinterSetupDialog1", printTo(nowhere));
      QTest::mouseClick(print, Qt::LeftButton);
      QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{Q(kPrintFailureText)});
      // Texts accumulate during a test. The count stays at the one from the first print, so a
      // failed print adds no timed message.
      QCOMPARE(ModalHooks::TextsOf("FormMessage").size(), 1);
      QVERIFY(!static_cast<TfrmPreviewTMS&>(d).Printing());
    });
    h.ClickPrint();
    // Checked after the preview closed: nothing created the missing folder or the file in it.
    QVERIFY(!fs::exists(nowhere));
  }

  void pdfButtonSavesThePageWithTheTotalsWhenChecked() {
    PrintHarness h;
    QVERIFY(h.Open());
    const fs::path saved = h.out.Dir() / "saved.pdf";
    ModalHooks::SetNext("frmPreviewTMS", [&](QDialog& d) {
      auto& preview = static_cast<TfrmPreviewTMS&>(d);
      const int heightBefore = uitest::Find<QLabel>(d, "ImageTMSPreview")->pixmap().height();
      // footerStart is -1 while the totals box is unchecked, which means no footer.
      QCOMPARE(preview.Report().footerStart, -1);
      // Checking the box rebuilds the report with a footer. The signature line is then the
      // second-to-last row, and the picture does not get shorter.
      QTest::mouseClick(uitest::Find<QCheckBox>(d, "cbWithTotals"), Qt::LeftButton);
      QVERIFY(preview.Report().footerStart > 0);
      QCOMPARE(Q(preview.Report().Text(preview.Report().RowCount() - 2, 0)), Q(kPrintWorkerSignature));
      QVERIFY(uitest::Find<QLabel>(d, "ImageTMSPreview")->pixmap().height() >= heightBefore);

      ModalHooks::SetNext("SavePdfDialog", [&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        // The save dialog suggests a file name made of the worker's name, the month and the year.
        // The hook then points it at the test folder.
        QCOMPARE(QFileInfo(files.selectedFiles().value(0)).fileName(), QString("דוד כהן-01-2014.pdf"));
        files.selectFile(QString::fromStdString(saved.string()));
        dialog.accept();  // QFileDialog::accept, as the Save button
      });
      QTest::mouseClick(uitest::Find<QToolButton>(d, "AdvToolBarBtnPdf"), Qt::LeftButton);
      // Saving leaves the preview open.
      QVERIFY(d.isVisible());
    });
    h.ClickPrint();
    QVERIFY(fs::exists(saved));
    QCOMPARE(QString::fromStdString(test::ReadWholeFile(saved).substr(0, 5)), QString("%PDF-"));
    QVERIFY(ModalHooks::TextsOf("FormMessageOk").isEmpty());
  }

  // The picture's width by the screen class of the report screen.
  void pictureWidthByScreenClass() {
    struct Case {
      int screenClass;
      bool narrow;
      int width;
    };
    // Each case pairs a class and a narrow flag with the picture width expected. In these cases
    // class 2 gives one width whatever the flag.
    const Case cases[] = {{0, true, 750}, {0, false, 912}, {1, true, 770}, {1, false, 912}, {2, true, 962}, {2, false, 962}};
    for (const Case& c : cases) {
      TfrmPreviewTMS preview;
      // The empty QRect is passed with every case. The pixmap is rebuilt to the new width at once.
      preview.ApplyScreenClass(c.screenClass, c.narrow, QRect());
      QCOMPARE(preview.PictureWidth(), c.width);
      QCOMPARE(uitest::Find<QLabel>(preview, "ImageTMSPreview")->pixmap().width(), c.width);
    }
    // The largest class: as wide as the window allows, less the scroll bar's room.
    TfrmPreviewTMS large;
    large.ApplyScreenClass(3, false, QRect());
    // Class 3 takes the window's width less 30.
    QCOMPARE(large.PictureWidth(), large.width() - 30);
  }

  // The longest name the settings hold, characters no font has, bytes that
  // are no UTF-8, a month of 36 grid rows: one A4 page, written whole.
  void oddTextsAndTheLongestMonthPrint() {
    // Built by hand, with no screen, to push the layout and the PDF writer to their limits.
    PrintReport report;
    report.gridRows = 36;
    report.rows.assign(size_t(kPrintHeadingRows + report.gridRows), GridRow{});
    report.merges = {{1, 3, 12, 1}, {0, 5, 15, 1}};
    // A 30-character name, with card and number fields at their integer extremes.
    report.rows[3][1] = "שם עובד : " + std::string(30, 'W') + "  קוד עובד:65535 ת.ז:2147483647   מס. עובד בתוכנת שכר:-2147483648";
    for (int r = kPrintHeadingRows; r < report.RowCount(); ++r) {
      report.rows[size_t(r)].fill(" 23:59");
      report.rows[size_t(r)][0] = "\xF0\x9F\x98\x80\xE2\x82\xAA\xFF\xFE abc";  // an emoji, the shekel sign, two stray bytes
    }
    // 2000 wide with the 297:210 ratio of A4. All 36 grid rows and the headings must fit on one
    // page.
    const PrintLayout layout = LayOutPrintReport(report, QSizeF(2000, 2000 * 297.0 / 210.0));
    QCOMPARE(int(layout.pages.size()), 1);
    test::FixtureBuilder out;
    const fs::path file = out.Dir() / "odd.pdf";
    // On failure the writer's error text is shown as the check's message.
    const PdfOutcome outcome = WritePrintReportsPdf({report}, file);
    QVERIFY2(outcome.ok, outcome.error.c_str());
    QCOMPARE(QString::fromStdString(test::ReadWholeFile(file).substr(0, 5)), QString("%PDF-"));
    // The preview picture at width 600 must render despite bytes that are not valid UTF-8 and
    // glyphs missing from the font.
    const QImage picture = PreviewPicture(report, 600);
    QVERIFY(!picture.isNull());
  }
};

DZ_UI_TEST(PrintPreviewTest);

}  // namespace dz

#include "test_print_preview.moc"
