/*
 * Shows one PrintReport as a picture in a scroll area, with toolbar buttons to print it, to save
 * it as a PDF and to leave, and a checkbox that rebuilds the report. SetReport stores a builder
 * callback. The cbWithTotals checkbox reruns the builder, and RenderPreview repaints the picture
 * at pictureWidth_, which ApplyScreenClass sets together with the window's size and position. An
 * event filter sees keys and the viewport's wheel before the controls do and turns them into
 * scrolling. PrintMonthReport opens the dialog modally from the month screen and refreshes that
 * screen before and after.
 */
#include "report/ui/preview_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "report/ui/month_window.h"
#include "report/ui/pdf_writer.h"
#include "report/ui/print_painter.h"
#include "session/session.h"
#include "widgets/message_dialogs.h"
#include "widgets/modal_hooks.h"

namespace dz {

namespace {

// The text is converted by its explicit length, so the view need not be NUL-terminated.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The window as designed around the picture.
constexpr int kDesignWidth = 940, kDesignHeight = 800;

// Each toolbar control takes no focus, so keyboard focus stays off the buttons.
QToolButton* MakeToolButton(QToolBar* bar, const char* name, const QString& text) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setFocusPolicy(Qt::NoFocus);
  bar->addWidget(button);
  return button;
}

}  // namespace

TfrmPreviewTMS::TfrmPreviewTMS(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPreviewTMS");
  setWindowTitle(Q(kPreviewCaption));
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);

  toolbar = new QToolBar(this);
  toolbar->setObjectName("AdvToolBar1");
  toolbar->setFocusPolicy(Qt::NoFocus);
  AdvToolBarButton2 = MakeToolButton(toolbar, "AdvToolBarButton2", "הדפסה");
  AdvToolBarBtnPdf = MakeToolButton(toolbar, "AdvToolBarBtnPdf", "PDF");
  cbWithTotals = new QCheckBox("סיכומים וחתימות", toolbar);
  cbWithTotals->setObjectName("cbWithTotals");
  cbWithTotals->setFocusPolicy(Qt::NoFocus);
  toolbar->addWidget(cbWithTotals);
  AdvToolBarBtnExit = MakeToolButton(toolbar, "AdvToolBarBtnExit", "יציאה");

  AdvScrollBox1 = new QScrollArea(this);
  AdvScrollBox1->setObjectName("AdvScrollBox1");
  AdvScrollBox1->setFocusPolicy(Qt::NoFocus);
  AdvScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // One scroll step is kPreviewLine pixels; all key and wheel scrolling is counted in these steps.
  AdvScrollBox1->verticalScrollBar()->setSingleStep(kPreviewLine);
  AdvScrollBox1->horizontalScrollBar()->setSingleStep(kPreviewLine);
  // The label is created without a parent; setWidget reparents it to the scroll area, which then
  // owns it.
  ImageTMSPreview = new QLabel;
  ImageTMSPreview->setObjectName("ImageTMSPreview");
  ImageTMSPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AdvScrollBox1->setWidget(ImageTMSPreview);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(toolbar);
  layout->addWidget(AdvScrollBox1, 1);
  resize(kDesignWidth, kDesignHeight);

  connect(AdvToolBarButton2, &QToolButton::clicked, this, &TfrmPreviewTMS::btnPrintClick);
  connect(AdvToolBarBtnPdf, &QToolButton::clicked, this, &TfrmPreviewTMS::btnPdfClick);
  connect(AdvToolBarBtnExit, &QToolButton::clicked, this, &TfrmPreviewTMS::btnCloseClick);
  // The report is rebuilt through the stored builder, when there is one, before repainting, so
  // print and PDF both use the checkbox's current state.
  connect(cbWithTotals, &QCheckBox::toggled, this, [this](bool on) {
    if (build_) report_ = build_(on);
    RenderPreview();
  });

  // Key preview: the window sees the keys before any of its controls.
  installEventFilter(this);
  // Only children that exist at this point get the filter. The viewport is added separately
  // because wheel events are delivered to it.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  AdvScrollBox1->viewport()->installEventFilter(this);
}

