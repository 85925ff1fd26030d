// The print preview `frmPreviewTMS`: the printed monthly report as a picture
// in a scroll box, a toolbar to print it (the platform's printer dialog),
// save it as a PDF or leave, and a check box for the totals footer. The
// picture, the printout and the PDF are painted from the one print model
// (report/print_report.h) by the print painter.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "report/print_report.h"

namespace dz {

class Tform_browse_specific_worker;
struct Session;

// Scrolling of the picture, in lines of kPreviewLine pixels.
constexpr int kPreviewLine = 8;
constexpr int kPreviewPageLines = 20;   // Page Up, Page Down
constexpr int kPreviewEndLines = 250;   // Home, End
constexpr int kPreviewArrowLines = 5;   // Up, Down
// The picture as designed.
constexpr int kPreviewPictureWidth = 912, kPreviewPictureHeight = 740;

class TfrmPreviewTMS : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPreviewTMS(QWidget* parent = nullptr);

  // Gives the preview its report: `build` makes it, with or without the
  // totals footer (the check box asks again when it changes).
  void SetReport(std::function<PrintReport(bool withTotals)> build);
  const PrintReport& Report() const { return report_; }
  // Draws the report into a new picture of the picture's width.
  void RenderPreview();
  // Window and picture by the screen class of the report screen (0..3; a
  // narrow screen is narrower than 1024 pixels), placed on the screen or
  // over `mainWindow`.
  void ApplyScreenClass(int screenClass, bool narrow, const QRect& mainWindow);
  int PictureWidth() const { return pictureWidth_; }
  bool Printing() const { return printing_; }

  QToolBar* toolbar;
  QToolButton* AdvToolBarButton2;  // "הדפסה"
  QToolButton* AdvToolBarBtnPdf;   // "PDF"
  QToolButton* AdvToolBarBtnExit;  // "יציאה"
  QCheckBox* cbWithTotals;
  QScrollArea* AdvScrollBox1;
  QLabel* ImageTMSPreview;

 public slots:
  void btnPrintClick();
  void btnPdfClick();
  void btnCloseClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Page Up/Down, Home/End, Up/Down: scrolls and answers true.
  bool FormKeyDown(int key);
  // The wheel over the scroll box: vertically, horizontally with Shift.
  bool FormMouseWheel(QWheelEvent* event);
  void ScrollLines(int lines);

  std::function<PrintReport(bool)> build_;
  PrintReport report_;
  int pictureWidth_ = kPreviewPictureWidth;
  bool printing_ = false;
};

// The print button of the report screen: brings the month up to date, builds
// the printed report of month `month` of two-digit year `year2` and shows it
// in the preview; "תקלת הדפסה/דוח" when that fails; the month is shown again
// afterwards in every case.
void PrintMonthReport(Tform_browse_specific_worker& screen, Session& session, int month, int year2);

}  // namespace dz