// The builder is called at once with the checkbox's state; a null builder leaves an empty
// PrintReport.
void TfrmPreviewTMS::SetReport(std::function<PrintReport(bool withTotals)> build) {
  build_ = std::move(build);
  report_ = build_ ? build_(cbWithTotals->isChecked()) : PrintReport{};
}

void TfrmPreviewTMS::RenderPreview() {
  // adjustSize makes the label the size of the pixmap, which gives the scroll area the extent it
  // scrolls over.
  ImageTMSPreview->setPixmap(QPixmap::fromImage(PreviewPicture(report_, pictureWidth_)));
  ImageTMSPreview->adjustSize();
}

// Example: class 2, not narrow, gives a width of 940 + 171 = 1111, a height of 800 + 330 = 1130
// and a picture 50 wider. Both sizes are clipped to the work area, and the window is centred
// horizontally, placed 0..3 pixels below the top and maximized. Class 3 gives 1320 x 910 before
// clipping, with a picture 30 narrower than the final width. Narrow classes 0 and 1 keep a width
// of 940 with a 750- or 770-pixel picture.
void TfrmPreviewTMS::ApplyScreenClass(int screenClass, bool narrow, const QRect& mainWindow) {
  // Used when there is no primary screen.
  QRect work(0, 0, 1024, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) work = screen->availableGeometry();
  int width = kDesignWidth, height = kDesignHeight;
  pictureWidth_ = kPreviewPictureWidth;
  // Only the size choice is clamped; the later tests on screenClass (>= 3, == 2, != 0) use the
  // value as passed.
  switch (std::clamp(screenClass, 0, 3)) {
    case 0:
    case 1:
      if (!narrow) width += 175;
      if (narrow) pictureWidth_ = screenClass == 0 ? 750 : 770;
      break;
    case 2:
      width += narrow ? 135 : 171;
      pictureWidth_ += 50;
      height += 330;
      break;
    default:
      width += 380;
      height = 910;
      break;
  }
  width = std::min(width, work.width());
  height = std::min(height, work.height());
  if (screenClass >= 3) pictureWidth_ = width - 30;
  resize(width, height);
  QPoint at = work.topLeft();
  if (screenClass == 2) {
    at = QPoint(work.left() + std::max(0, (work.width() - width) / 2),
                work.top() + std::clamp((work.height() - height) / 2, 0, 3));
  } else if (screenClass != 0 && mainWindow.isValid()) {
    at = mainWindow.center() - QPoint(width / 2, height / 2);
  }
  move(at);
  if (screenClass == 2) setWindowState(windowState() | Qt::WindowMaximized);
  RenderPreview();
}

// ---- toolbar ----

void TfrmPreviewTMS::btnPrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  // The same A4 portrait layout and margins as the PDF writer uses.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(kPrintMarginMillimetres, kPrintMarginMillimetres,
                                              kPrintMarginMillimetres, kPrintMarginMillimetres),
                                    QPageLayout::Millimeter));
  printer.setDocName(Q(kPrintJobTitle));
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("PrinterSetupDialog1");
  // A cancelled dialog prints nothing and leaves the preview open.
  if (ModalHooks::Exec(dialog) != QDialog::Accepted) return;
  // printing_ is true only while the report is being painted to the printer.
  printing_ = true;
  bool printed = false;
  try {
    printed = PaintPrintReports(printer, {report_}, /*printing=*/true);
  } catch (const std::exception&) {
    printed = false;
  }
  if (printed) QtDialogs().ShowTimed(std::string(kPrintingMessage), "", kPrintingMessageMilliseconds);
  printing_ = false;
  // A printer that cannot be reached is said so, not passed over.
  if (!printed) QtDialogs().ShowOk(std::string(kPrintFailureText));
}

void TfrmPreviewTMS::btnPdfClick() {
  QFileDialog dialog(this, "PDF", QString(), "PDF (*.pdf)");
  dialog.setObjectName("SavePdfDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("pdf");
  // In test mode the Qt-drawn file dialog is used instead of the platform's native one.
  if (ModalHooks::TestMode()) dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(QString::fromStdString(DefaultPdfName(report_)));
  // A cancelled dialog, or one with no file chosen, writes nothing and shows nothing.
  if (ModalHooks::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().front();
  // The path is built from UTF-32 so that non-ASCII file names reach the file system intact. On
  // failure the writer's one-line error follows the general failure text.
  const PdfOutcome outcome = WritePrintReportsPdf({report_}, std::filesystem::path(file.toStdU32String()));
  if (!outcome.ok) QtDialogs().ShowOk(std::string(kPrintFailureText) + "\r\n" + outcome.error);
}

void TfrmPreviewTMS::btnCloseClick() { accept(); }

// ---- keys and wheel ----

void TfrmPreviewTMS::ScrollLines(int lines) {
  QScrollBar* bar = AdvScrollBox1->verticalScrollBar();
  // Example: PageDown moves kPreviewPageLines steps of singleStep pixels; the scroll bar clamps
  // the value to its range.
  bar->setValue(bar->value() + lines * bar->singleStep());
}

bool TfrmPreviewTMS::FormKeyDown(int key) {
  switch (key) {
    case Qt::Key_PageUp: ScrollLines(-kPreviewPageLines); return true;
    case Qt::Key_PageDown: ScrollLines(kPreviewPageLines); return true;
    case Qt::Key_Home: ScrollLines(-kPreviewEndLines); return true;
    case Qt::Key_End: ScrollLines(kPreviewEndLines); return true;
    case Qt::Key_Up: ScrollLines(-kPreviewArrowLines); return true;
    case Qt::Key_Down: ScrollLines(kPreviewArrowLines); return true;
    default: return false;
  }
}

bool TfrmPreviewTMS::FormMouseWheel(QWheelEvent* event) {
  // One wheel notch is 120 units of angleDelta; vertical and horizontal deltas are summed. A
  // motion of less than one notch gives 0 and is passed on unhandled. Example: y = -240 gives -2
  // notches, so the value grows by 2 * wheelScrollLines * singleStep. Shift scrolls the horizontal
  // bar instead.
  const int notches = (event->angleDelta().y() + event->angleDelta().x()) / 120;
  if (notches == 0) return false;
  const bool horizontal = event->modifiers() & Qt::ShiftModifier;
  QScrollBar* bar = horizontal ? AdvScrollBox1->horizontalScrollBar() : AdvScrollBox1->verticalScrollBar();
  bar->setValue(bar->value() - notches * QApplication::wheelScrollLines() * bar->singleStep());
  return true;
}

bool TfrmPreviewTMS::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only keys with no modifier, or with the keypad modifier alone, are tried; other keys and
    // unhandled events go on to their controls.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
      if (FormKeyDown(key->key())) return true;
  } else if (event->type() == QEvent::Wheel && watched == AdvScrollBox1->viewport()) {
    if (FormMouseWheel(static_cast<QWheelEvent*>(event))) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- the print button of the report screen ----

void PrintMonthReport(Tform_browse_specific_worker& screen, Session& session, int month, int year2) {
  // The report is of the month as the files hold it now.
  screen.ShowWorkerMonth();
  try {
    // The grid's font size is passed to the builder as displayPoints.
    const int displayPoints = screen.sg_file_list->font().pointSize();
    const MonthView& view = screen.View();
    // When no month is shown, the failure message appears instead of an empty preview.
    if (!view.shown) throw std::runtime_error("no month shown");
    TfrmPreviewTMS preview(&screen);
    // The builder holds references to the session and to the screen's view; it is only called
    // while the dialog exists in this block.
    preview.SetReport([&session, &view, month, year2, displayPoints](bool withTotals) {
      return BuildPrintReport(session, view,
                              {.month = month, .year2 = year2, .displayPoints = displayPoints, .withTotals = withTotals});
    });
    QRect main = screen.frameGeometry();
    const QScreen* display = screen.screen();
    // The screen counts as narrow when it cannot be found or is under 1024 pixels wide.
    const bool narrow = !display || display->size().width() < 1024;
    preview.ApplyScreenClass(screen.ScreenClass(), narrow, main);
    ModalHooks::Exec(preview);
  } catch (const std::exception&) {
    QtDialogs().ShowOk(std::string(kPrintFailureText));
  }
  // Whatever happened, the screen shows the month again.
  screen.ShowWorkerMonth();
}

}  // namespace dz
